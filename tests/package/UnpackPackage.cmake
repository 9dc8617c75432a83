# SPDX-License-Identifier: MIT
# Included by the package checks that need the program's files: unpacks the
# one binary package in PACKAGE_DIR into ${WORK_DIR}/root, after emptying
# WORK_DIR, and sets `root` to that folder.
file(GLOB debs "${PACKAGE_DIR}/zorvi1_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} zorvi1 packages in ${PACKAGE_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(root "${WORK_DIR}/root")
execute_process(COMMAND dpkg-deb --extract ${debs} "${root}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "unpacking into ${root} failed (${status})")
endif()
