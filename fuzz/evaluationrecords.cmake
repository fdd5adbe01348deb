# The evaluation records: any bytes as a block of record lines, each read,
# written back and read again.
zarn_fuzzer(evaluationrecords
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/evaluationrecords/EvaluationRecordsFuzz.cpp
  LIBS zarn_evaluation zarn_measurement)
