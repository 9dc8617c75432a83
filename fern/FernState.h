// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"

#include <array>
#include <cstdint>

constexpr int kSavedBlockSize = 25;

// The program's whole working state; zero at start, alive until the end.
struct TFernState {
    double rnd_x = 0.0;
    double rnd_y = 0.0;
    double pt_x = 0.0;
    double pt_y = 0.0;
    std::int32_t org_col = 0;
    std::int32_t org_row = 0;
    std::int32_t move_count = 0;
    std::int32_t iter_count = 0;
    std::int32_t auto_step = 0;
    std::int32_t point_count = 0;
    std::array<platform::TColor, kSavedBlockSize> saved_block{};
};

extern TFernState FernState;

// Counters wrap as two's-complement 32-bit integers.
constexpr std::int32_t WrappingIncrement(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
