# SPDX-License-Identifier: MIT
# Runs a benchmark and checks that what it printed makes sense: it ends well,
# prints at least one table row ("<n> ms" and three numbers), every number in
# such a row is positive and finite, and every REQUIRE pattern (a list) appears.
# A benchmark whose rows are not timer intervals passes -DTABLE=OFF and names
# its rows in REQUIRE instead.
# Usage: cmake -DCOMMAND=<program;args> [-DREQUIRE=<regex;...>] [-DTABLE=OFF] -P CheckOutput.cmake
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE output RESULT_VARIABLE status)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the benchmark failed: ${status}")
endif()

string(REPLACE "\n" ";" lines "${output}")
set(rows 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+ ms ")
    math(EXPR rows "${rows} + 1")
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(SUBLIST fields 2 -1 numbers)
    list(LENGTH numbers count)
    if(NOT count EQUAL 3)
      message(FATAL_ERROR "a row without three numbers: ${line}")
    endif()
    foreach(number IN LISTS numbers)
      if(NOT number MATCHES "^[0-9]+\\.[0-9]+$" OR number MATCHES "^0\\.0*$")
        message(FATAL_ERROR "not a positive number: ${number} in ${line}")
      endif()
    endforeach()
  endif()
endforeach()
if(rows EQUAL 0 AND NOT TABLE STREQUAL "OFF")
  message(FATAL_ERROR "no table rows")
endif()

foreach(pattern IN LISTS REQUIRE)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "missing from the output: ${pattern}")
  endif()
endforeach()
