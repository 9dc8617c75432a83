// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace platform {

// The exit status of a program that could not open its display, the same as
// the toolkit's when the display goes away later.
constexpr int kNoDisplayStatus = 1;

// The one line a start that reaches no display ends with, "<program>: no
// display could be opened; ...", composed beforehand so that a signal
// handler need only copy it out.
class NoDisplayLine {
public:
    explicit NoDisplayLine(std::string_view programName);

    // Writes the line to standard error and ends the process with
    // kNoDisplayStatus at once, running no exit handlers. Safe in a signal
    // handler.
    [[noreturn]] void Exit() const;

private:
    // Room for the text and a program name of any sensible length; a longer
    // name is cut.
    static constexpr std::size_t kCapacity = 512;
    std::array<char, kCapacity> line_{};
    std::size_t length_ = 0;
};

}  // namespace platform
