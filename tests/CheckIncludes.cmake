# SPDX-License-Identifier: MIT
# The includes point one way: nothing in platform/ reaches up to the
# application object but the application object itself, nor into the
# program; fern/ reaches into none of the program's other folders.
# Usage: cmake -DSOURCE_DIR=<project> -P CheckIncludes.cmake
set(faults "")

function(zorvi1_forbid folder pattern why)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    if(name MATCHES "^Application\\.(h|cpp)$" AND why STREQUAL "the application object")
      continue()
    endif()
    file(STRINGS ${file} lines REGEX "^#include \"${pattern}")
    foreach(line IN LISTS lines)
      set(faults "${faults}\n${folder}/${name}: ${line} (${why})")
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

zorvi1_forbid(platform "platform/Application\\.h" "the application object")
zorvi1_forbid(platform "(app|fern|plot|modes)/" "the program")
zorvi1_forbid(fern "(app|plot|modes)/" "the program above the model")

if(faults)
  message(FATAL_ERROR "includes that run back up the house:${faults}")
endif()
