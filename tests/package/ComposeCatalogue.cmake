# SPDX-License-Identifier: MIT
# Unpacks the binary package in PACKAGE_DIR into a folder of its own under
# WORK_DIR and composes a software catalogue from it with APPSTREAMCLI, as the
# catalogue builders of software centres do. Fails unless the component comes
# out with its cached icons and without an error.
include(${CMAKE_CURRENT_LIST_DIR}/UnpackPackage.cmake)
set(result "${WORK_DIR}/result")

execute_process(COMMAND "${APPSTREAMCLI}" compose --no-net --no-color --origin zorvi1
                        --print-report=full --result-root=${result} ${root}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0 OR NOT output MATCHES "Success!")
  message(FATAL_ERROR "appstreamcli compose failed (${status})")
endif()
# The report lists each hint with its tag; an error of any kind is a failure.
string(TOLOWER "${output}" lowered)
if(lowered MATCHES "error")
  message(FATAL_ERROR "appstreamcli compose reported an error")
endif()

execute_process(COMMAND gzip -dc "${result}/usr/share/swcatalog/xml/zorvi1.xml.gz"
                OUTPUT_VARIABLE catalogue RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT catalogue MATCHES "<id>${APP_ID}</id>")
  message(FATAL_ERROR "the catalogue lacks the component ${APP_ID}:\n${catalogue}")
endif()
foreach(size IN ITEMS 64 128)
  if(NOT catalogue MATCHES "<icon type=\"cached\" width=\"${size}\" height=\"${size}\">${APP_ID}.png</icon>")
    message(FATAL_ERROR "the catalogue names no cached ${size} px icon:\n${catalogue}")
  endif()
  set(icon "${result}/usr/share/swcatalog/icons/zorvi1/${size}x${size}/${APP_ID}.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "no cached icon at ${icon}")
  endif()
endforeach()
if(NOT catalogue MATCHES "<release type=\"stable\" version=\"${VERSION}\"")
  message(FATAL_ERROR "the catalogue lacks the release ${VERSION}:\n${catalogue}")
endif()
