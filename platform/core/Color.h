// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// A colour value laid out 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clGreen = 0x008000;
// What a pixel read outside the raster gives.
constexpr TColor clInvalid = 0xFFFFFFFF;

}  // namespace platform
