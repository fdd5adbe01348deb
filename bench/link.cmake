# The apparatus link: status lines read per second, and the delay from the
# last byte of a line on the port to its record on the main thread.
zarn_benchmark(bench_link
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link/LinkBench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/PseudoTerminal.cpp
  LIBS zarn_link Qt6::Core)
target_include_directories(bench_link PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
