// SPDX-License-Identifier: MIT
#include "platform/startup/RequestedPlatform.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr std::string_view kWaylandSession = "wayland";

}  // namespace

const char* QtOptionValue(int argc, char** argv, std::string_view option)
{
    const char* value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == nullptr)
            continue;
        std::string_view name(argv[i]);
        if (name.starts_with("--"))
            name.remove_prefix(1);
        if (name == option)
            value = argv[++i];
    }
    return value;
}

std::string_view FirstPlatform(int argc, char** argv)
{
    const char* requested = QtOptionValue(argc, argv, "-platform");
    if (requested == nullptr || *requested == '\0')
        requested = std::getenv("QT_QPA_PLATFORM");
    if (requested == nullptr || *requested == '\0') {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        return session != nullptr && session == kWaylandSession ? kWaylandPlatform : kX11Platform;
    }
    std::string_view names(requested);
    names = names.substr(0, names.find(';'));
    return names.substr(0, names.find(':'));
}

}  // namespace platform
