# SPDX-License-Identifier: MIT
# What the program installs beside itself: the menu entry, the icons, the
# software centre's metadata, the manual page and the Debian documentation.
# Every file that names a version or a date is configured from the release
# facts in the top-level CMakeLists.txt.

set(ZORVI1_APP_ID org.zorvi1.Zorvi1)
set(ZORVI1_MAINTAINER "zorvi1 developers <zorvi1@example.org>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_BINARY_DIR}/packaging)

# The icons: one SVG drawn on the window icon's 32 x 32 grid, rendered to the
# sizes desktops and software centres look for. The 32 px rendering is the
# window icon, so the window and the menu show the same picture.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ZORVI1_ICON_SVG ${packaging_dir}/${ZORVI1_APP_ID}.svg)
set(ZORVI1_ICON_SIZES 16 32 48 64 128 256)
set(icon_pngs)
foreach(size IN LISTS ZORVI1_ICON_SIZES)
  set(png ${generated_dir}/icons/${size}/${ZORVI1_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/icons/${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${ZORVI1_ICON_SVG}
    DEPENDS ${ZORVI1_ICON_SVG}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(zorvi1_icons ALL DEPENDS ${icon_pngs})
set(ZORVI1_WINDOW_ICON ${generated_dir}/icons/32/${ZORVI1_APP_ID}.png)
install(FILES ${ZORVI1_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${packaging_dir}/${ZORVI1_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging_dir}/${ZORVI1_APP_ID}.metainfo.xml.in
               ${generated_dir}/${ZORVI1_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated_dir}/${ZORVI1_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's changelog wants the date as RFC 2822 gives it, weekday and all.
execute_process(COMMAND date -u -R -d ${ZORVI1_RELEASE_DATE}
                OUTPUT_VARIABLE ZORVI1_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${packaging_dir}/zorvi1.1 ${generated_dir}/zorvi1.1 @ONLY)
# The release note as a changelog entry's lines: within 80 columns, the
# continuation lines indented under the bullet.
string(REGEX MATCHALL "[^ ]+" words "${ZORVI1_RELEASE_NOTE}")
set(ZORVI1_RELEASE_NOTE_WRAPPED "")
set(line "")
foreach(word IN LISTS words)
  string(LENGTH "${line} ${word}" length)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(length GREATER 74)
    string(APPEND ZORVI1_RELEASE_NOTE_WRAPPED "${line}\n    ")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
string(APPEND ZORVI1_RELEASE_NOTE_WRAPPED "${line}")
configure_file(${packaging_dir}/changelog.in ${generated_dir}/changelog @ONLY)
configure_file(${packaging_dir}/copyright ${generated_dir}/copyright @ONLY)

# Compressed as Debian does: the most, and without a time stamp, so that every
# build gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(gzipped)
foreach(file IN ITEMS zorvi1.1 changelog)
  add_custom_command(OUTPUT ${generated_dir}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${generated_dir}/${file}
    DEPENDS ${generated_dir}/${file}
    VERBATIM)
  list(APPEND gzipped ${generated_dir}/${file}.gz)
endforeach()
add_custom_target(zorvi1_docs ALL DEPENDS ${gzipped})
install(FILES ${generated_dir}/zorvi1.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated_dir}/changelog.gz ${generated_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
