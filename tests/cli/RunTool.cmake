# Runs the tool once and checks how it ended:
#   cmake -DTOOL=<tessaloquin> [-DEMULATOR=<list>] -DARGUMENTS=<list>
#         -DSTATUS=<exit status>|non-zero [-DERROR=<regex>] [-DOUTPUT=<regex>]
#         [-DTEXT=<regex>] -P RunTool.cmake
# STATUS non-zero takes any exit status but 0 (not a crash). With ERROR,
# standard error must be exactly one line "tessaloquin: ..." that matches it
# (without its line break); without ERROR or TEXT, standard error must hold no
# "tessaloquin: " line. OUTPUT must match standard output; TEXT must match
# both outputs merged in the order written. EMULATOR runs a cross-built tool (wine).
cmake_minimum_required(VERSION 3.25)
if(DEFINED TEXT)
  execute_process(COMMAND ${EMULATOR} "${TOOL}" ${ARGUMENTS}
    RESULT_VARIABLE status OUTPUT_VARIABLE merged ERROR_VARIABLE merged)
  string(REPLACE "\r" "" merged "${merged}")
  set(ran "tessaloquin ${ARGUMENTS}\n--- output:\n${merged}")
else()
  execute_process(COMMAND ${EMULATOR} "${TOOL}" ${ARGUMENTS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" err "${err}")
  set(ran "tessaloquin ${ARGUMENTS}\n--- standard output:\n${out}--- standard error:\n${err}")
endif()

if(STATUS STREQUAL "non-zero")
  if(NOT status MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "exit status ${status}, not a non-zero status: ${ran}")
  endif()
elseif(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}: ${ran}")
endif()
if(DEFINED TEXT)
  if(NOT merged MATCHES "${TEXT}")
    message(FATAL_ERROR "the output does not match '${TEXT}': ${ran}")
  endif()
  return()
endif()
if(DEFINED ERROR)
  if(NOT err MATCHES "^tessaloquin: [^\n]*\n$")
    message(FATAL_ERROR "standard error is not one line 'tessaloquin: ...': ${ran}")
  endif()
  string(REGEX REPLACE "\n$" "" line "${err}")
  if(NOT line MATCHES "${ERROR}")
    message(FATAL_ERROR "standard error does not match '${ERROR}': ${ran}")
  endif()
elseif(err MATCHES "(^|\n)tessaloquin: ")
  message(FATAL_ERROR "the tool reported an error: ${ran}")
endif()
if(DEFINED OUTPUT AND NOT out MATCHES "${OUTPUT}")
  message(FATAL_ERROR "standard output does not match '${OUTPUT}': ${ran}")
endif()
