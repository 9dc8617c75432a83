# SPDX-License-Identifier: MIT
# Runs the autopkgtest's script WALK_THROUGH against the program of the
# binary package in PACKAGE_DIR, unpacked into WORK_DIR rather than installed
# on this system.
include(${CMAKE_CURRENT_LIST_DIR}/UnpackPackage.cmake)
file(MAKE_DIRECTORY "${WORK_DIR}/artifacts")
set(ENV{ZORVI1_BINARY} "${root}/usr/bin/zorvi1")
set(ENV{AUTOPKGTEST_ARTIFACTS} "${WORK_DIR}/artifacts")
execute_process(COMMAND "${WALK_THROUGH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the walk through the packaged program failed (${status}); "
                      "its logs and screenshots are in ${WORK_DIR}/artifacts")
endif()
