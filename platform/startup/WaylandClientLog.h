// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// The Wayland client library writes its complaints (no runtime folder, no
// compositor) straight to standard error; this sends them through
// HeldStartupMessages::HoldOrWrite instead, so that a start that finds no compositor ends in one
// line. Does nothing where the library is not installed.
void RouteWaylandClientLog();

}  // namespace platform
