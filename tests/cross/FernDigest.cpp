// SPDX-License-Identifier: MIT
// Prints a line for every step of fern trajectories from fixed seeds: the map
// ChooseMap picks, the point ApplyMap gives (its text and its bits), and the
// pixel PlaneToPixel puts it on. Built for another CPU, it must print the very
// bytes the x87 build prints.
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"
#include "platform/core/Conversions.h"
#include "platform/core/Random.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::uint32_t kSeeds[] = {1, 2, 20261222, 0x9E3779B9, 0xFFFFFFFF};
constexpr int kTrajectoriesPerSeed = 1000;
constexpr int kStepsPerTrajectory = 20;
// The drawing area's origin: the plane's (0, 0) at column 250 of row 500.
constexpr std::int32_t kOriginColumn = 250;
constexpr std::int32_t kOriginRow = 500;
// Start points cover the plane window and some way beyond it.
constexpr double kStartSpan = 20.0;
constexpr double kStartOffset = -10.0;

// The bits of a double, every NaN written alike.
std::uint64_t Bits(double value)
{
    return std::isnan(value) ? UINT64_C(0x7FF8000000000000) : std::bit_cast<std::uint64_t>(value);
}

}  // namespace

int main()
{
    FernState.org_col = kOriginColumn;
    FernState.org_row = kOriginRow;
    for (std::uint32_t seed : kSeeds) {
        const platform::ProgramRandom seeded(seed);
        for (int trajectory = 0; trajectory < kTrajectoriesPerSeed; ++trajectory) {
            PlanePoint point{kStartOffset + kStartSpan * platform::RandomReal(),
                             kStartOffset + kStartSpan * platform::RandomReal()};
            for (int step = 0; step < kStepsPerTrajectory; ++step) {
                const int map = ChooseMap(platform::RandomReal());
                point = ApplyMap(map, point.x, point.y);
                const PixelPosition pixel = PlaneToPixel(point.x, point.y);
                std::printf("%d %s %s %016" PRIx64 " %016" PRIx64 " %" PRId32 " %" PRId32 "\n", map,
                            qPrintable(platform::RealToText(point.x, u'.')),
                            qPrintable(platform::RealToText(point.y, u'.')), Bits(point.x), Bits(point.y),
                            pixel.column, pixel.row);
            }
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
