// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"
#include "PaintRecorder.h"
#include "RefusedTimers.h"
#include "TimerAccess.h"

#include "fern/PlaneMapping.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/core/Random.h"
#include "platform/look/RgbColor.h"
#include "plot/Markers.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>

#include <optional>
#include <set>

namespace {

using platform::TColor;

// A long interval, so that only the test's own ticks come.
const QString kNoRealTicks = QStringLiteral("100000000");

// The tests type a length and an interval, press the auto button through startRun and then drive
// the walk by hand with tick(), so a tick's effect can be read as soon as the call returns. Some
// tests use an interval of 1 instead and let the event loop deliver real ticks. Progress is read
// from the shared FernState, results from the raster and Edit1; Button2 ends a run and Button4
// clears the picture.
class AutoModeTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The optional is empty until here, which is what delays the generator's construction past
        // the base set-up. The fixed seed keeps the walks repeatable.
        random_.emplace(4242);
    }

    // Leaves the form in the Auto state with no tick taken by hand yet. A failing ASSERT_EQ
    // returns from this helper alone, so the calling test would still go on.
    void startRun(const QString& length, const QString& interval = kNoRealTicks)
    {
        form().iter_edit->setText(length);
        form().Edit2->setText(interval);
        click(form().autobutton);
        ASSERT_EQ(state(), ButtonState::Auto);
    }

    // Runs one tick synchronously, without the event loop. It does not bypass the timer's own
    // state: tests call it with the timer stopped or unarmed and expect auto_step to stay as it
    // was.
    void tick() { platform::TimerAccess::Tick(*form().Timer1); }

    // Reads the point as it is now, so a test that needs the position a tick moves away from must
    // call this before the tick.
    PixelPosition centre() { return PlaneToPixel(FernState.pt_x, FernState.pt_y); }
    TColor centreColour()
    {
        const PixelPosition at = centre();
        return pixel(at.column, at.row);
    }

    // QImage::copy() makes a deep copy, so later ticks cannot alter the snapshot.
    QImage raster() { return form().Image1->Picture().copy(); }

    // Start points land inside the window, but markers may reach past its edge.
    bool inside(const std::pair<int, int>& p) { return p.first >= 0 && p.first < kDesignedAreaSide && p.second >= 0 && p.second < kDesignedAreaSide; }

    // Seeded once the window is up, since its activation reseeds from the clock.
    std::optional<platform::ProgramRandom> random_;
};

// A length n of 2 or more means one start tick and n - 1 map ticks, the last of which leaves a
// mark. With length 15, 45 ticks make three whole trajectories.
struct TrajectoryCase {
    const char* length;
    int ticks;
    // Zero also tells the checks that no trajectory ended: Edit1 must keep its old text and the
    // centre must show the moving marker.
    int expectedMarks;
    // This covers the last trajectory alone, since a start tick sets move_count back to 0: 14
    // after three trajectories of length 15, not 42.
    int expectedMoveCountAtEnd;
};

TEST_F(AutoModeTest, TrajectoriesTakeNTicksAndApplyNMinusOneMaps)
{
    const TrajectoryCase cases[] = {
        {"15", 45, 3, 14},
        {"2", 10, 5, 1},
        // At most one start point, then the marker walks on for good.
        {"1", 40, 0, 39},
        {"0", 40, 0, 39},
        {"-5", 40, 0, 39},
    };
    for (const TrajectoryCase& row : cases) {
        SCOPED_TRACE(row.length);
        form().Edit1->setText(QStringLiteral("old"));
        startRun(QString::fromLatin1(row.length));
        int starts = 0;
        int maps = 0;
        for (int t = 0; t < row.ticks; ++t) {
            const int movesBefore = FernState.move_count;
            // Has to be read before the tick, which moves auto_step on. A value of 1 means that
            // the coming tick picks a start point.
            const bool startTick = FernState.auto_step == 1;
            tick();
            starts += startTick;
            // Counts a tick that is not a start and raises move_count by exactly one, so a skipped
            // or doubled map would make the total fall short.
            maps += !startTick && FernState.move_count == movesBefore + 1;
        }
        EXPECT_EQ(FernState.point_count, row.expectedMarks);
        // For length 15 this is 45 - 3 = 42 maps; for the lengths that never end it is 40 - 1 =
        // 39.
        EXPECT_EQ(maps, row.ticks - starts);
        EXPECT_EQ(FernState.move_count, row.expectedMoveCountAtEnd);
        EXPECT_EQ(form().Edit1->text(),
                  row.expectedMarks == 0 ? QStringLiteral("old") : QString::number(row.expectedMarks));
        // The tick counts of these rows are whole multiples of the length, so the last tick was an
        // end tick: the next one is a start, and the current point carries its green mark.
        if (row.expectedMarks > 0) {
            EXPECT_EQ(FernState.auto_step, 1);
            EXPECT_EQ(centreColour(), platform::clGreen);
        } else {
            EXPECT_EQ(starts, 1);
            EXPECT_EQ(centreColour(), platform::clAqua);
        }
        // The run has to be ended before the next row can start its own, and the clear removes
        // this row's marks from the picture.
        click(form().Button2);
        click(form().Button4);
    }
}

