// SPDX-License-Identifier: MIT
#pragma once

#include "fern/PlaneMapping.h"
#include "platform/core/Extended.h"

#include <array>

// One affine map of the fern: x' = a11·x + a12·y + b1, y' = a21·x + a22·y + b2.
struct FernMap {
    platform::Extended a11, a12, a21, a22, b1, b2;
    // The fixed texts shown in the panel, in the order a11, a12, a21, a22, b1, b2.
    std::array<const char*, 6> texts;
};

constexpr int kMapCount = 4;

// The map numbered 1 to 4.
const FernMap& GetFernMap(int map);

// The number (1 to 4) of the map chosen by r in [0, 1).
int ChooseMap(double r);

// The image of (x, y) under the map numbered 1 to 4.
PlanePoint ApplyMap(int map, double x, double y);
