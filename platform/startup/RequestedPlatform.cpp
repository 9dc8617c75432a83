// SPDX-License-Identifier: MIT
#include "platform/startup/RequestedPlatform.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Reads which platforms were asked for, from the command line first and the environment second,
// and explains Qt's fatal report when one of them is not in Qt's list. FirstPlatform and
// RequestedPlatforms both go through RequestedValue, so they agree on the source. The request
// keeps the setting as it was given, for UnknownPlatformText to quote once the start has failed.
constexpr std::string_view kWaylandSession = "wayland";
constexpr const char* kPlatformOption = "-platform";
constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

// Where a platform's name is given, the option's value or else the variable's.
const char* RequestedValue(int argc, char** argv, std::string* setting)
{
    // An option with an empty value counts as not given, so the variable still gets its turn.
    const char* requested = QtOptionValue(argc, argv, kPlatformOption);
    if (requested != nullptr && *requested != '\0') {
        *setting = std::string(kPlatformOption) + " " + requested;
        return requested;
    }
    requested = std::getenv(kPlatformVariable);
    if (requested != nullptr && *requested != '\0') {
        *setting = std::string(kPlatformVariable) + "=" + requested;
        return requested;
    }
    return nullptr;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        // Empty parts are kept, "a;;b" giving "a", "" and "b", so the result has at least one
        // part. The parts are views into the caller's text.
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + separator.size());
    }
}

}  // namespace

const char* QtOptionValue(int argc, char** argv, std::string_view option)
{
    const char* value = nullptr;
    // Stops one short of the end, so a last argument without a value is never taken as the option.
    // A later occurrence overrides an earlier one.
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
    std::string setting;
    const char* requested = RequestedValue(argc, argv, &setting);
    if (requested == nullptr) {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        return session != nullptr && session == kWaylandSession ? kWaylandPlatform : kX11Platform;
    }
    std::string_view names(requested);
    // "wayland:x;xcb" is cut to "wayland:x", then to "wayland". The view points into argv or the
    // environment and is valid only as long as they are.
    names = names.substr(0, names.find(';'));
    return names.substr(0, names.find(':'));
}

PlatformRequest RequestedPlatforms(int argc, char** argv)
{
    PlatformRequest request;
    const char* requested = RequestedValue(argc, argv, &request.setting);
    if (requested == nullptr)
        return request;
    for (std::string_view entry : Split(requested, ";")) {
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty())
            request.names.emplace_back(entry);
    }
    return request;
}

std::optional<std::string> UnknownPlatformText(const PlatformRequest& request, std::string_view fatalText)
{
    // Qt 6.4.2's words at the end of its report (qguiapplication.cpp,
    // init_platform): "... Available platform plugins are: a, b, c." Where a
    // later Qt words it otherwise, its own report goes out instead.
    constexpr std::string_view kAvailable = "Available platform plugins are: ";
    const auto at = fatalText.find(kAvailable);
    if (request.names.empty() || at == std::string_view::npos)
        return std::nullopt;
    std::string_view list = fatalText.substr(at + kAvailable.size());
    // The sentence's full stop would otherwise stick to the last name, and "c." would not match a
    // requested "c".
    while (!list.empty() && (list.back() == '\n' || list.back() == '.' || list.back() == ' '))
        list.remove_suffix(1);
    // Sorted for the binary search below, so the line also lists the names in that order.
    std::vector<std::string_view> available = Split(list, ", ");
    std::sort(available.begin(), available.end());
    std::vector<std::string> unknown;
    // One missing name is enough: "QT_QPA_PLATFORM=foo;xcb" against "wayland, xcb." gives:
    // QT_QPA_PLATFORM=foo;xcb: Qt has no platform "foo"; it has wayland, xcb.
    for (const std::string& name : request.names) {
        if (!std::binary_search(available.begin(), available.end(), std::string_view(name)))
            unknown.push_back("\"" + name + "\"");
    }
    if (unknown.empty())
        return std::nullopt;
    std::string text = request.setting + ": Qt has no platform ";
    for (std::size_t i = 0; i < unknown.size(); ++i)
        text += (i == 0 ? "" : ", ") + unknown[i];
    text += "; it has ";
    for (std::size_t i = 0; i < available.size(); ++i)
        text += std::string(i == 0 ? "" : ", ") + std::string(available[i]);
    return text;
}

}  // namespace platform
