# SPDX-License-Identifier: MIT
# Reads the log of the package build, BUILD_LOG, and fails unless every
# compilation of an object carries each hardening flag once: the
# distribution's, from dpkg-buildflags, and not the upstream build's copy
# beside it, which could undercut a stronger setting.
file(STRINGS "${BUILD_LOG}" compilations REGEX " -o [^ ]+\\.o -c ")
list(LENGTH compilations count)
if(count EQUAL 0)
  message(FATAL_ERROR "no compilation in ${BUILD_LOG}")
endif()
set(faults "")
foreach(line IN LISTS compilations)
  # Each word between two spaces of its own, so that neighbours match apart.
  string(REPLACE " " "  " spaced " ${line} ")
  foreach(flag IN ITEMS "-D_FORTIFY_SOURCE=[0-9]" "-fstack-protector-strong")
    string(REGEX MATCHALL " ${flag} " found "${spaced}")
    list(LENGTH found times)
    if(NOT times EQUAL 1)
      string(REGEX MATCH "-c [^ ]+" source "${line}")
      string(APPEND faults "${flag} ${times} times in the compilation ${source}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message("${count} compilations, each with the distribution's hardening flags once")
