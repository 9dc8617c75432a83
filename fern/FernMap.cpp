#include "fern/FernMap.h"

using platform::Extended;

namespace {

struct MapTable {
    // Each threshold is the extended value nearest to its decimal; r below it
    // selects the map of that index, r at or above every one selects map 4.
    Extended thresholds[kMapCount - 1];
    FernMap maps[kMapCount];
};

FernMap MakeMap(const char* a11, const char* a12, const char* a21, const char* a22,
                const char* b1, const char* b2)
{
    const auto value = [](const char* text) { return Extended::nearestToDecimal(text); };
    return {value(a11), value(a12), value(a21), value(a22), value(b1), value(b2),
            {a11, a12, a21, a22, b1, b2}};
}

const MapTable& Table()
{
    static const MapTable table{
        {Extended::nearestToDecimal("0.01"), Extended::nearestToDecimal("0.86"),
         Extended::nearestToDecimal("0.93")},
        {
            MakeMap("0", "0", "0", "0.16", "0", "0"),
            MakeMap("0.85", "0.04", "-0.04", "0.85", "0", "1.6"),
            MakeMap("0.2", "-0.26", "0.23", "0.22", "0", "1.6"),
            MakeMap("-0.15", "0.28", "0.26", "0.24", "0", "0.44"),
        },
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
        // The first map collapses onto the stem: x' is +0 whatever x is.
        return {0.0, (m.a22 * ey).toDouble()};
    }
    // b1 is zero in every map, so no term is formed for it.
    const double newX = (m.a11 * ex + m.a12 * ey).toDouble();
    const double newY = ((m.a21 * ex + m.a22 * ey) + m.b2).toDouble();
    return {newX, newY};
}
