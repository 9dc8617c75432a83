// SPDX-License-Identifier: MIT
// Ten million ticks of automatic mode: the counters cross 2^31 - 1 and wrap as
// the model says, and the resident memory stays flat once the run is under way.
//
// Under AddressSanitizer freed memory waits in a quarantine before it is
// reused, and every distinct allocation stack is kept, so churn would look
// like growth; ctest runs this test with the quarantine off and allocation
// stacks of two frames. ZORVI1_LONG_RUN_TICKS chooses another length.

#include "MainWindowFixture.h"
#include "ProgramModel.h"
#include "TimerAccess.h"

#include "platform/core/Random.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr long kDefaultTicks = 10'000'000;
constexpr long kSettledAfter = 100'000;
constexpr long kTicksBetweenProcessing = 8;
constexpr long kTicksBetweenTextChecks = 4096;
constexpr long kTicksBetweenSamples = 1'000'000;
constexpr long kAllowedGrowthKiB = 1024;
constexpr std::uint32_t kSeed = 7;

// Where the counters start, as fractions of the run's length L. First half:
// one trajectory whose position starts L/5 below the top of the range, wraps,
// and meets its length, a negative number, after 2L/5 ticks; there it ends and
// the count, started at the top, wraps; the moves wrap after L/10 ticks.
// Second half: trajectories of three ticks, the count started L/10 below the
// top, so that it wraps after 3L/10 ticks.
constexpr long kStepBeforeWrapPart = 5;
constexpr long kLongLengthPart = 5;
constexpr long kMovesBeforeWrapPart = 10;
constexpr std::int32_t kShortLength = 3;
constexpr long kMarksBeforeWrapPart = 10;

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(std::strlen("VmRSS:")));
    }
    return -1;
}

class LongRunTest : public MainWindowFixture {
protected:
    // Starts a run by clicks, then moves the counters where the test wants them.
    void startRun(ProgramModel& model, std::int32_t length, const ProgramModel::Counters& counters)
    {
        TForm1& f = form();
        const QString lengthText = QString::number(length);
        const QString intervalText = QStringLiteral("100000000");  // only the test's ticks come
        f.iter_edit->setText(lengthText);
        f.Edit2->setText(intervalText);
        model.TypeIterText(lengthText);
        model.TypeIntervalText(intervalText);
        model.ClickEnough();
        click(f.Button2);
        model.ClickAuto();
        click(f.autobutton);
        ASSERT_EQ(state(), ButtonState::Auto);
        model.SetCounters(counters);
        FernState.move_count = counters.move_count;
        FernState.iter_count = counters.iter_count;
        FernState.auto_step = counters.auto_step;
        FernState.point_count = counters.point_count;
    }
};

TEST_F(LongRunTest, TenMillionTicksWrapTheCountersAndKeepMemoryFlat)
{
    const long ticks = EnvironmentNumber("ZORVI1_LONG_RUN_TICKS", kDefaultTicks);
    ASSERT_GE(ticks, 2 * kSettledAfter);
    const long secondPartFrom = ticks / 2;
    const auto offset = [](std::int32_t from, long by) { return static_cast<std::int32_t>(from + by); };
    const std::int32_t longLength = offset(kMin, ticks / kLongLengthPart);
    const platform::ProgramRandom seeded(kSeed);
    TForm1& f = form();
    ProgramModel model;

    startRun(model, longLength,
             {offset(kMax, -ticks / kMovesBeforeWrapPart), longLength, offset(kMax, -ticks / kStepBeforeWrapPart), kMax});
    bool wrapped[3] = {};  // auto_step, move_count, point_count
    int marksWrapped = 0;
    long settledKiB = -1;
    long peakKiB = 0;

    for (long tick = 0; tick < ticks; ++tick) {
        if (tick == secondPartFrom) {
            const ProgramModel::Counters before = model.counters();
            startRun(model, kShortLength,
                     {before.move_count, kShortLength, 1, offset(kMax, -ticks / kMarksBeforeWrapPart)});
        }
        const ProgramModel::Counters before = model.counters();
        model.Tick();
        platform::TimerAccess::Tick(*f.Timer1);
        const ProgramModel::Counters& expected = model.counters();
        const ProgramModel::Counters seen{FernState.move_count, FernState.iter_count, FernState.auto_step,
                                          FernState.point_count};
        ASSERT_EQ(seen, expected) << "tick " << tick << ": move_count " << seen.move_count << ", iter_count "
                                  << seen.iter_count << ", auto_step " << seen.auto_step << ", point_count "
                                  << seen.point_count;
        wrapped[0] |= before.auto_step == kMax && expected.auto_step == kMin;
        wrapped[1] |= before.move_count == kMax && expected.move_count == kMin;
        if (before.point_count == kMax && expected.point_count == kMin) {
            wrapped[2] = true;
            ++marksWrapped;
            ASSERT_EQ(f.Edit1->text(), QStringLiteral("-2147483648")) << "tick " << tick;
        }
        if (tick % kTicksBetweenTextChecks == 0) {
            ASSERT_EQ(f.Edit1->text(), model.pointCountText()) << "tick " << tick;
            ASSERT_EQ(state(), ButtonState::Auto) << "tick " << tick;
        }
        if (tick % kTicksBetweenProcessing == 0)
            QCoreApplication::processEvents();
        if (tick + 1 == kSettledAfter)
            settledKiB = ResidentKiB();
        if ((tick + 1) % kTicksBetweenSamples == 0) {
            const long now = ResidentKiB();
            peakKiB = std::max(peakKiB, now);
            std::printf("tick %ld: VmRSS %ld KiB\n", tick + 1, now);
            std::fflush(stdout);
        }
    }
    QCoreApplication::processEvents();
    const long finalKiB = ResidentKiB();

    EXPECT_EQ(f.Edit1->text(), model.pointCountText());
    EXPECT_TRUE(wrapped[0]) << "auto_step never went from 2^31 - 1 to -2^31";
    EXPECT_TRUE(wrapped[1]) << "move_count never went from 2^31 - 1 to -2^31";
    EXPECT_TRUE(wrapped[2]) << "point_count never went from 2^31 - 1 to -2^31";
    EXPECT_EQ(marksWrapped, 2) << "the count wraps once in either half";

    std::printf("VmRSS after %ld ticks %ld KiB, after %ld ticks %ld KiB (peak of the samples %ld KiB)\n",
                kSettledAfter, settledKiB, ticks, finalKiB, peakKiB);
    ASSERT_GT(settledKiB, 0);
    EXPECT_LE(finalKiB - settledKiB, kAllowedGrowthKiB);
    EXPECT_LE(peakKiB - settledKiB, kAllowedGrowthKiB);
}

}  // namespace
