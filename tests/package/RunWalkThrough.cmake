# SPDX-License-Identifier: MIT
# Runs the autopkgtest's script WALK_THROUGH against the program of the
# binary package in PACKAGE_DIR, unpacked into WORK_DIR rather than installed
# on this system.
file(GLOB debs "${PACKAGE_DIR}/zorvi1_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} zorvi1 packages in ${PACKAGE_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/artifacts")
execute_process(COMMAND dpkg-deb --extract ${debs} "${WORK_DIR}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --extract failed (${status})")
endif()
set(ENV{ZORVI1_BINARY} "${WORK_DIR}/root/usr/bin/zorvi1")
set(ENV{AUTOPKGTEST_ARTIFACTS} "${WORK_DIR}/artifacts")
execute_process(COMMAND "${WALK_THROUGH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the walk through the packaged program failed (${status}); "
                      "its logs and screenshots are in ${WORK_DIR}/artifacts")
endif()
