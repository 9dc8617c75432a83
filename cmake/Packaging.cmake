# SPDX-License-Identifier: MIT
# The Debian package, made by `cpack` in the build folder. Its dependencies on
# shared libraries come from dpkg-shlibdeps (package dpkg-dev).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvi1)
set(CPACK_PACKAGE_VENDOR "zorvi1 developers")
set(CPACK_PACKAGE_CONTACT "${ZORVI1_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Barnsley fern drawn by an iterated function system")
# Wrapped for the control file, whose lines should stay within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zorvi1 shows how an iterated function system of four affine maps draws\n"
    "the Barnsley fern. Step by hand, applying one randomly chosen map per\n"
    "press and seeing its coefficients and the new point, or let a timer run\n"
    "trajectories from random start points until the fern builds up point by\n"
    "point. The window's captions are in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORVI1_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is laid out for Liberation Sans, which Qt loads by name at run
# time, so no library dependency brings it in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# Qt's Wayland plugin is a package of its own; without it a Wayland session
# runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
