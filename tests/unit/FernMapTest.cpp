// SPDX-License-Identifier: MIT
#include "fern/FernMap.h"
#include "platform/Conversions.h"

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

TEST(ApplyMapTest, DoubleArithmeticWouldShowAnotherValue)
{
    // The reason for extended precision: in doubles map 3 at (3, 2) misses 0.08.
    volatile double x = 3.0;
    volatile double y = 2.0;
    const double inDoubles = 0.2 * x - 0.26 * y;
    EXPECT_EQ(platform::RealToText(inDoubles, QLatin1Char('.')).toStdString(), "0.0800000000000001");
    EXPECT_EQ(platform::RealToText(ApplyMap(3, x, y).x, QLatin1Char('.')).toStdString(), "0.08");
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

TEST(FernMapTest, DisplayTextsUseAFullStopAndAHyphenMinus)
{
    const std::array<std::array<std::string, 6>, 4> expected{{
        {"0", "0", "0", "0.16", "0", "0"},
        {"0.85", "0.04", "-0.04", "0.85", "0", "1.6"},
        {"0.2", "-0.26", "0.23", "0.22", "0", "1.6"},
        {"-0.15", "0.28", "0.26", "0.24", "0", "0.44"},
    }};
    for (int map = 1; map <= kMapCount; ++map) {
        SCOPED_TRACE(map);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(GetFernMap(map).texts[i], expected[map - 1][i]);
        }
    }
}

}  // namespace