// Length 3 gives exactly one tick of each kind: start, plain step and end. The second round
// repeats the checks on a raster that already holds marks.
TEST_F(AutoModeTest, SixTicksOfLengthThreeWithStartPointsShown)
{
    TForm1& f = form();
    f.show_beg->setChecked(true);
    f.Edit1->setText(QStringLiteral("old"));
    startRun(QStringLiteral("3"));

    for (int trajectory = 1; trajectory <= 2; ++trajectory) {
        SCOPED_TRACE(trajectory);
        tick();  // start: yellow at S
        // The marker's pixels must be collected now, because the next tick overwrites pt_x and
        // pt_y. The set may hold positions outside the raster, hence the inside() checks before
        // each pixel read.
        const auto s = markerPixels(FernState.pt_x, FernState.pt_y);
        EXPECT_EQ(FernState.move_count, 0);
        EXPECT_EQ(FernState.auto_step, 2);
        EXPECT_EQ(centreColour(), platform::clYellow);
        // Taken before the aqua marker is drawn, so it holds what lies under P1, including any
        // yellow of S that the two blocks share. The end tick must bring back these pixels.
        const QImage underP1 = raster();

        tick();  // step: aqua at P1, nothing restored, S stays
        const auto p1 = markerPixels(FernState.pt_x, FernState.pt_y);
        for (const auto& p : s) {
            // Pixels shared by both blocks are left out, since the later aqua marker covers them.
            if (inside(p) && !p1.count(p)) {
                EXPECT_EQ(pixel(p.first, p.second), platform::clYellow);
            }
        }
        for (const auto& p : p1) {
            if (inside(p)) {
                EXPECT_EQ(pixel(p.first, p.second), platform::clAqua);
            }
        }
        // The text changes on end ticks, so in the second trajectory it still shows the first
        // one's count here.
        EXPECT_EQ(f.Edit1->text(), trajectory == 1 ? QStringLiteral("old") : QStringLiteral("1"));

        tick();  // end: P1's block restored, green at P2
        const auto p2 = markerPixels(FernState.pt_x, FernState.pt_y);
        for (const auto& p : p1) {
            if (inside(p) && !p2.count(p)) {
                // The snapshot stores Qt's RGB order, while pixel() yields a TColor with red in
                // the lowest byte, so one side must be converted.
                EXPECT_EQ(pixel(p.first, p.second), platform::FromRgb(underP1.pixel(p.first, p.second)));
            }
        }
        for (const auto& p : p2) {
            if (inside(p)) {
                EXPECT_EQ(pixel(p.first, p.second), platform::clGreen);
            }
        }
        EXPECT_EQ(FernState.auto_step, 1);
        EXPECT_EQ(FernState.move_count, 2);
        EXPECT_EQ(f.Edit1->text(), QString::number(trajectory));
    }
}

// Checks the whole raster after 300 ticks: besides the marker's present block, every pixel must
// show the band or the black background again. A block saved or restored wrongly at an earlier
// step would remain as a stray pixel.
TEST_F(AutoModeTest, TheMovingMarkerLeavesNoTrailAndPutsBackWhatItCrosses)
{
    // A green band across the middle, which the walk crosses again and again.
    platform::TCanvas& canvas = form().Image1->Canvas();
    for (int column = 230; column < 270; ++column) {
        for (int row = 0; row < kDesignedAreaSide; ++row) {
            canvas.SetPixel(column, row, platform::clGreen);
        }
    }
    // The length is above the 300 ticks that follow, so no trajectory ends and no green mark is
    // left outside the band.
    startRun(QStringLiteral("400"));
    for (int t = 0; t < 300; ++t) {
        tick();
    }
    const auto current = markerPixels(FernState.pt_x, FernState.pt_y);
    for (int row = 0; row < kDesignedAreaSide; ++row) {
        for (int column = 0; column < kDesignedAreaSide; ++column) {
            // The marker is tested first because it may be standing on the band.
            const TColor expected = current.count({column, row}) ? platform::clAqua
                                    : column >= 230 && column < 270 ? platform::clGreen
                                                                    : platform::clBlack;
            ASSERT_EQ(pixel(column, row), expected) << column << "," << row;
        }
    }
}

