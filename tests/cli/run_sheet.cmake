# Runs `corsavia-cli sheet SAVE OUT` with no display and checks that OUT is a whole PDF.
#
#   cmake -DCLI=path -DSAVE=file -DOUT=file -P run_sheet.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE ${OUT})
execute_process(COMMAND ${CLI} sheet ${SAVE} ${OUT} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${err}")
endif()
file(READ ${OUT} whole HEX)
string(SUBSTRING "${whole}" 0 10 head)
string(LENGTH "${whole}" size)
# "%PDF-" in hexadecimal, and more than a page without its picture would take.
if(NOT head STREQUAL "255044462d" OR size LESS 20000)
  message(FATAL_ERROR "${OUT} is not a whole PDF (${size} hex digits)")
endif()
