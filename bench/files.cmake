# Save and load of a measurement file of 100 scans of 6 000 rows (about 6 MB)
# against the floor of reading the same bytes and converting the same numbers
# with std::from_chars; and the memory the loaded measurement holds.
zarn_benchmark(bench_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files/FilesBench.cpp
  LIBS zarn_measurement)
