# SPDX-License-Identifier: MIT
# Runs LINTIAN, pedantic and with its informational tags, on the one .changes
# in WORK_DIR: the source package and the binary packages. Fails on any error
# or warning, and on any missing hardening but the fortified functions:
# lintian reports those missing whenever the compiler proved every call's
# buffer size and kept the plain function, so their absence says nothing.
file(GLOB changes "${WORK_DIR}/*.changes")
list(LENGTH changes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} .changes files in ${WORK_DIR}")
endif()
execute_process(COMMAND "${LINTIAN}" --pedantic --display-info --show-overrides --fail-on none ${changes}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" faults "${output}")
string(REGEX MATCHALL "hardening-no-[a-z-]*" hardening "${output}")
list(REMOVE_ITEM hardening hardening-no-fortify-functions)
if(faults OR hardening)
  message(FATAL_ERROR "lintian found: ${faults} ${hardening}")
endif()
