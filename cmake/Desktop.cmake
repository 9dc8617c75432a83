# SPDX-License-Identifier: MIT
# What the program installs beside itself: the menu entry, the icons, the
# software centre's metadata and the manual page. A distribution's package
# adds its own changelog and copyright (Debian's are in debian/).
# Every file that names a version or a date is configured from the release
# facts in the top-level CMakeLists.txt.

set(ZORVI1_APP_ID org.zorvi1.Zorvi1)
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
set(ZORVI1_WINDOW_ICON_SIDE 32)
set(ZORVI1_WINDOW_ICON ${generated_dir}/icons/${ZORVI1_WINDOW_ICON_SIDE}/${ZORVI1_APP_ID}.png)
install(FILES ${ZORVI1_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${packaging_dir}/${ZORVI1_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging_dir}/${ZORVI1_APP_ID}.metainfo.xml.in
               ${generated_dir}/${ZORVI1_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated_dir}/${ZORVI1_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Installed as it is: packaging tools compress manual pages themselves.
configure_file(${packaging_dir}/zorvi1.1 ${generated_dir}/zorvi1.1 @ONLY)
install(FILES ${generated_dir}/zorvi1.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
