// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "fern/PlaneMapping.h"
#include "plot/Markers.h"

#include <set>
#include <utility>
#include <vector>

namespace {

using platform::TColor;

// Checks the marker routines directly on the window's raster, without going through Start or
// Transform. One group of tests draws markers and compares the painted pixels with the expected
// shape, clipping and origin; the other saves a block, paints over it and restores it. SaveBlock
// and RestoreBlock share FernState.saved_block, so a restore has to follow the save for the same
// point.
class MarkersTest : public MainWindowFixture {
protected:
    // The raster pixels that hold a colour.
    std::vector<std::pair<int, int>> paintedPixels(TColor colour)
    {
        // Collected row by row on an exact colour match, so a test must use a colour that is not
        // yet on the raster or clear it first.
        std::vector<std::pair<int, int>> painted;
        for (int row = 0; row < kDesignedAreaSide; ++row) {
            for (int column = 0; column < kDesignedAreaSide; ++column) {
                if (pixel(column, row) == colour) {
                    painted.emplace_back(column, row);
                }
            }
        }
        return painted;
    }
    QImage raster() { return form().Image1->Picture().copy(); }
};

TEST_F(MarkersTest, MarkerIsTheBlockWithoutItsCornersWrittenInOrder)
{
    std::set<std::pair<int, int>> offsets;
    for (const MarkerOffset& offset : kMarkerOffsets) {
        // insert() reports false for a repeated offset, so a duplicate fails here and not just
        // through the size below.
        EXPECT_TRUE(offsets.insert({offset.dx, offset.dy}).second);
    }
    EXPECT_EQ(offsets.size(), 21u);
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            // Of the 25 positions in the 5 by 5 block, the four with both distances equal to 2 are
            // left out, which gives 21.
            const bool corner = std::abs(dx) == 2 && std::abs(dy) == 2;
            EXPECT_EQ(offsets.count({dx, dy}) == 1, !corner) << dx << "," << dy;
        }
    }
    // Centre, vertical arm, horizontal arm, diagonal neighbours, then the rest.
    const std::vector<std::pair<int, int>> order = {
        {0, 0},   {0, -1},  {0, -2},  {0, 1},  {0, 2},   {-1, 0}, {-2, 0},
        {1, 0},   {2, 0},   {-1, -1}, {-1, 1}, {1, -1},  {1, 1},  {-2, -1},
        {-2, 1},  {2, -1},  {2, 1},   {-1, -2}, {-1, 2}, {1, -2}, {1, 2}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(std::make_pair(kMarkerOffsets[i].dx, kMarkerOffsets[i].dy), order[i]) << i;
    }

    DrawMarker(platform::clAqua, 1.0, 5.0);  // pixel (300, 250)
    const auto painted = paintedPixels(platform::clAqua);
    // The painted pixels are distinct, so 21 of them, each at a known offset, can only be the
    // complete marker.
    EXPECT_EQ(painted.size(), 21u);
    for (const auto& [column, row] : painted) {
        EXPECT_TRUE(offsets.count({column - 300, row - 250})) << column << "," << row;
    }
}

// `landed` lists the expected pixels as column and row, after clipping.
struct ClippingCase {
    const char* name;
    double x;
    double y;
    std::set<std::pair<int, int>> landed;
};

// The centres are (250, 500), (0, 0) and (5250, 5500). Around (0, 0) the nine offsets that are not
// negative fit the raster, less the corner (2, 2), which leaves eight.
TEST_F(MarkersTest, MarkersAreClippedAtTheRasterEdges)
{
    const ClippingCase cases[] = {
        {"origin, centred one row below the raster", 0.0, 0.0,
         {{249, 498}, {250, 498}, {251, 498},
          {248, 499}, {249, 499}, {250, 499}, {251, 499}, {252, 499}}},
        {"top-left pixel", -5.0, 10.0,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}},
        {"far outside", 100.0, -100.0, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears the previous case's green, which would otherwise be counted again.
        QTest::mouseClick(form().Button4, Qt::LeftButton);
        DrawMarker(platform::clGreen, row.x, row.y);
        const auto painted = paintedPixels(platform::clGreen);
        const std::set<std::pair<int, int>> landed(painted.begin(), painted.end());
        EXPECT_EQ(landed, row.landed);
    }
}