// With length 2, odd ticks are starts and even ticks are ends. The box changes between an end and
// the next start, so ticks 1, 3 and 5 must follow its unchecked, checked and unchecked states.
TEST_F(AutoModeTest, ShowStartPointsIsReadAtEveryStartTick)
{
    TForm1& f = form();
    startRun(QStringLiteral("2"));
    tick();
    // With the box unchecked the start tick draws nothing, so the background shows at the point.
    EXPECT_EQ(centreColour(), platform::clBlack);
    tick();
    f.show_beg->setChecked(true);
    tick();
    EXPECT_EQ(centreColour(), platform::clYellow);
    tick();
    f.show_beg->setChecked(false);
    tick();
    EXPECT_EQ(centreColour(), platform::clBlack);
}

TEST_F(AutoModeTest, EnoughPaintsTheCurrentPointGreenWhereverTheRunStands)
{
    struct Case {
        const char* name;
        // With length 15, 1 stops after the start, 5 after four maps, and 15 after the end tick
        // that has already drawn green.
        int ticks;
        bool showStart;
    };
    const Case cases[] = {
        {"right after a start tick, start point shown", 1, true},
        {"right after a start tick, start point not shown", 1, false},
        {"in mid-trajectory", 5, false},
        {"right after an end tick", 15, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Clearing before each row keeps an earlier row's green marks from satisfying the pixel
        // checks below.
        click(form().Button4);
        form().show_beg->setChecked(row.showStart);
        startRun(QStringLiteral("15"));
        for (int t = 0; t < row.ticks; ++t) {
            tick();
        }
        // A copy by value, so it keeps the counters from before the click while FernState itself
        // may change.
        const TFernState before = FernState;
        const QString edit1 = form().Edit1->text();
        click(form().Button2);
        EXPECT_EQ(state(), ButtonState::Idle);
        for (const auto& p : markerPixels(FernState.pt_x, FernState.pt_y)) {
            if (inside(p)) {
                EXPECT_EQ(pixel(p.first, p.second), platform::clGreen);
            }
        }
        // Enough draws in the colour of a mark but is not an end tick: it must neither advance the
        // walk nor count the point.
        EXPECT_EQ(FernState.auto_step, before.auto_step);
        EXPECT_EQ(FernState.move_count, before.move_count);
        EXPECT_EQ(FernState.point_count, before.point_count);
        EXPECT_EQ(form().Edit1->text(), edit1);
        tick();  // the timer is off: nothing happens
        EXPECT_EQ(FernState.auto_step, before.auto_step);
    }
}

// Starting a run resets point_count but not the text in Edit1. Six ticks of length 2 make three
// marks, and the 3 stays visible through the second run's start tick until its first end tick
// writes 1.
TEST_F(AutoModeTest, ASecondRunKeepsTheCountShownUntilItsFirstMark)
{
    startRun(QStringLiteral("2"));
    for (int t = 0; t < 6; ++t) {
        tick();
    }
    EXPECT_EQ(form().Edit1->text(), QStringLiteral("3"));
    click(form().Button2);
    startRun(QStringLiteral("2"));
    EXPECT_EQ(FernState.point_count, 0);
    tick();
    EXPECT_EQ(form().Edit1->text(), QStringLiteral("3"));
    tick();
    EXPECT_EQ(form().Edit1->text(), QStringLiteral("1"));
}

// Clearing during a run blackens the picture but leaves saved_block alone, so the next tick still
// restores the old block over the cleared area. Filling saved_block with yellow makes that
// restored block recognisable.
TEST_F(AutoModeTest, ClearDuringARunBringsBackTheBlockSavedBeforeIt)
{
    startRun(QStringLiteral("100"));
    // After the start and one map the marker is on the raster, and saved_block is what the next
    // tick will put back.
    tick();
    tick();
    const PixelPosition at = centre();
    // Put something under the marker's block, as an earlier mark would be.
    FernState.saved_block.fill(platform::clYellow);
    click(form().Button4);
    EXPECT_EQ(pixel(at.column, at.row), platform::clBlack);
    tick();
    EXPECT_EQ(state(), ButtonState::Auto);
    // At least one yellow pixel is enough, not all 25 of the 5 by 5 block: the new marker may
    // cover part of it, and the raster's edge may cut it off.
    int yellow = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const int column = at.column + dx;
            const int row = at.row + dy;
            if (column >= 0 && column < kDesignedAreaSide && row >= 0 && row < kDesignedAreaSide &&
                pixel(column, row) == platform::clYellow) {
                ++yellow;
            }
        }
    }
    EXPECT_GT(yellow, 0);
}

