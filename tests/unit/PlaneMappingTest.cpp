// SPDX-License-Identifier: MIT
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"

#include <gtest/gtest.h>

namespace {

class PlaneMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = FernState;
        FernState.org_col = 250;
        FernState.org_row = 500;
    }
    void TearDown() override { FernState = saved_; }

private:
    TFernState saved_;
};

struct PlaneToPixelCase {
    const char* name;
    double x;
    double y;
    PixelPosition expected;
};

TEST_F(PlaneMappingTest, PlaneToPixelRoundsTheExtendedSumToNearestEven)
{
    const PlaneToPixelCase cases[] = {
        {"origin lies one row below the raster", 0.0, 0.0, {250, 500}},
        {"top-left pixel", -5.0, 10.0, {0, 0}},
        {"bottom-right pixel", 4.98, 0.02, {499, 499}},
        {"first position past both edges", 5.0, 0.0, {500, 500}},
        // 50 * 0.01 is exactly 0.5000000000000000104..., so the extended sum
        // rounds up; a double product would round to 0.5 and tie to 250.
        {"x = 0.01 rounds up", 0.01, 5.0, {251, 250}},
        // 50 * 0.03 is 1.4999999999999999, which a double product rounds to 1.5.
        {"x = 0.03 rounds down", 0.03, 5.0, {251, 250}},
        {"y = 0.01 stays on the row below", 0.0, 0.01, {250, 500}},
        {"y = 0.03 reaches the last row", 0.0, 0.03, {250, 499}},
        {"exact halves tie to even, downwards", 0.25, 0.75, {262, 462}},
        {"exact halves tie to even, upwards", 0.75, 0.25, {288, 488}},
        {"far outside stays outside", -1e300, 1e300, {INT32_MIN, INT32_MIN}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaneToPixel(row.x, row.y), row.expected);
    }
}

TEST_F(PlaneMappingTest, PixelToPlaneGivesTheNearestDoubleOfTheGridPoint)
{
    const PlanePoint topLeft = PixelToPlane(0, 0);
    EXPECT_EQ(topLeft.x, -5.0);
    EXPECT_EQ(topLeft.y, 10.0);
    const PlanePoint bottomRight = PixelToPlane(499, 499);
    EXPECT_EQ(bottomRight.x, 4.98);
    EXPECT_EQ(bottomRight.y, 0.02);
}

TEST_F(PlaneMappingTest, EveryPixelMapsBackToItself)
{
    for (int column = 0; column < 500; ++column) {
        for (int row = 0; row < 500; ++row) {
            const PlanePoint point = PixelToPlane(column, row);
            // A division of two small integers in double is correctly rounded,
            // so it is the nearest double of the exact quotient.
            ASSERT_EQ(point.x, (column - 250) / 50.0) << column << "," << row;
            ASSERT_EQ(point.y, (500 - row) / 50.0) << column << "," << row;
            ASSERT_EQ(PlaneToPixel(point.x, point.y), (PixelPosition{column, row}))
                << column << "," << row;
        }
    }
}

TEST_F(PlaneMappingTest, ScaleFactorsAreTruncatedIntegerQuotients)
{
    // A 501 x 499 raster: org_col 250 (501 div 2), scales 50 and 49.
    FernState.org_col = 250;
    FernState.org_row = 499;
    EXPECT_EQ(PlaneToPixel(1.0, 1.0), (PixelPosition{300, 450}));
    const PlanePoint point = PixelToPlane(300, 450);
    EXPECT_EQ(point.x, 1.0);
    EXPECT_EQ(point.y, 1.0);
}

}  // namespace
