// SPDX-License-Identifier: MIT
#include "plot/Markers.h"

#include "app/Form1.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"

#include <algorithm>
#include <cstdint>

namespace {

// Paints a marker on the canvas of Image1 and puts back the pixels it covered.
// FernState.saved_block holds one block, so SaveBlock has to run before DrawMarker, and
// RestoreBlock needs the same point and plane mapping before another save overwrites the block.
platform::TCanvas& DrawingSurface()
{
    return Form1->Image1->Canvas();
}

// A position far off the raster stays off it, without overflowing.
int Offset(std::int32_t base, int delta)
{
    // With base 2147483647 and delta 2 the 64-bit sum is 2147483649, which is clamped to
    // 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{base} + delta, INT32_MIN, INT32_MAX));
}

// The block entry of offset (dx, dy).
constexpr int BlockIndex(int dx, int dy)
{
    // Offset (-2, -2) gives 0, the centre gives 5 * 2 + 2 = 12, and (2, 2) gives 24.
    return (2 * kBlockRadius + 1) * (dx + kBlockRadius) + (dy + kBlockRadius);
}

}  // namespace

void DrawMarker(platform::TColor color, double x, double y)
{
    const PixelPosition centre = PlaneToPixel(x, y);
    platform::TCanvas& canvas = DrawingSurface();
    for (const MarkerOffset& offset : kMarkerOffsets) {
        canvas.SetPixel(Offset(centre.column, offset.dx), Offset(centre.row, offset.dy), color);
    }
}

void SaveBlock(double x, double y)
{
    const PixelPosition centre = PlaneToPixel(x, y);
    platform::TCanvas& canvas = DrawingSurface();
    for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx) {
        for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy) {
            FernState.saved_block[BlockIndex(dx, dy)] =
                canvas.Pixel(Offset(centre.column, dx), Offset(centre.row, dy));
        }
    }
}

void RestoreBlock(double x, double y)
{
    const PixelPosition centre = PlaneToPixel(x, y);
    platform::TCanvas& canvas = DrawingSurface();
    for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx) {
        for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy) {
            // All 25 pixels are written back, including the four corners the marker leaves alone.
            canvas.SetPixel(Offset(centre.column, dx), Offset(centre.row, dy),
                            FernState.saved_block[BlockIndex(dx, dy)]);
        }
    }
}
