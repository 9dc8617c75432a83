# SPDX-License-Identifier: MIT
# Holds the newest entry of CHANGELOG (debian/changelog) against the release
# facts of the build: its version is VERSION with a Debian revision, its date
# is RELEASE_DATE and its text is RELEASE_NOTE, however wrapped.
function(changelog_field field result)
  execute_process(COMMAND dpkg-parsechangelog --file "${CHANGELOG}" --show-field ${field}
                  OUTPUT_VARIABLE value RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-parsechangelog cannot read ${CHANGELOG} (${status})")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

set(faults "")
changelog_field(Version version)
string(REGEX REPLACE "-[^-]+$" "" upstream "${version}")
if(NOT upstream STREQUAL VERSION OR upstream STREQUAL version)
  string(APPEND faults "version ${version}, not ${VERSION}-<revision>\n")
endif()

changelog_field(Date date)
execute_process(COMMAND date -u -d "${date}" +%F OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT day STREQUAL RELEASE_DATE)
  string(APPEND faults "dated ${date}, not on ${RELEASE_DATE}\n")
endif()

changelog_field(Changes changes)
# The entry's lines after its heading, as one line of words.
string(REGEX REPLACE "^.*urgency=[^\n]*\n" "" text "${changes}")
string(REGEX REPLACE "(^|\n)[.](\n|$)" "\n" text "${text}")
string(REGEX REPLACE "[ \n]+" " " text "${text}")
string(REGEX REPLACE "^ *\\* *" "" text "${text}")
string(STRIP "${text}" text)
if(NOT text STREQUAL RELEASE_NOTE)
  string(APPEND faults "the entry says \"${text}\", not \"${RELEASE_NOTE}\"\n")
endif()

if(faults)
  message(FATAL_ERROR "${CHANGELOG} does not match the release in CMakeLists.txt:\n${faults}")
endif()
