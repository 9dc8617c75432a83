// SPDX-License-Identifier: MIT
#include "platform/startup/StartupLine.h"

#include <cstdio>

namespace platform {

// Takes the program's name from argv[0] and builds prefixed lines for standard error; the name is
// a view into argv[0]'s own characters, valid only while they are.
std::string_view ProgramName(const char* argv0)
{
    if (argv0 == nullptr)
        return {};
    std::string_view path(argv0);
    const auto slash = path.rfind('/');
    // "/usr/bin/fern" gives "fern", "fern" stays whole, and a trailing slash gives an empty name.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void WriteStartupLine(std::string_view programName, const std::string& text)
{
    std::string line;
    // An empty name, as from a null argv[0], drops the colon too.
    if (!programName.empty()) {
        line.append(programName);
        line.append(": ");
    }
    line.append(text);
    line.push_back('\n');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