// Enabled and armed are separate facts here: the form is in the Auto state with an enabled timer,
// yet no tick is pending, and one triggered by hand has no effect either.
TEST_F(AutoModeTest, IntervalZeroCountsAsRunningButNeverTicks)
{
    startRun(QStringLiteral("15"), QStringLiteral("0"));
    EXPECT_TRUE(form().Timer1->Enabled());
    EXPECT_FALSE(form().Timer1->IsArmed());
    tick();
    // That no tick comes can only be seen by letting the loop run a while.
    QTest::qWait(30);
    EXPECT_EQ(FernState.auto_step, 1);
    click(form().Button2);
    EXPECT_EQ(state(), ButtonState::Idle);
    // No tick has moved the point, so Enough marks the position it had when the run began.
    EXPECT_EQ(pixel(250, 499), platform::clGreen);
}

TEST_F(AutoModeTest, ANegativeIntervalIsAHugeUnsignedOne)
{
    startRun(QStringLiteral("15"), QStringLiteral("-1"));
    EXPECT_EQ(form().Timer1->Interval(), 0xFFFFFFFFu);
    // The bound leaves 65535 ms for the time that passes between arming the timer and this
    // reading.
    EXPECT_GT(platform::TimerAccess::RemainingMilliseconds(*form().Timer1), 0xFFFF0000u);
    click(form().Button2);
    // Above 2^31 - 1 the interval stays the huge one it is, not a short one.
    startRun(QStringLiteral("15"), QStringLiteral("$80000005"));
    EXPECT_EQ(form().Timer1->Interval(), 0x80000005u);
    EXPECT_GT(platform::TimerAccess::RemainingMilliseconds(*form().Timer1), 0x80000000u);
}

// The button's work stops at the first text that fails to convert, and what was done before that
// stays done. A bad length changes neither state nor counters; a bad interval is met after the
// length is stored and the count is reset, which leaves the AutoFailed state.
TEST_F(AutoModeTest, BadTextsRaiseTheConversionErrorAndLeaveTheListedState)
{
    TForm1& f = form();
    const QString caption = platform::Title();

    f.iter_edit->setText(QStringLiteral("abc"));
    auto box = clickExpectingErrorBox(f.autobutton);
    EXPECT_EQ(box.title, caption);
    EXPECT_EQ(box.text, QStringLiteral("'abc' is not a valid integer value."));
    EXPECT_EQ(state(), ButtonState::Idle);
    EXPECT_EQ(FernState.auto_step, 1);

    f.iter_edit->setText(QStringLiteral("7"));
    f.Edit2->setText(QStringLiteral("ten"));
    // A value other than 0 is needed for the reset checked below to be visible.
    FernState.point_count = 5;
    box = clickExpectingErrorBox(f.autobutton);
    EXPECT_EQ(box.text, QStringLiteral("'ten' is not a valid integer value."));
    EXPECT_EQ(state(), ButtonState::AutoFailed);
    // The length was converted and stored before the interval failed, so 7 stays in place.
    EXPECT_EQ(FernState.iter_count, 7);
    EXPECT_EQ(FernState.point_count, 0);
    EXPECT_EQ(f.Timer1->Interval(), 1u);

    // The leading space must appear in the message, which quotes the text as typed. The bad length
    // also leaves the 7 from the previous attempt untouched.
    f.iter_edit->setText(QStringLiteral(" 1x"));
    box = clickExpectingErrorBox(f.autobutton);
    EXPECT_EQ(box.text, QStringLiteral("' 1x' is not a valid integer value."));
    EXPECT_EQ(state(), ButtonState::AutoFailed);
    EXPECT_EQ(FernState.iter_count, 7);

    // A valid run afterwards.
    startRun(QStringLiteral("2"));
    tick();
    tick();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("1"));
}

