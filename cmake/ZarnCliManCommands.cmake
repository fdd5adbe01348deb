# cmake -DZARN_CLI=<zarn-cli> -DOUTPUT=<file> -P ZarnCliManCommands.cmake
# Writes the help2man include file of zarn-cli's manual page: a section
# COMMANDS with the --help text of every subcommand that "zarn-cli --help"
# lists, set as it is printed.
execute_process(COMMAND ${ZARN_CLI} --help OUTPUT_VARIABLE overview RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${ZARN_CLI} --help failed")
endif()
string(REGEX MATCHALL "\n  [a-z][a-z-]* " commands "${overview}")
set(text "[COMMANDS]\n")
foreach(command ${commands})
  string(STRIP "${command}" command)
  execute_process(COMMAND ${ZARN_CLI} ${command} --help OUTPUT_VARIABLE usage RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ZARN_CLI} ${command} --help failed")
  endif()
  # roff: a backslash is \e, a line that begins with "." or "'" is no request.
  string(REPLACE "\\" "\\e" usage "${usage}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" usage "\n${usage}")
  string(APPEND text ".SS \"zarn-cli ${command}\"\n.nf${usage}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
