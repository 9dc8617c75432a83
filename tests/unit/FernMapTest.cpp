// SPDX-License-Identifier: MIT
#include "fern/FernMap.h"
#include "platform/core/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct ChooseCase {
    const char* name;
    double r;
    int expected;
};

TEST(ChooseMapTest, ComparesTheDoubleWithExtendedThresholds)
{
    const ChooseCase cases[] = {
        {"zero", 0.0, 1},
        {"largest double below one", std::nextafter(1.0, 0.0), 4},
        {"nearest double to 0.01 lies above the extended threshold", 0.01, 2},
        {"double just below 0.01", std::nextafter(0.01, 0.0), 1},
        {"nearest double to 0.86 lies below the extended threshold", 0.86, 2},
        {"double just above 0.86", std::nextafter(0.86, 1.0), 3},
        {"nearest double to 0.93 lies above the extended threshold", 0.93, 4},
        {"double just below 0.93", std::nextafter(0.93, 0.0), 3},
        {"middle of map 2", 0.5, 2},
        {"middle of map 3", 0.9, 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseMap(row.r), row.expected);
    }
}

TEST(ChooseMapTest, GeneratorValuesNearEachThresholdChooseAsTheNearestDoubles)
{
    // The generator gives multiples of 2^-32; around each threshold they fall on
    // the same side of the extended value as of its nearest double.
    const double thresholds[] = {0.01, 0.86, 0.93};
    for (int t = 0; t < 3; ++t) {
        const auto centre = static_cast<std::int64_t>(thresholds[t] * 4294967296.0);
        for (std::int64_t k = centre - 1000; k <= centre + 1000; ++k) {
            const double r = static_cast<double>(k) / 4294967296.0;
            const int expected = r < thresholds[t] ? t + 1 : t + 2;
            ASSERT_EQ(ChooseMap(r), expected) << "k = " << k;
        }
    }
}

struct ImageCase {
    const char* name;
    int map;
    double x;
    double y;
    double expectedX;
    double expectedY;
    const char* textX;
    const char* textY;
};

// Images worked out by hand from the fern's maps. Several are values that
// double arithmetic misses: in doubles map 3 at (3, 2) gives 0.0800000000000001.
TEST(ApplyMapTest, ImagesAreTheDoublesNearestToTheirDecimals)
{
    const ImageCase cases[] = {
        {"map 3 at (3, 2)", 3, 3.0, 2.0, 0.08, 2.73, "0.08", "2.73"},
        {"map 4 at (4, 2)", 4, 4.0, 2.0, -0.04, 1.96, "-0.04", "1.96"},
        {"map 4 at (-5, 4)", 4, -5.0, 4.0, 1.87, 0.1, "1.87", "0.1"},
        {"map 2 at (1, 1)", 2, 1.0, 1.0, 0.89, 2.41, "0.89", "2.41"},
        {"map 1 at (0, 10)", 1, 0.0, 10.0, 0.0, 1.6, "0", "1.6"},
        {"map 1 at the origin", 1, 0.0, 0.0, 0.0, 0.0, "0", "0"},
        {"map 2 at the origin", 2, 0.0, 0.0, 0.0, 1.6, "0", "1.6"},
        {"map 3 at the origin", 3, 0.0, 0.0, 0.0, 1.6, "0", "1.6"},
        {"map 4 at the origin", 4, 0.0, 0.0, 0.0, 0.44, "0", "0.44"},
        {"map 2 leaves the window upwards", 2, -5.0, 10.0, -3.85, 10.3, "-3.85", "10.3"},
        {"map 4 leaves the window downwards", 4, -5.0, 0.02, 0.7556, -0.8552, "0.7556", "-0.8552"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const PlanePoint image = ApplyMap(row.map, row.x, row.y);
        EXPECT_EQ(image.x, row.expectedX);
        EXPECT_EQ(image.y, row.expectedY);
        EXPECT_EQ(platform::RealToText(image.x, QLatin1Char('.')).toStdString(), row.textX);
        EXPECT_EQ(platform::RealToText(image.y, QLatin1Char('.')).toStdString(), row.textY);
    }
}

TEST(ApplyMapTest, FirstMapGivesPositiveZeroForEveryX)
{
    for (const double x : {-3.5, -0.0, 0.0, 2.0, -1e300}) {
        SCOPED_TRACE(x);
        const PlanePoint image = ApplyMap(1, x, 5.0);
        EXPECT_EQ(image.x, 0.0);
        EXPECT_FALSE(std::signbit(image.x));
        EXPECT_EQ(image.y, 0.8);
    }
}

// Each map's fixed point, solved by hand as a fraction: the image of the fixed
// point is itself, and every map is a contraction, so iterating it from the
// origin comes to rest there. Map 2's is the tip of the fern.
TEST(FernMapTest, IteratingEachMapComesToItsFixedPoint)
{
    const struct {
        int map;
        double x;
        double y;
    } cases[] = {
        {1, 0.0, 0.0},
        {2, 640.0 / 241.0, 2400.0 / 241.0},
        {3, -2080.0 / 3419.0, 6400.0 / 3419.0},
        {4, 308.0 / 2003.0, 1265.0 / 2003.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("map " + std::to_string(row.map));
        PlanePoint point{0.0, 0.0};
        for (int step = 0; step < 400; ++step)
            point = ApplyMap(row.map, point.x, point.y);
        EXPECT_NEAR(point.x, row.x, 1e-12);
        EXPECT_NEAR(point.y, row.y, 1e-12);
    }
}

// An optional hyphen-minus, digits, and a full stop with digits after it or none.
bool IsPlainDecimal(const std::string& text)
{
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > first;
    };
    if (!digits())
        return false;
    if (i == text.size())
        return true;
    return text[i++] == '.' && digits() && i == text.size();
}

// The panel's six texts of a map are the coefficients the map applies: the
// images of the origin and of the unit points give b, then a's columns.
TEST(FernMapTest, ShownCoefficientsAreTheOnesTheMapAppliesWithAFullStop)
{
    for (int map = 1; map <= kMapCount; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        const PlanePoint b = ApplyMap(map, 0.0, 0.0);
        const PlanePoint alongX = ApplyMap(map, 1.0, 0.0);
        const PlanePoint alongY = ApplyMap(map, 0.0, 1.0);
        // In the order a11, a12, a21, a22, b1, b2.
        const double applied[6] = {alongX.x - b.x, alongY.x - b.x, alongX.y - b.y,
                                   alongY.y - b.y, b.x,           b.y};
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string text = GetFernMap(map).texts[i];
            SCOPED_TRACE("coefficient " + std::to_string(i) + " \"" + text + "\"");
            ASSERT_TRUE(IsPlainDecimal(text));
            EXPECT_NEAR(std::stod(text), applied[i], 1e-15);
        }
    }
}

}  // namespace
