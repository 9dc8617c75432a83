// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's name in its messages: argv[0] without its folder.
std::string_view ProgramName(const char* argv0);

// Writes "<program>: <text>" and a newline to standard error, the way
// command-line tools say what they refused.
void WriteStartupLine(std::string_view programName, const std::string& text);

}  // namespace platform
