# SPDX-License-Identifier: MIT
# The includes point one way. Inside platform/, a part includes only itself
# and the parts beneath it (cmake/PlatformParts.cmake), and only the
# application object on top includes it; nothing in platform/ reaches into
# the program; fern/ reaches only platform/core/ and none of the program's
# other folders.
# Usage: cmake -DSOURCE_DIR=<project> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.22)
include(${SOURCE_DIR}/cmake/PlatformParts.cmake)
set(faults "")

# Every project include of the files in `folder` and the folders below it
# that matches `pattern` is a fault.
function(zorvi1_forbid folder pattern why)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"${pattern}")
    foreach(line IN LISTS lines)
      set(faults "${faults}\n${file}: ${line} (${why})")
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

# The files in `folder` and below it include, of the layer, only its parts
# named after `folder`: not another part, not the application object.
function(zorvi1_reach_only folder)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"platform/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^#include \"platform/([^/\"]+)/" reached "${line}")
      if(NOT reached OR NOT CMAKE_MATCH_1 IN_LIST ARGN)
        set(faults "${faults}\n${file}: ${line} (outside what ${folder} may reach: ${ARGN})")
      endif()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

foreach(part IN LISTS ZORVI1_PLATFORM_PARTS)
  zorvi1_reach_only(platform/${part} ${part} ${ZORVI1_PLATFORM_BELOW_${part}})
endforeach()
zorvi1_reach_only(fern core)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/platform ${SOURCE_DIR}/platform/*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/platform/${entry} AND NOT entry IN_LIST ZORVI1_PLATFORM_PARTS)
    set(faults "${faults}\nplatform/${entry}/: a folder that cmake/PlatformParts.cmake does not place")
  endif()
endforeach()
zorvi1_forbid(platform "(app|fern|plot|modes|tests)/" "the program")
zorvi1_forbid(fern "(app|plot|modes)/" "the program above the model")

if(faults)
  message(FATAL_ERROR "includes that run back up the house:${faults}")
endif()
