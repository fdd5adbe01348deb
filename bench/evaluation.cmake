# The evaluations: each range evaluation on a curve of 100 000 rows, and the
# repaint of a diagram of 10 scans carrying 50 evaluations against the same
# repaint without them.
zarn_benchmark(bench_evaluation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/evaluation/EvaluationBench.cpp
  LIBS zarn_evaluation zarn_components Qt6::Widgets)
