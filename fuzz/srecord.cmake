# The firmware image reader: any bytes as an S-record file named by
# zarn-cli firmware --image or the build's image option.
zarn_fuzzer(srecord
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/srecord/SRecordFuzz.cpp
  LIBS zarn_link)
