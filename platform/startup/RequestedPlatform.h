// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

// Qt's names of its X11 and Wayland platform plugins; "wayland-egl" and the
// like start with the latter.
constexpr std::string_view kX11Platform = "xcb";
constexpr std::string_view kWaylandPlatform = "wayland";

// The value of one of Qt's command-line options ("-platform", "-display";
// Qt takes them with one dash or two), or null.
const char* QtOptionValue(int argc, char** argv, std::string_view option);

// The platform plugin Qt tries first, as it chooses: the -platform option,
// else QT_QPA_PLATFORM (a list "name[:options];..."), else Wayland in a
// session that says it is a Wayland one, else X11.
std::string_view FirstPlatform(int argc, char** argv);

}  // namespace platform
