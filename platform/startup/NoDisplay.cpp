// SPDX-License-Identifier: MIT
#include "platform/startup/NoDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

// Composes the whole line in the constructor, in a fixed member buffer, so that Exit needs nothing
// but write() and _exit().
constexpr std::string_view kSeparator = ": ";
constexpr std::string_view kText
    = "no display could be opened; set DISPLAY to a running X server, "
      "or WAYLAND_DISPLAY to a Wayland compositor with QT_QPA_PLATFORM=wayland\n";

}  // namespace

NoDisplayLine::NoDisplayLine(std::string_view programName)
{
    // Only the name is ever cut: the text and separator get their room first, so the copies below
    // stay inside line_.
    const std::size_t room = kCapacity - kText.size() - kSeparator.size();
    programName = programName.substr(0, std::min(programName.size(), room));
    char* end = line_.data();
    if (!programName.empty()) {
        end = std::copy(programName.begin(), programName.end(), end);
        end = std::copy(kSeparator.begin(), kSeparator.end(), end);
    }
    end = std::copy(kText.begin(), kText.end(), end);
    length_ = static_cast<std::size_t>(end - line_.data());
}

void NoDisplayLine::Exit() const
{
    std::size_t written = 0;
    while (written < length_) {
        const ssize_t n = ::write(STDERR_FILENO, line_.data() + written, length_ - written);
        // An interrupted write is tried again and a short one resumes where it stopped; any other
        // failure gives up the rest of the line.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::_exit(kNoDisplayStatus);
}

}  // namespace platform
