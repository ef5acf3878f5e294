# Runs the built corsavia-cli once and compares its exit status, standard output and standard
# error with what the test expects.
#
#   cmake -DCLI=path -DARGS=a|b|c [-DINPUT=file] -DSTATUS=n [-DOUT=file] [-DERR=file] -P run_cli.cmake
#
# Words of ARGS are separated by "|"; OUT and ERR name files holding the exact expected text
# (a missing one means "nothing"); {FIXTURES} in them stands for the fixtures folder.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" args "${ARGS}")
set(input_args)
if(INPUT)
  set(input_args INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${CLI} ${args} ${input_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

function(expected var file)
  set(text "")
  if(file)
    file(READ ${file} text)
    string(REPLACE "{FIXTURES}" "${FIXTURES}" text "${text}")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
expected(want_out "${OUT}")
expected(want_err "${ERR}")

if(NOT status STREQUAL STATUS)
  message(SEND_ERROR "exit status ${status}, expected ${STATUS}")
endif()
if(NOT out STREQUAL want_out)
  message(SEND_ERROR "standard output:\n${out}\nexpected:\n${want_out}")
endif()
if(NOT err STREQUAL want_err)
  message(SEND_ERROR "standard error:\n${err}\nexpected:\n${want_err}")
endif()
