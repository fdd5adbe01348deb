# The Kramers edge fit: one fit over 200 rows of a counted spectrum, on the
# wavelength axis and on the angle axis (goal under 5 ms each).
zarn_benchmark(bench_kramers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kramers/KramersBench.cpp
  LIBS zarn_evaluation zarn_components)
