// SPDX-License-Identifier: MIT
#include "fern/FernMap.h"

#include <algorithm>
#include <array>

using platform::Extended;

namespace {

// The coefficients as the panel shows them, one row a map, in the order
// a11, a12, a21, a22, b1, b2; the values are the extended numbers nearest them.
using MapTexts = std::array<const char*, 6>;
enum Coefficient { kA11, kA12, kA21, kA22, kB1, kB2 };
constexpr std::array<MapTexts, kMapCount> kMapTexts{{
    {"0", "0", "0", "0.16", "0", "0"},
    {"0.85", "0.04", "-0.04", "0.85", "0", "1.6"},
    {"0.2", "-0.26", "0.23", "0.22", "0", "1.6"},
    {"-0.15", "0.28", "0.26", "0.24", "0", "0.44"},
}};

// Whether a decimal text has the value zero: digits all zero, sign and point aside.
constexpr bool DenotesZero(const char* text)
{
    bool anyDigit = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '0')
            anyDigit = true;
        else if (*p != '.' && *p != '+' && *p != '-')
            return false;
    }
    return anyDigit;
}

// ApplyMap forms no b1 term, and takes map 1's image to be (0, a22·y).
static_assert(std::all_of(kMapTexts.begin(), kMapTexts.end(),
                          [](const MapTexts& map) { return DenotesZero(map[kB1]); }),
              "b1 must be zero in every map");
static_assert(DenotesZero(kMapTexts[0][kA11]) && DenotesZero(kMapTexts[0][kA12])
                  && DenotesZero(kMapTexts[0][kA21]) && DenotesZero(kMapTexts[0][kB2]),
              "map 1 must collapse onto the stem: x' = 0, y' = a22·y");

struct MapTable {
    // Each threshold is the extended value nearest to its decimal; r below it
    // selects the map of that index, r at or above every one selects map 4.
    Extended thresholds[kMapCount - 1];
    FernMap maps[kMapCount];
};

FernMap MakeMap(const MapTexts& texts)
{
    const auto value = [&texts](Coefficient c) { return Extended::nearestToDecimal(texts[c]); };
    return {value(kA11), value(kA12), value(kA21), value(kA22), value(kB1), value(kB2), texts};
}

const MapTable& Table()
{
    static const MapTable table{
        {Extended::nearestToDecimal("0.01"), Extended::nearestToDecimal("0.86"),
         Extended::nearestToDecimal("0.93")},
        {MakeMap(kMapTexts[0]), MakeMap(kMapTexts[1]), MakeMap(kMapTexts[2]), MakeMap(kMapTexts[3])},
    };
    return table;
}

}  // namespace

const FernMap& GetFernMap(int map)
{
    return Table().maps[map - 1];
}

int ChooseMap(double r)
{
    const Extended value(r);
    const MapTable& table = Table();
    for (int i = 0; i < kMapCount - 1; ++i) {
        if (value < table.thresholds[i]) {
            return i + 1;
        }
    }
    return kMapCount;
}

PlanePoint ApplyMap(int map, double x, double y)
{
    const FernMap& m = GetFernMap(map);
    const Extended ex(x);
    const Extended ey(y);
    if (map == 1) {
        // The first map collapses onto the stem (checked with the table):
        // x' is +0 whatever x is.
        return {0.0, (m.a22 * ey).toDouble()};
    }
    // b1 is zero in every map (checked with the table), so no term is formed for it.
    const double newX = (m.a11 * ex + m.a12 * ey).toDouble();
    const double newY = ((m.a21 * ex + m.a22 * ey) + m.b2).toDouble();
    return {newX, newY};
}
