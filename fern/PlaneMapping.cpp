// SPDX-License-Identifier: MIT
#include "fern/PlaneMapping.h"

#include "fern/FernState.h"
#include "fern/PlaneWindow.h"
#include "platform/core/Extended.h"

using platform::Extended;

namespace {

// The plane window spans the raster: its half width lies between org_col and
// either side, its height above org_row.
std::int32_t ColumnScale() { return FernState.org_col / kPlaneHalfWidth; }
std::int32_t RowScale() { return FernState.org_row / kPlaneHeight; }

}  // namespace

PixelPosition PlaneToPixel(double x, double y)
{
    const Extended column = Extended(FernState.org_col) + Extended(ColumnScale()) * Extended(x);
    const Extended row = Extended(FernState.org_row) - Extended(RowScale()) * Extended(y);
    return {column.roundToInt32(), row.roundToInt32()};
}

PlanePoint PixelToPlane(double column, double row)
{
    const Extended x = (Extended(column) - Extended(FernState.org_col)) / Extended(ColumnScale());
    const Extended y = (Extended(FernState.org_row) - Extended(row)) / Extended(RowScale());
    return {x.toDouble(), y.toDouble()};
}
