// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Image.h"

#include <chrono>

namespace platform {

// What the tests reach inside a drawing area: when it last showed changes,
// and the wakeup it keeps for changes held for the next frame.
class ImageAccess {
public:
    static void ShownAgo(TImage& image, std::chrono::nanoseconds age)
    {
        image.lastShown_ = std::chrono::steady_clock::now() - age;
    }

    // Milliseconds left until the wakeup for held changes; -1 when none is set.
    static int LateFrameRemaining(const TImage& image)
    {
        return image.lateFrameTimer_.isActive() ? image.lateFrameTimer_.remainingTime() : -1;
    }
};

}  // namespace platform
