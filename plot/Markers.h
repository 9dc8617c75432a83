// SPDX-License-Identifier: MIT
#pragma once

#include "fern/FernState.h"
#include "platform/core/Color.h"

#include <array>

struct MarkerOffset {
    int dx;
    int dy;
};

// The marker's 21 pixels, in the order they are written: the centre, the
// vertical arm, the horizontal arm, the diagonal neighbours, then the rest of
// the 5 x 5 block without its corners.
constexpr std::array<MarkerOffset, 21> kMarkerOffsets{{
    {0, 0}, {0, -1}, {0, -2}, {0, 1}, {0, 2},
    {-1, 0}, {-2, 0}, {1, 0}, {2, 0},
    {-1, -1}, {-1, 1}, {1, -1}, {1, 1},
    {-2, -1}, {-2, 1}, {2, -1}, {2, 1},
    {-1, -2}, {-1, 2}, {1, -2}, {1, 2},
}};

// The saved block spans offsets -2..2 each way; entry k holds the pixel at
// dx = k / 5 - 2, dy = k % 5 - 2.
constexpr int kBlockRadius = 2;
static_assert(kSavedBlockSize == (2 * kBlockRadius + 1) * (2 * kBlockRadius + 1),
              "FernState's saved block holds exactly the block under a marker");

void DrawMarker(platform::TColor color, double x, double y);
void SaveBlock(double x, double y);
void RestoreBlock(double x, double y);
