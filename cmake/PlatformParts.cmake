# SPDX-License-Identifier: MIT
# The parts of platform/, from the bottom up, and for each the parts beneath
# it that it may include and link. The include check (tests/CheckIncludes.cmake)
# and the target graph check (cmake/TargetGraph.cmake) both read this table.
set(ZORVI1_PLATFORM_PARTS core startup dispatch desktop look controls access)
set(ZORVI1_PLATFORM_BELOW_core "")
set(ZORVI1_PLATFORM_BELOW_startup "")
set(ZORVI1_PLATFORM_BELOW_dispatch core)
set(ZORVI1_PLATFORM_BELOW_desktop core)
set(ZORVI1_PLATFORM_BELOW_look core)
set(ZORVI1_PLATFORM_BELOW_controls core dispatch desktop look)
set(ZORVI1_PLATFORM_BELOW_access core dispatch desktop look controls)

# The libraries each part builds.
foreach(part IN LISTS ZORVI1_PLATFORM_PARTS)
  set(ZORVI1_PLATFORM_LIBRARIES_${part} platform_${part})
endforeach()
list(APPEND ZORVI1_PLATFORM_LIBRARIES_core platform_mpfr)
list(APPEND ZORVI1_PLATFORM_LIBRARIES_look platform_raw_icon)
