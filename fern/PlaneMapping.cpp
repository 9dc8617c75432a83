#include "fern/PlaneMapping.h"

#include "fern/FernState.h"
#include "platform/Extended.h"

using platform::Extended;

namespace {

// Ten plane units span the raster in each direction: x from -5 to 5 around
// org_col, y from 0 to 10 above org_row.
constexpr std::int32_t kColumnsPerHalfWidth = 5;
constexpr std::int32_t kRowsPerHeight = 10;

std::int32_t ColumnScale() { return FernState.org_col / kColumnsPerHalfWidth; }
std::int32_t RowScale() { return FernState.org_row / kRowsPerHeight; }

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
