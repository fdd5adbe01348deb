# The main thread's time per status line during a scan, with the window's
# table and diagram showing ten recorded scans.
zarn_benchmark(bench_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowBench.cpp
               LIBS zarn_control Qt6::Widgets)
# Opening files of 50 to 400 recorded scans of 261 rows: zarn started on the
# file to its first paint, and the file opened into the running window.
zarn_benchmark(bench_window_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/OpenBench.cpp
               LIBS zarn_control Qt6::Widgets)
target_compile_definitions(bench_window_open PRIVATE "ZARN_PATH=\"$<TARGET_FILE:zarn>\"")
add_dependencies(bench_window_open zarn)