TEST_F(MarkersTest, SavePaintRestoreLeavesTheRasterByteIdentical)
{
    platform::TCanvas& canvas = form().Image1->Canvas();
    // A patterned background, so corners and every entry differ.
    for (int column = 280; column < 320; ++column) {
        for (int row = 230; row < 270; ++row) {
            // Neighbours differ by 977 across and 131 down, so an entry put back in the wrong
            // place would show.
            canvas.SetPixel(column, row, static_cast<TColor>(column * 977 + row * 131));
        }
    }
    // The points map to pixel (300, 250) inside the pattern and to the raster corners (0, 0) and
    // (499, 499), where much of the block falls outside.
    for (const auto& point : std::vector<std::pair<double, double>>{{1.0, 5.0}, {-5.0, 10.0}, {4.98, 0.02}}) {
        SCOPED_TRACE(point.first);
        const QImage before = raster();
        SaveBlock(point.first, point.second);
        DrawMarker(platform::clYellow, point.first, point.second);
        // Proves that the marker did change the raster; otherwise the equality after the restore
        // would hold even if neither routine did anything.
        EXPECT_NE(raster(), before);
        RestoreBlock(point.first, point.second);
        EXPECT_EQ(raster(), before);
    }
}

TEST_F(MarkersTest, BlockEntriesRunColumnByColumnAndHoldInvalidOutside)
{
    platform::TCanvas& canvas = form().Image1->Canvas();
    canvas.SetPixel(1, 0, 0x010203);  // dx = +1, dy = 0 around (0, 0)
    canvas.SetPixel(0, 2, 0x040506);  // dx = 0, dy = +2
    SaveBlock(-5.0, 10.0);            // centred on (0, 0)
    for (int k = 0; k < kSavedBlockSize; ++k) {
        // Entry k holds dx = k / 5 - 2 and dy = k % 5 - 2, so dy runs fastest. Entry 17 is (1, 0)
        // and entry 14 is (0, 2), the two pixels painted above.
        const int dx = k / 5 - 2;
        const int dy = k % 5 - 2;
        SCOPED_TRACE(k);
        // With the centre at (0, 0), a negative offset falls off the raster. That is so for 16 of
        // the 25 entries.
        if (dx < 0 || dy < 0) {
            EXPECT_EQ(FernState.saved_block[k], platform::clInvalid);
        } else if (dx == 1 && dy == 0) {
            EXPECT_EQ(FernState.saved_block[k], 0x010203u);
        } else if (dx == 0 && dy == 2) {
            EXPECT_EQ(FernState.saved_block[k], 0x040506u);
        } else {
            EXPECT_EQ(FernState.saved_block[k], platform::clBlack);
        }
    }
    // Writing the invalid entries back changes nothing inside the raster.
    const QImage before = raster();
    RestoreBlock(-5.0, 10.0);
    EXPECT_EQ(raster(), before);
}

// The marker lies wholly inside the saved block on an otherwise black raster, so restoring that
// one block after Clear rebuilds the entire picture.
TEST_F(MarkersTest, RestoreAfterClearBringsBackTheSavedPixels)
{
    DrawMarker(platform::clGreen, 1.0, 5.0);
    SaveBlock(1.0, 5.0);
    const QImage before = raster();
    QTest::mouseClick(form().Button4, Qt::LeftButton);
    RestoreBlock(1.0, 5.0);
    EXPECT_EQ(raster(), before);
}

TEST_F(MarkersTest, EveryRoutineReadsTheOriginAfresh)
{
    // With this origin the point (1, 1) lands 20 pixels right of column 100 and 20 above row 200,
    // at (120, 180). With the origin set back to 250 and 500 the scale is 50, and the same point
    // lands at (300, 450).
    FernState.org_col = 100;  // scale 20
    FernState.org_row = 200;  // scale 20
    DrawMarker(platform::clAqua, 1.0, 1.0);
    EXPECT_EQ(pixel(120, 180), platform::clAqua);
    FernState.org_col = 250;
    FernState.org_row = kDesignedAreaSide;
    DrawMarker(platform::clYellow, 1.0, 1.0);
    EXPECT_EQ(pixel(300, 450), platform::clYellow);
    // Moving the origin affects later drawing alone; the first marker stays where it was painted.
    EXPECT_EQ(pixel(120, 180), platform::clAqua);
}

}  // namespace
