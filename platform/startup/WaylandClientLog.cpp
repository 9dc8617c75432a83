// SPDX-License-Identifier: MIT
#include "platform/startup/WaylandClientLog.h"

#include "platform/startup/HeldStartupMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

namespace {

// The library Qt's Wayland platform loads, by its soname.
constexpr const char* kClientLibrary = "libwayland-client.so.0";
constexpr const char* kSetHandler = "wl_log_set_handler_client";
constexpr int kMaxLineLength = 1024;

using LogFunction = void (*)(const char* format, va_list arguments);
using SetHandlerFunction = void (*)(LogFunction handler);

void Log(const char* format, va_list arguments)
{
    char text[kMaxLineLength];
    std::vsnprintf(text, sizeof text, format, arguments);
    HeldStartupMessages::HoldOrWrite(text);
}

}  // namespace

void RouteWaylandClientLog()
{
    // Kept loaded: Qt's platform plugin uses the same library.
    void* library = ::dlopen(kClientLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
        return;
    auto setHandler = reinterpret_cast<SetHandlerFunction>(::dlsym(library, kSetHandler));
    if (setHandler != nullptr)
        setHandler(Log);
}

}  // namespace platform