// The refusal surfaces after the form has already switched to Auto, so the run counts as started
// although its timer is not armed. Button2 must still lead back to Idle.
TEST_F(AutoModeTest, ARefusedTimerRaisesTheResourceError)
{
    // A short interval, so that a timer armed in spite of the refusal would tick well within the
    // wait below.
    form().Edit2->setText(QStringLiteral("1"));
    // Lives to the end of the test, so the refusal also covers the wait and the final click.
    const RefusedTimers refused;
    const auto box = clickExpectingErrorBox(form().autobutton);
    EXPECT_EQ(box.text, QStringLiteral("Not enough timers available."));
    EXPECT_EQ(state(), ButtonState::Auto);
    EXPECT_FALSE(form().Timer1->IsArmed());
    tick();
    // That no tick comes can only be seen by letting the loop run a while.
    QTest::qWait(20);
    EXPECT_EQ(FernState.auto_step, 1);
    click(form().Button2);
    EXPECT_EQ(state(), ButtonState::Idle);
}

TEST_F(AutoModeTest, CountersWrapAroundTheThirtyTwoBitRange)
{
    // A length below 2 never reaches an end tick, so the tick after the counters are set is sure
    // to be a plain map.
    startRun(QStringLiteral("-5"));
    tick();
    // The limits are set directly, since ticking up to them would take over two thousand million
    // ticks. One more step must give INT32_MIN.
    FernState.auto_step = INT32_MAX;
    FernState.move_count = INT32_MAX;
    tick();
    EXPECT_EQ(FernState.auto_step, INT32_MIN);
    EXPECT_EQ(FernState.move_count, INT32_MIN);
    click(form().Button2);

    startRun(QStringLiteral("2"));
    // Set after startRun, which zeroes the count. The start tick leaves it alone and the end tick
    // adds the one that wraps it.
    FernState.point_count = INT32_MAX;
    tick();
    tick();
    EXPECT_EQ(FernState.point_count, INT32_MIN);
    EXPECT_EQ(form().Edit1->text(), QStringLiteral("-2147483648"));
}

// A screen frame, and how long a test waits for one before it fails.
constexpr int kFrameMs = 17;
constexpr int kPaintPatienceMs = 2000;

// The square runs from the centre minus the radius to the centre plus the radius, both included,
// hence the + 1: a radius of 2 would give 5 by 5. It is not clipped, so a caller that needs an
// exact match must intersect it with the raster.
QRegion BlockAround(const PixelPosition& at)
{
    return QRegion(at.column - kBlockRadius, at.row - kBlockRadius, 2 * kBlockRadius + 1,
                   2 * kBlockRadius + 1);
}

TEST_F(AutoModeTest, ATickRepaintsOnlyTheBlocksItTouched)
{
    startRun(QStringLiteral("50"));
    tick();
    tick();
    // The paint of the start goes out before recording begins.
    QTest::qWait(2 * kFrameMs);
    for (int t = 0; t < 20; ++t) {
        SCOPED_TRACE(t);
        // The tick restores the block here and draws a new one at the next position, so both
        // belong to the allowed region.
        const PixelPosition from = centre();
        // A new recorder per tick keeps the previous tick's paint out of this one's region.
        PaintRecorder recorder(form().Image1);
        tick();
        const PixelPosition to = centre();
        ASSERT_TRUE(recorder.waitForPaint(kPaintPatienceMs)) << "no repaint after a tick";
        const QRegion allowed = BlockAround(from) + BlockAround(to);
        // Tests for a subset, not equality, because blocks at the raster's edge are painted only
        // in part.
        EXPECT_TRUE((recorder.painted - allowed).isEmpty())
            << "painted " << recorder.painted.boundingRect().x() << "," << recorder.painted.boundingRect().y() << " "
            << recorder.painted.boundingRect().width() << "x" << recorder.painted.boundingRect().height()
            << " rects " << recorder.painted.rectCount() << " from " << from.column << "," << from.row
            << " to " << to.column << "," << to.row;
    }
}

