# The open command: any bytes as the request another program sends.
zarn_fuzzer(opencommand
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opencommand/OpenCommandFuzz.cpp
  LIBS zarn_measurement)
