# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Debian 12 packages zorvi1 needs, and the installer that ./run and ./test
# share. Sourced, not run.

# To build and run the program.
BUILD_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev          # Qt 6 Widgets; pulls in the GL and Vulkan headers its CMake files ask for
  qt6-wayland           # Qt's native Wayland platform, for Wayland desktops
  libxcb1-dev           # the main window's close request while an error box is open
  libxcb-xkb-dev        # held keys that repeat as presses only, so that no release needs a round trip
  libdbus-1-dev         # a look at the session bus before Qt's screen-reader bridge waits on it
  fonts-liberation2     # Liberation Sans, the window's font
  librsvg2-bin          # rsvg-convert, which renders the icons from their SVG
)

# MPFR computes the exact arithmetic where long double is not the x87 format.
case "$(dpkg --print-architecture)" in
  amd64 | i386) ;;
  *) BUILD_PACKAGES+=(libmpfr-dev libgmp-dev) ;;
esac

# To build and run the tests, on top of the above.
# shellcheck disable=SC2034  # read by the scripts that source this one
TEST_PACKAGES=(
  libgtest-dev          # GoogleTest
  libmpfr-dev libgmp-dev  # MPFR, which the tests hold against the x87 arithmetic
  lintian               # the checks a Debian archive runs on the package
  appstream-compose     # appstreamcli compose, which builds software catalogues
  xvfb                  # the X server of the end-to-end tests
  weston                # the Wayland compositor of the native-Wayland test, run headless
  openbox               # the window manager some of them run under
  metacity              # a window manager whose title bar is taller than the layout left room for
  xfwm4                 # a window manager that maximises a window larger than the screen, and restores it to that size
  qt6ct                 # a desktop's platform theme, with a font and a palette of its own
  xdotool               # their mouse and keyboard
  util-linux            # prlimit, to run the program out of descriptors
  libx11-dev            # their screenshots and window lookups
  desktop-file-utils    # desktop-file-validate, for the menu entry
  appstream             # appstreamcli, for the AppStream metadata
  dpkg-dev              # dpkg-buildpackage, which builds the source and binary packages
  build-essential       # which dpkg-checkbuilddeps requires of every package build
  debhelper             # dh, which debian/rules builds them with
  python3-xlib          # the autopkgtest's clicks and screenshots, the desktop benchmark's clicks and damage reports, the end-to-end tests' clipboard
  dbus                  # dbus-daemon and dbus-send: the accessibility tests' private session bus
  at-spi2-core          # at-spi-bus-launcher and the registry: the bus a screen reader uses
  python3-pyatspi       # the screen reader's side of it, driven from the system's Python
  locales               # the locale sources those tests compile with localedef
  clang                 # the fuzzer of the text-to-integer conversion is built with clang
  libclang-rt-14-dev    # libFuzzer and clang's sanitizer runtimes
  stress-ng             # the desktop benchmark loads every processor with it
  shellcheck            # the check of the shell scripts
)

# For the cross-CPU tests (./test --all), on top of the above: the runtime and
# the fern model built for arm64, armhf, i386, ppc64el and s390x and run there
# under qemu-user (i386 on the host's own kernel), with those CPUs' libraries
# unpacked from the archive into the build tree.
# shellcheck disable=SC2034  # read by the scripts that source this one
CROSS_PACKAGES=(
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu
  g++-powerpc64le-linux-gnu g++-s390x-linux-gnu
  qemu-user
)

# For the end-to-end tests under compositors that come with a desktop's worth
# of packages (./test --all), on top of the test packages.
# shellcheck disable=SC2034  # read by the scripts that source this one
DESKTOP_PACKAGES=(
  sway                  # a Wayland compositor that draws the windows' title bars itself, run headless
)

# Prints the packages among "$@" that are not installed.
missing_packages() {
  local package
  for package in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
      echo "$package"
    fi
  done
}

# Installs whatever of "$@" is missing, through sudo unless root; asks nothing.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ "${#missing[@]}" -gt 0 ] || return 0

  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing and installing them needs root or sudo:" "${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing:" "${missing[*]}"
  # Another apt run (an update check, a second build) may hold the lock for a while.
  local wait_for_lock=(-o DPkg::Lock::Timeout=600)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${wait_for_lock[@]}" update -q </dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}" </dev/null
}