// Ticks come faster than the screen shows frames. The first tick after a
// quiet frame is shown as it returns; what later ticks change is held and
// shown together, at most once a frame, and no later than a frame and a
// timer interval after the last of them.
TEST_F(AutoModeTest, TicksWithinAFrameArePaintedTogetherAsTheirBlocks)
{
    startRun(QStringLiteral("50"));
    {
        PaintRecorder start(form().Image1);
        tick();
        tick();
        ASSERT_TRUE(start.waitForPaint(kPaintPatienceMs)) << "no paint of the start";
    }
    // A quiet frame and more: QTest::qWait lets timers run late.
    QTest::qWait(2 * kFrameMs);
    PaintRecorder recorder(form().Image1);
    QRegion first = BlockAround(centre());
    tick();
    first += BlockAround(centre());
    EXPECT_EQ(recorder.times.size(), 1u) << "the first tick after a quiet frame is shown as it returns";
    // Equality is asked for here, so the expected blocks are clipped to the raster first.
    EXPECT_EQ(recorder.painted, first & form().Image1->Picture().rect());

    recorder.clear();
    QRegion touched;
    for (int t = 0; t < 8; ++t) {
        // Taken both before and after each tick, so the region holds every block that was restored
        // as well as every one that was drawn.
        touched += BlockAround(centre());
        tick();
        touched += BlockAround(centre());
    }
    touched &= form().Image1->Picture().rect();
    QElapsedTimer sinceTicks;
    sinceTicks.start();
    // Runs the event loop in slices of at most 1 ms until the held changes are painted. On a
    // timeout the comparison after the loop reports the difference.
    while (recorder.painted != touched && sinceTicks.elapsed() < kPaintPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    EXPECT_EQ(recorder.painted, touched) << "the union of the blocks, nothing else";
    // The ticks run in far less than a frame, so one paint shows them all,
    // unless the machine stalled them; paints stay a frame apart either way.
    ASSERT_FALSE(recorder.times.empty());
    // Starts at 1 because a gap needs two paints. One millisecond is allowed off the frame for
    // rounding to whole milliseconds.
    for (std::size_t i = 1; i < recorder.times.size(); ++i)
        EXPECT_GE(recorder.times[i] - recorder.times[i - 1], kFrameMs - 1) << "paint " << i;
    // That nothing more is painted can only be seen by waiting out a frame.
    const std::size_t paints = recorder.times.size();
    QTest::qWait(2 * kFrameMs + 10);
    EXPECT_EQ(recorder.times.size(), paints) << "nothing more to paint";
}

TEST_F(AutoModeTest, RealTicksRepaintAtMostOncePerFrame)
{
    startRun(QStringLiteral("15"), QStringLiteral("1"));
    PaintRecorder recorder(form().Image1);
    QElapsedTimer clock;
    clock.start();
    // Ten paints a frame apart take about 9 * 17 = 153 ms, far below the limit, which is there to
    // end the loop if painting stops.
    while (recorder.times.size() < 10 && clock.elapsed() < kPaintPatienceMs)
        QTest::qWait(5);
    // Enough's own paint comes at once, whenever the last one was.
    const std::vector<qint64> times = recorder.times;
    click(form().Button2);
    ASSERT_GE(times.size(), 10u) << "ten repaints during a 1 ms run";
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], kFrameMs - 1) << "paint " << i;
}

// Enough's green marker is not held back for the next frame.
TEST_F(AutoModeTest, EnoughShowsItsMarkerAtOnce)
{
    startRun(QStringLiteral("50"), QStringLiteral("1"));
    PaintRecorder during(form().Image1);
    ASSERT_TRUE(during.waitForPaint(kPaintPatienceMs)) << "no repaint during the run";
    // Created just before the click, so it does not hold the paints already made during the run.
    PaintRecorder afterwards(form().Image1);
    click(form().Button2);
    // The marker may reach past the raster's edge.
    const QRegion marker = BlockAround(centre()) & form().Image1->Picture().rect();
    // Passes through the event loop without waiting, so a paint held back for a whole frame would
    // normally come too late to be seen.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // The marker must lie within what was painted; more may be painted, such as blocks left over
    // from the last ticks.
    EXPECT_TRUE((marker - afterwards.painted).isEmpty())
        << "the green marker is painted in the event loop's next passes";
}

TEST_F(AutoModeTest, RealTicksRunTrajectoriesAndEnoughStopsThemAtOnce)
{
    startRun(QStringLiteral("2"), QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    // Five marks of length 2 need ten ticks. The ten-second limit keeps a timer that never fires
    // from hanging the test.
    while (FernState.point_count < 5 && clock.elapsed() < 10000) {
        QTest::qWait(5);
    }
    // Several ticks can pass within one wait, so the count may already be above five when the loop
    // ends.
    EXPECT_GE(FernState.point_count, 5);
    click(form().Button2);
    const TFernState stopped = FernState;
    // That no tick comes after Enough can only be seen by waiting.
    QTest::qWait(50);
    EXPECT_EQ(FernState.auto_step, stopped.auto_step);
    EXPECT_EQ(FernState.move_count, stopped.move_count);
    EXPECT_EQ(FernState.point_count, stopped.point_count);
}

}  // namespace
