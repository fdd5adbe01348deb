# The diagram: a full repaint of 20 curves of 6 000 points against the same
# points drawn as raw polylines, and one appended point drawn incrementally.
zarn_benchmark(bench_diagram
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/diagram/DiagramBench.cpp
  LIBS zarn_components Qt6::Widgets)
