# One reading stored into a channel during a scan: the store, the automatic
# range and the dispatch to its listeners, at 1 000, 10 000 and 100 000 values.
zarn_benchmark(bench_channels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/channels/ChannelsBench.cpp
  LIBS zarn_components)
