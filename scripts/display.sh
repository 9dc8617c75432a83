# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Whether zorvi1 can have a display here, as far as the environment tells.
# Sourced, not run.

# The line zorvi1 itself writes when it finds no display.
# shellcheck disable=SC2034  # read by the scripts that source this one
NO_DISPLAY_LINE="zorvi1: no display could be opened; set DISPLAY to a running X server, or WAYLAND_DISPLAY to a Wayland compositor with QT_QPA_PLATFORM=wayland"

# Succeeds when no display can be had: neither an X server nor a Wayland
# compositor is named or found at its default place, and every platform
# plugin that QT_QPA_PLATFORM lists (X11 when it is empty) needs one. Fails
# whenever it cannot tell.
display_missing() {
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${WAYLAND_SOCKET:-}" ]; then
    return 1
  fi
  # Where a Wayland client looks when WAYLAND_DISPLAY is not set.
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/wayland-0" ]; then
    return 1
  fi
  local platforms=() platform
  IFS=';' read -ra platforms <<<"${QT_QPA_PLATFORM:-xcb}"
  for platform in "${platforms[@]}"; do
    case "${platform%%:*}" in
      xcb | wayland*) ;;
      *) return 1 ;;
    esac
  done
}
