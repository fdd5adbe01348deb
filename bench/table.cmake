# The cost of one reading arriving during a scan: a stored value that a table
# and an automatically ranged scale follow.
zarn_benchmark(bench_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/table/ReadingBench.cpp
               LIBS zarn_components zarn_common Qt6::Widgets)
