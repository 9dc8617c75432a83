// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The part of the plane the drawing area shows: x from -kPlaneHalfWidth to
// kPlaneHalfWidth around the origin column, y from 0 at the bottom row up to
// kPlaneHeight.
constexpr std::int32_t kPlaneHalfWidth = 5;
constexpr std::int32_t kPlaneWidth = 2 * kPlaneHalfWidth;
constexpr std::int32_t kPlaneHeight = 10;
