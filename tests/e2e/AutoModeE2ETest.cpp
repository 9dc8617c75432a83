// SPDX-License-Identifier: MIT
#include "AccessibleNames.h"
#include "AreaPixels.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QRect>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;


// The drawing area shows the plane at 50 pixels to the unit, x = 0 at
// column 250 and y = 0 one row below the area.
constexpr double kPixelsPerUnit = 50;
constexpr double kOriginColumn = 250;
constexpr double kOriginRow = 500;

// Where the fern lies, widened by the reach of a marker (2 pixels).
constexpr double kFernLeft = -2.2 - 0.04;
constexpr double kFernRight = 2.7 + 0.04;
// Simulated runs of 100 to 4000 marks of 15-tick trajectories put 99 % of
// the green pixels inside, their centre of mass at x 0.59 to 0.75 and y 5.5
// to 6.2, and 14 to 22 %, 43 to 45 % and 33 to 42 % of them in the lower,
// middle and upper thirds of the area. A uniform scatter would have half of
// them inside and its centre at (0, 5); a mirrored fern its centre at x < 0.
constexpr double kLeastShareInside = 0.95;
constexpr double kLeastMeanX = 0.3;
constexpr double kMostMeanX = 1.1;
constexpr double kLeastMeanY = 5.0;
constexpr double kMostMeanY = 6.7;
constexpr double kLeastShareOfAThird = 0.08;

// Enough for those statistics (about 100 marks), and what the run aims at
// before Enough (about 800 marks), if it gets there in kLongestRun.
constexpr int kGreenForStatistics = 2000;
constexpr int kGreenForAPicture = 14000;
constexpr auto kLongestRun = 18s;
constexpr auto kFirstMarksTimeout = 60s;
constexpr auto kSamplePause = 250ms;
// The moving marker shows once; a repaint caught half done may show it at
// its old and its new place.
constexpr int kMostAqua = 2 * 21;
constexpr int kLeastGrowths = 3;
constexpr auto kStillTime = 1s;

struct FernStatistics {
    int green = 0;
    double shareInside = 0;
    double meanX = 0;
    double meanY = 0;
    std::array<double, 3> thirds{};  // bottom, middle, top
};

std::ostream& operator<<(std::ostream& out, const FernStatistics& stats)
{
    return out << stats.green << " green pixels, " << stats.shareInside * 100
               << " % inside the fern's columns, centre of mass (" << stats.meanX << ", "
               << stats.meanY << "), by thirds from the bottom " << stats.thirds[0] * 100 << " %, "
               << stats.thirds[1] * 100 << " %, " << stats.thirds[2] * 100 << " %";
}

FernStatistics GreenStatistics(const QImage& area)
{
    FernStatistics stats;
    int inside = 0;
    double sumX = 0;
    double sumY = 0;
    std::array<int, 3> thirds{};
    for (AreaPixel pixel : PixelsOfColour(area, kGreen)) {
        const double x = (pixel.column - kOriginColumn) / kPixelsPerUnit;
        const double y = (kOriginRow - pixel.row) / kPixelsPerUnit;
        ++stats.green;
        inside += x >= kFernLeft && x <= kFernRight;
        sumX += x;
        sumY += y;
        ++thirds[std::min(2, pixel.row * 3 / area.height())];
    }
    if (stats.green == 0)
        return stats;
    stats.shareInside = double(inside) / stats.green;
    stats.meanX = sumX / stats.green;
    stats.meanY = sumY / stats.green;
    // Rows run downwards: the first third of the rows is the top.
    for (int i = 0; i < 3; ++i)
        stats.thirds[2 - i] = double(thirds[i]) / stats.green;
    return stats;
}

// What one screenshot during a run shows.
struct Sample {
    int green = 0;
    int aqua = 0;
    QImage pointCount;
};

Sample Take(const QImage& clientShot)
{
    const QImage area = DrawingAreaOf(clientShot);
    return {CountOfColour(area, kGreen), CountOfColour(area, kAqua),
            clientShot.copy(kPointCountEdit)};
}

