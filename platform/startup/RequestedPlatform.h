// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The platforms the user named, in the order Qt tries them, and where: the
// -platform option or QT_QPA_PLATFORM ("-platform nonesuch",
// "QT_QPA_PLATFORM=a;b"). No names when the choice was left to Qt.
struct PlatformRequest {
    std::vector<std::string> names;
    std::string setting;
};
PlatformRequest RequestedPlatforms(int argc, char** argv);

// When Qt could start none of the platforms asked for because one of them
// is no platform it has, the line that says so, with the ones it has;
// `fatalText` is Qt's fatal message, which lists them. Empty when every
// name is one Qt has, and the failure was the display's.
std::optional<std::string> UnknownPlatformText(const PlatformRequest& request, std::string_view fatalText);

}  // namespace platform
