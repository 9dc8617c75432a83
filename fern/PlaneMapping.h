// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

struct PixelPosition {
    std::int32_t column = 0;
    std::int32_t row = 0;
    friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
};

struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// The raster position of a plane point, from FernState's org_col and org_row
// at the moment of the call: round(org_col + (org_col div 5)·x) and
// round(org_row − (org_row div 10)·y), in extended precision, ties to even.
PixelPosition PlaneToPixel(double x, double y);

// The plane point of a raster position given as reals:
// ((c − org_col) / (org_col div 5), (org_row − r) / (org_row div 10)).
PlanePoint PixelToPlane(double column, double row);
