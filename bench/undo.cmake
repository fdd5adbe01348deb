# Undo and redo of a Delete Column on ten recorded scans of 6000 rows each,
# and what taking the state costs every edit.
zarn_benchmark(bench_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo/UndoBench.cpp
               LIBS zarn_control Qt6::Widgets)
