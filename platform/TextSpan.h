// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace platform {

// A run of characters within a text, by its first index and its length.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

}  // namespace platform
