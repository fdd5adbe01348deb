# The receive buffer of the link and the status-line reader: any bytes,
# arriving in reads of any size, cut into lines and read as status records.
zarn_fuzzer(statusline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/statusline/StatusLineFuzz.cpp
  LIBS zarn_link)
