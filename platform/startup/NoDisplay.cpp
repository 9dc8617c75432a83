// SPDX-License-Identifier: MIT
#include "platform/startup/NoDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace platform {

namespace {

constexpr std::string_view kSeparator = ": ";
constexpr std::string_view kText
    = "no display could be opened; set DISPLAY to a running X server, "
      "or WAYLAND_DISPLAY to a Wayland compositor with QT_QPA_PLATFORM=wayland\n";
// Room for the text and a program name of any sensible length; a longer
// name is cut.
constexpr std::size_t kLineCapacity = 512;

// Composed beforehand: a signal handler may only copy it out.
std::array<char, kLineCapacity> line{};
std::size_t lineLength = 0;

}  // namespace

void PrepareNoDisplayLine(std::string_view programName)
{
    const std::size_t room = kLineCapacity - kText.size() - kSeparator.size();
    programName = programName.substr(0, std::min(programName.size(), room));
    char* end = line.data();
    if (!programName.empty()) {
        end = std::copy(programName.begin(), programName.end(), end);
        end = std::copy(kSeparator.begin(), kSeparator.end(), end);
    }
    end = std::copy(kText.begin(), kText.end(), end);
    lineLength = static_cast<std::size_t>(end - line.data());
}

void ExitForNoDisplay()
{
    if (lineLength == 0)
        PrepareNoDisplayLine({});
    std::size_t written = 0;
    while (written < lineLength) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, lineLength - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::_exit(kNoDisplayStatus);
}

}  // namespace platform
