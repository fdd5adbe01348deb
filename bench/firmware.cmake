# The firmware transfer against zarn-sim --loader at the pace of the line,
# against the time its bytes need at 1200 and 9600 bit/s plus the
# simulator's programming times.
zarn_benchmark(bench_firmware
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware/FirmwareBench.cpp
  LIBS zarn_link zarn_sim_core Qt6::Core)
target_include_directories(bench_firmware PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_firmware PRIVATE "ZARN_SIM_PATH=\"$<TARGET_FILE:zarn-sim>\"")
add_dependencies(bench_firmware zarn-sim)
