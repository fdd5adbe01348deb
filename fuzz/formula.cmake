# The formula compiler and evaluator: any text as a formula over a set of
# channels with shared symbol prefixes, holes and a constant, evaluated in
# every row and live, and followed through appends, renames and deletions.
zarn_fuzzer(formula
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula/FormulaFuzz.cpp
  LIBS zarn_parser)
