# The installer's script reader: any bytes as the setup script.
zarn_fuzzer(setupscript
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setupscript/SetupScriptFuzz.cpp
  LIBS zarn_setup_core)
