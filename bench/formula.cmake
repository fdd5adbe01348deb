# The formula parser: compiling a formula of 200 characters, and computing a
# formula column over 100 000 rows side by side with a hand-written loop
# that computes the same expression (goal: within 10 times the loop).
zarn_benchmark(bench_formula
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula/FormulaBench.cpp
  LIBS zarn_parser)
