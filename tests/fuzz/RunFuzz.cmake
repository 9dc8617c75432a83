# SPDX-License-Identifier: MIT
# Builds the fuzzer with clang in its own tree and runs it for a fixed number
# of inputs from a fixed seed. Called by ctest:
#   cmake -DSOURCE_DIR=<tests/fuzz> -DBINARY_DIR=<dir> -DRUNS=<n> -P RunFuzz.cmake
foreach(required IN ITEMS SOURCE_DIR BINARY_DIR RUNS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunFuzz.cmake needs -D${required}=...")
  endif()
endforeach()

find_program(CLANGXX NAMES clang++ clang++-14)
if(NOT CLANGXX)
  message(FATAL_ERROR "clang++ not found: the fuzzer needs the packages clang and libclang-rt-14-dev")
endif()

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed: ${result}")
  endif()
endfunction()

run_step("configuring the fuzzer" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
         -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
run_step("building the fuzzer" ${CMAKE_COMMAND} --build ${BINARY_DIR})
# A failing input is written as crash-<hash> into the build tree.
run_step("fuzzing" ${BINARY_DIR}/fuzz_text_to_int -runs=${RUNS} -seed=1 -max_len=64
         -dict=${SOURCE_DIR}/text_to_int.dict -artifact_prefix=${BINARY_DIR}/ -print_final_stats=1)
