// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

// The exit status of a program that could not open its display, the same as
// the toolkit's when the display goes away later.
constexpr int kNoDisplayStatus = 1;

// Composes the one line that ExitForNoDisplay writes, "<program>: no display
// could be opened; ...", before anything may need it.
void PrepareNoDisplayLine(std::string_view programName);

// Writes that line to standard error and ends the process with
// kNoDisplayStatus at once, running no exit handlers. Safe in a signal
// handler.
[[noreturn]] void ExitForNoDisplay();

}  // namespace platform
