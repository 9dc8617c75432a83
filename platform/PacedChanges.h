// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Marks the changes made while it lives as part of a steady stream, such as
// the work of a timer's ticks: showing them may wait for the screen's next
// frame. Changes made outside one (a click, the activation) are shown as
// soon as the handler that made them returns.
class PacedChanges {
public:
    PacedChanges() { ++depth_; }
    ~PacedChanges() { --depth_; }
    PacedChanges(const PacedChanges&) = delete;
    PacedChanges& operator=(const PacedChanges&) = delete;

    static bool Active() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
};

}  // namespace platform