class AutoModeE2ETest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        atLoad_ = WaitForStill(*app_, ClientArea(*app_));
    }

    // Types a timer interval of 1 ms over the field's "10", as a user would,
    // and clicks Auto; the trajectory length stays at its "15".
    void startAutoModeAtOneMillisecond()
    {
        app_->click(kTimerEdit.center());
        app_->pressKeys({"ctrl+a"});
        app_->typeText("1");
        app_->click(kAutoButton.center());
    }

    QImage atLoad_;
};

TEST_P(AutoModeE2ETest, GreenMarksBuildTheFernUntilEnoughStopsThem)
{
    startAutoModeAtOneMillisecond();
    const auto started = std::chrono::steady_clock::now();

    std::vector<Sample> samples;
    QImage shot = app_->waitForScreenshot(
        std::to_string(kGreenForStatistics) + " green mark pixels",
        [&](const QImage& s) {
            samples.push_back(Take(s));
            return samples.back().green >= kGreenForStatistics;
        },
        kFirstMarksTimeout);
    while (samples.back().green < kGreenForAPicture &&
           std::chrono::steady_clock::now() - started < kLongestRun) {
        std::this_thread::sleep_for(kSamplePause);
        shot = app_->screenshot();
        samples.push_back(Take(shot));
    }

    int growths = 0;
    int countChanges = 0;
    int mostAqua = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Green marks stay, but the moving marker hides those it crosses.
        EXPECT_GE(samples[i].green, samples[i - 1].green - kMostAqua) << "green marks stay";
        growths += samples[i].green > samples[i - 1].green;
        countChanges += samples[i].pointCount != samples[i - 1].pointCount;
        mostAqua = std::max(mostAqua, samples[i].aqua);
    }
    EXPECT_GE(growths, kLeastGrowths) << "over " << samples.size() << " screenshots";
    EXPECT_GE(countChanges, kLeastGrowths) << '"' << kPoints << "\" counts the marks";
    EXPECT_LE(mostAqua, kMostAqua) << "the moving marker leaves no aqua trail";

    // The typed interval took: the field no longer shows its "10".
    EXPECT_NE(shot.copy(kTimerEdit), atLoad_.copy(kTimerEdit));

    app_->click(kEnoughButton.center());
    const QImage stopped = WaitForStill(*app_, ClientArea(*app_), 200ms);
    // That nothing moves any more can only be seen by watching for a while.
    std::this_thread::sleep_for(kStillTime);
    const QImage later = app_->screenshot();
    const QImage area = DrawingAreaOf(later);
    SaveArtifact(later, "fern");
    SaveArtifact(area, "fern-area");
    EXPECT_EQ(later, stopped) << "nothing moves after Enough";
    EXPECT_EQ(CountOfColour(area, kAqua), 0) << "Enough turns the moving marker green";

    const FernStatistics fern = GreenStatistics(area);
    SCOPED_TRACE(::testing::Message() << fern);
    EXPECT_GE(fern.shareInside, kLeastShareInside);
    EXPECT_GE(fern.meanX, kLeastMeanX);
    EXPECT_LE(fern.meanX, kMostMeanX);
    EXPECT_GE(fern.meanY, kLeastMeanY);
    EXPECT_LE(fern.meanY, kMostMeanY);
    for (double share : fern.thirds)
        EXPECT_GE(share, kLeastShareOfAThird);
    std::cout << "after " << samples.size() << " screenshots: " << fern << '\n';
}

TEST_P(AutoModeE2ETest, ClosingTheWindowDuringARunExitsWithZero)
{
    startAutoModeAtOneMillisecond();
    // "Кол-во точек" shows a count once the first trajectory has ended.
    const QImage noCount = atLoad_.copy(kPointCountEdit);
    app_->waitForScreenshot(
        std::string("a count in \"") + kPoints + '"',
        [&](const QImage& shot) { return shot.copy(kPointCountEdit) != noCount; },
        kFirstMarksTimeout);
    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, AutoModeE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
