# The lab report of ten scans of 6 000 rows with their evaluations, written
# as a PDF by the code the window's "Export Report as PDF..." and zarn-cli
# report run.
zarn_benchmark(bench_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/ReportBench.cpp
               LIBS zarn_report_pictures zarn_report zarn_evaluation zarn_components zarn_measurement Qt6::Widgets)
