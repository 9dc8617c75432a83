// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

// Qt's screen-reader bridge connects to the D-Bus session bus on the main
// thread, and waits for it without end: this looks first, before Qt starts.
// A bus that does not answer within a few seconds is left out, with one line
// on standard error, and the program goes on without the bridge. Without a
// session bus Qt's D-Bus library would start one of its own through
// dbus-launch, left running after the program: that is left out too, in
// silence.
void AvoidUnansweringSessionBus(std::string_view programName);

}  // namespace platform
