# SPDX-License-Identifier: MIT
# Makes the source package and the binary packages afresh in WORK_DIR, as a
# distribution's build daemon would: a copy of the tree SOURCE_DIR (without
# its build folders), the upstream tarball made from it, and
# dpkg-buildpackage on it with no network, which runs the unit and form tests
# on the way. The source tree stays as it was.
file(REMOVE_RECURSE "${WORK_DIR}")
set(tree "${WORK_DIR}/zorvi1-${VERSION}")
file(MAKE_DIRECTORY "${tree}")

# The files git knows of or would take, as they are in the working tree, or
# all but the build folders where there is no git.
execute_process(COMMAND git -C "${SOURCE_DIR}" -c core.quotePath=false
                        ls-files --cached --others --exclude-standard
                OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_QUIET)
if(status EQUAL 0)
  string(REPLACE "\n" ";" files "${listed}")
else()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
  list(FILTER files EXCLUDE REGEX "^(build[^/]*|obj-[^/]*|\\.git)/")
endif()
foreach(file IN LISTS files)
  if(EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
    get_filename_component(folder "${tree}/${file}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${folder}")
  endif()
endforeach()

# The upstream tarball holds the tree without debian/, which the source
# package carries beside it.
execute_process(COMMAND tar --create --xz --file "zorvi1_${VERSION}.orig.tar.xz"
                        --exclude "zorvi1-${VERSION}/debian" --sort=name --owner=0 --group=0
                        --numeric-owner "zorvi1-${VERSION}"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "making the upstream tarball failed (${status})")
endif()

# No network: a network namespace of its own, as root or as a user mapped
# to root in a user namespace; where neither is allowed, the build runs as
# it is and says so.
set(offline)
foreach(unshare IN ITEMS "unshare;--net" "unshare;--map-root-user;--net")
  execute_process(COMMAND ${unshare} true RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(offline ${unshare})
    break()
  endif()
endforeach()
if(NOT offline)
  message(WARNING "no network namespace to be had: building with the network as it is")
endif()

# A share of the machine: the other tests run beside this one.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
# Only what a build daemon sets: no sanitizer options, no locale of the caller.
foreach(variable IN ITEMS ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS LC_ALL LANGUAGE DEB_BUILD_PROFILES
                          DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR)
  unset(ENV{${variable}})
endforeach()
set(ENV{DEB_BUILD_OPTIONS} "parallel=${cores}")
execute_process(COMMAND ${offline} dpkg-buildpackage -us -uc
                WORKING_DIRECTORY "${tree}" RESULT_VARIABLE status
                OUTPUT_FILE "${WORK_DIR}/build.log" ERROR_FILE "${WORK_DIR}/build.log")
if(NOT status EQUAL 0)
  file(READ "${WORK_DIR}/build.log" log)
  string(LENGTH "${log}" length)
  if(length GREATER 20000)
    math(EXPR start "${length} - 20000")
    string(SUBSTRING "${log}" ${start} -1 log)
  endif()
  message(FATAL_ERROR "dpkg-buildpackage failed (${status}); the end of ${WORK_DIR}/build.log:\n${log}")
endif()
