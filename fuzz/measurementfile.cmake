# The measurement-file reader and writer: any bytes as a file, loaded fresh
# or in addition, and every file that loads saved and loaded again until its
# bytes settle.
zarn_fuzzer(measurementfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/measurementfile/MeasurementFileFuzz.cpp
  LIBS zarn_measurement)
