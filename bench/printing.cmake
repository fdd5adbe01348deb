# The diagram of ten scans printed onto a PDF page and exported as a PNG
# picture, by the code the print and export commands run.
zarn_benchmark(bench_printing SOURCES ${CMAKE_CURRENT_LIST_DIR}/printing/PrintingBench.cpp
               LIBS zarn_evaluation zarn_components Qt6::Widgets)
