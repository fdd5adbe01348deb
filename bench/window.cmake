# The main thread's time per status line during a scan, with the window's
# table and diagram showing ten recorded scans.
zarn_benchmark(bench_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowBench.cpp
               LIBS zarn_control Qt6::Widgets)
