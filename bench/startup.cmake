# Start-up: process start to the first painted main window, without an
# apparatus, by zarn --startup-time over repeated starts.
zarn_benchmark(bench_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup/StartupBench.cpp
  LIBS Qt6::Core)
target_compile_definitions(bench_startup PRIVATE "ZARN_PATH=\"$<TARGET_FILE:zarn>\"")
add_dependencies(bench_startup zarn)
