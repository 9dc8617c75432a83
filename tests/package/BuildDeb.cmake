# SPDX-License-Identifier: MIT
# Makes the Debian package afresh in OUTPUT_DIR as a distribution would build
# it: an optimised build of SOURCE_DIR in BUILD_DIR, without the tests and the
# sanitizers, packed by CPACK.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}"
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVI1_BUILD_TESTS=OFF
                        -DZORVI1_SANITIZE=OFF
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the package build failed (${result})")
endif()
# A share of the machine: the other tests run beside this one.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" -j${cores}
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package build failed (${result})")
endif()
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUTPUT_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
