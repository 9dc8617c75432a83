// SPDX-License-Identifier: MIT
#pragma once

// The side of the square drawing area at the designed size, in pixels, as
// the layout places it; its plane origin lies at the middle of its bottom edge.
constexpr int kDesignedAreaSide = 500;
