// SPDX-License-Identifier: MIT
#include "ImageAccess.h"
#include "PaintRecorder.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/controls/Image.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using platform::TColor;
using platform::DispatchPace;
using platform::ImageAccess;
using platform::TImage;
using namespace std::chrono_literals;

namespace {

// Checks which screen pixels are repainted after writes to a drawing area, and when. The fixture
// shows a window, attaches a recorder to the area, lets the first paints die down and clears the
// record, so a test begins at zero events. A test then writes pixels, either directly, where the
// paint comes with the event loop, or through platform::Dispatch, where it may come before the
// call returns. Counts are therefore read before anything runs the event loop, and regions after
// it. The last test skips the fixture and compares rendered pixels with the raster.
constexpr TColor kAqua = platform::clAqua;
// Longer than the longest wait a paced case allows (22 ms), so a held repaint falls inside one
// quiet period instead of after it.
constexpr int kSettleMs = 50;
// Bounds each waiting loop. Running out raises no failure here; the loop just ends and the test's
// own expectations judge what was recorded.
constexpr int kPatienceMs = 2000;

// The rectangles of a QRegion do not overlap, so the sum counts no pixel twice: two separate 5 x 5
// blocks give 50.
int Area(const QRegion& region)
{
    int area = 0;
    for (const QRect& rect : region)
        area += rect.width() * rect.height();
    return area;
}

// A shown window holding a 500 x 500 drawing area whose raster exists and has
// been painted once.
class RepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(520, 520);
        image_ = new TImage(window_.get());
        image_->setGeometry(8, 8, 500, 500);
        image_->Canvas();
        // Attached before the window is shown, so that settle() can see the first paints come and
        // end.
        recorder_ = std::make_unique<PaintRecorder>(image_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settle();
        // Without this the paints of showing the window would count as the test's own, and checks
        // for zero events would fail.
        recorder_->clear();
    }

    // Lets the event loop run until nothing is painted for a while.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        // No event count is -1, so the loop waits at least once. With no paint it ends after one
        // 50 ms round; a paint during a round costs another.
        int seen = -1;
        while (seen != recorder_->events() && clock.elapsed() < kPatienceMs) {
            seen = recorder_->events();
            QTest::qWait(kSettleMs);
        }
    }

    // Waits for the repaints the writes asked for.
    QRegion repainted()
    {
        QElapsedTimer clock;
        clock.start();
        while (recorder_->events() == 0 && clock.elapsed() < kPatienceMs)
            QTest::qWait(5);
        // The first paint may not be the last. Waiting for quiet also records a later, unwanted
        // one, which the callers' region checks would otherwise miss.
        settle();
        return recorder_->painted;
    }

    // The 21 pixels of a 5 x 5 block without its corners, written from the
    // centre outwards as a marker is.
    void marker(int cx, int cy, TColor color)
    {
        // A ring takes just the pixels at its own distance, so none is written twice: 1 + 8 + 16,
        // less the 4 corners, makes 21 separate writes.
        for (int ring = 0; ring <= 2; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if ((std::abs(dx) == ring || std::abs(dy) == ring) &&
                        !(std::abs(dx) == 2 && std::abs(dy) == 2))
                        image_->Canvas().SetPixel(cx + dx, cy + dy, color);
    }

    std::unique_ptr<QWidget> window_;
    // Owned by the window as its child. The recorder is declared after the window and so is
    // destroyed first, while the image still exists.
    TImage* image_ = nullptr;
    std::unique_ptr<PaintRecorder> recorder_;
};

TEST_F(RepaintTest, AMarkerRepaintsOnlyItsBlock)
{
    marker(100, 120, kAqua);
    const QRegion painted = repainted();
    // Needed because an empty region less the block is empty too, and the next check would pass
    // with nothing painted.
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_TRUE((painted - QRect(98, 118, 5, 5)).isEmpty()) << painted.boundingRect().width();
}

TEST_F(RepaintTest, NothingIsRepaintedUntilTheHandlerReturns)
{
    marker(100, 120, kAqua);
    // No event loop has run since the writes, so a paint counted here would have been made inside
    // SetPixel.
    EXPECT_EQ(recorder_->events(), 0);
    EXPECT_FALSE(repainted().isEmpty());
}

TEST_F(RepaintTest, TwoMarkersRepaintWithinTheirTwoBlocks)
{
    // A marker reaches two pixels each way, so centre 50 starts at 48. One rectangle around both
    // blocks would be 355 x 255 and would fail the last check.
    const QRegion blocks = QRegion(48, 48, 5, 5) | QRegion(398, 298, 5, 5);
    marker(50, 50, kAqua);
    marker(400, 300, platform::clGreen);
    const QRegion painted = repainted();
    EXPECT_TRUE(painted.intersects(QRect(48, 48, 5, 5)));
    EXPECT_TRUE(painted.intersects(QRect(398, 298, 5, 5)));
    EXPECT_TRUE((painted - blocks).isEmpty()) << painted.boundingRect().width();
}

TEST_F(RepaintTest, ManyScatteredPixelsNeverRepaintTheWholeRaster)
{
    // The pixels run from (5, 3) to (385, 440), all inside the raster and in different rows and
    // columns.
    for (int i = 0; i < 20; ++i)
        image_->Canvas().SetPixel(20 * i + 5, 23 * i + 3, platform::clBlack);
    const QRegion painted = repainted();
    ASSERT_FALSE(painted.isEmpty());
    // Allows a 5 x 5 block for each pixel, 500 in all; one rectangle around the pixels would cover
    // 381 x 438, or 166,878.
    EXPECT_LE(Area(painted), 20 * 5 * 5);
}

TEST_F(RepaintTest, AFillRepaintsWhatItFilled)
{
    image_->Canvas().SetBrushColor(platform::clBlack);
    image_->Canvas().FillRect({0, 0, 500, 500});
    // Equality, not containment: a fill that left a strip unpainted would fail.
    EXPECT_EQ(repainted(), QRegion(image_->rect()));
}

TEST_F(RepaintTest, AHandlersChangesArePaintedAsItReturns)
{
    platform::Dispatch([this](QObject*) {
        marker(100, 120, kAqua);
        EXPECT_EQ(recorder_->events(), 0) << "painted while the handler ran";
    }, nullptr);
    // Read without running the event loop, so the paint must have come before Dispatch returned,
    // and the marker's 21 writes must have shared it.
    EXPECT_EQ(recorder_->events(), 1);
    EXPECT_EQ(recorder_->painted, QRegion(98, 118, 5, 5));
}

// Changes made by a paced handler, such as a timer's tick, wait for a frame
// of the screen (60 Hz offscreen) to pass since changes were last shown.
struct PacedCase {
    const char* name;
    // Set through ShownAgo just before the dispatch, so a case needs no real waiting to reach its
    // point in the frame.
    std::chrono::milliseconds shownAgo;
    // The pace the handler is dispatched with. No timer runs at it, so no next call comes and the
    // wakeup has to show held changes.
    std::chrono::milliseconds period;
    bool paintedAtReturn;
    // The latest the held changes may still wait; unused when painted.
    std::chrono::milliseconds longestWait;
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of its
// bytes.
void PrintTo(const PacedCase& row, std::ostream* out) { *out << row.name; }

class PacedRepaintTest : public RepaintTest, public ::testing::WithParamInterface<PacedCase> {};

TEST_P(PacedRepaintTest, ShowsHeldChangesByTheNextCallOrOneWakeup)
{
    const PacedCase& row = GetParam();
    ImageAccess::ShownAgo(*image_, row.shownAgo);
    platform::Dispatch([this](QObject*) { marker(100, 120, kAqua); }, nullptr, DispatchPace::Paced(row.period));
    if (row.paintedAtReturn) {
        EXPECT_EQ(recorder_->events(), 1) << "not painted as the handler returned";
        // -1 stands for no pending wakeup; 0 or more is the time left on one.
        EXPECT_EQ(ImageAccess::LateFrameRemaining(*image_), -1) << "a wakeup of its own for nothing held";
        return;
    }
    EXPECT_EQ(recorder_->events(), 0) << "painted before the frame was due";
    // Read before the event loop runs again, while the wakeup cannot yet have fired.
    const int wait = ImageAccess::LateFrameRemaining(*image_);
    EXPECT_GE(wait, 0) << "held changes with no wakeup to show them";
    EXPECT_LE(wait, row.longestWait.count());
    EXPECT_FALSE(repainted().isEmpty()) << "the wakeup did not show the held changes";
}

// A 60 Hz frame is about 17 ms. Shown 5 ms ago, 12 ms remain; a 10 ms pace adds one period for the
// next call, giving 22 ms at most. A 100 ms pace adds nothing, so 12 ms stays the limit. The names
// become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacedRepaintTest,
    ::testing::Values(PacedCase{"FrameDue", 17ms, 10ms, true, {}},
                      PacedCase{"FrameLongDue", 1000ms, 1ms, true, {}},
                      // The next call should come first; the wakeup waits for it.
                      PacedCase{"TenMillisecondsWithinTheFrame", 5ms, 10ms, false, 12ms + 10ms},
                      PacedCase{"OneMillisecondWithinTheFrame", 0ms, 1ms, false, 17ms + 1ms},
                      // Calls slower than frames are not waited for.
                      PacedCase{"SlowerThanFrames", 5ms, 100ms, false, 12ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepaintTest, ThePacedCallAfterTheDeadlineShowsWhatEarlierOnesHeld)
{
    ImageAccess::ShownAgo(*image_, 5ms);
    platform::Dispatch([this](QObject*) { marker(100, 120, kAqua); }, nullptr, DispatchPace::Paced(10ms));
    ASSERT_EQ(recorder_->events(), 0);
    // Moves the last showing past the 17 ms frame without running the event loop, so the first
    // call's wakeup cannot show the marker before the second call does.
    ImageAccess::ShownAgo(*image_, 20ms);
    platform::Dispatch([this](QObject*) { marker(300, 320, kAqua); }, nullptr, DispatchPace::Paced(10ms));
    EXPECT_EQ(recorder_->events(), 1) << "one paint for both calls";
    EXPECT_EQ(recorder_->painted, QRegion(98, 118, 5, 5) | QRegion(298, 318, 5, 5));
    EXPECT_EQ(ImageAccess::LateFrameRemaining(*image_), -1) << "the wakeup outlived what it was for";
}

TEST_F(RepaintTest, APromptHandlerShowsHeldPacedChangesWithItsOwn)
{
    // The frame has only just begun, so the paint after the second call comes from its being
    // unpaced, not from a frame falling due.
    ImageAccess::ShownAgo(*image_, 0ms);
    platform::Dispatch([this](QObject*) { marker(100, 120, kAqua); }, nullptr, DispatchPace::Paced(10ms));
    ASSERT_EQ(recorder_->events(), 0);
    platform::Dispatch([this](QObject*) { marker(300, 320, kAqua); }, nullptr);
    EXPECT_EQ(recorder_->events(), 1);
    EXPECT_EQ(recorder_->painted, QRegion(98, 118, 5, 5) | QRegion(298, 318, 5, 5));
}

// At a fractional ratio a raster pixel covers one device pixel in some rows
// and columns and two in others; each device pixel shows the one under its
// centre, and none is left unpainted.
TEST_F(RepaintTest, RasterShowsWithoutSmoothingAtAnyDevicePixelRatio)
{
    // With 8, every ratio below gives a whole side, such as 10 for 1.25 and 14 for 1.75, so the
    // cast to int loses nothing.
    constexpr int kSide = 8;
    auto image = std::make_unique<TImage>();
    image->resize(kSide, kSide);
    // Yellow falls on columns 0, 3, 6 in row 0 and 1, 4, 7 in row 1, so a shifted or blended pixel
    // soon differs from the expected one.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image->Canvas().SetPixel(x, y, (x + 2 * y) % 3 ? platform::clBlack : platform::clYellow);
    const QImage& raster = image->Picture();
    for (const qreal ratio : {1.0, 2.0, 3.0, 1.25, 1.5, 1.75}) {
        SCOPED_TRACE(testing::Message() << "device-pixel ratio " << ratio);
        const int side = static_cast<int>(kSide * ratio);
        QImage device(side, side, QImage::Format_RGB32);
        device.setDevicePixelRatio(ratio);
        // Red is in neither raster colour, so a device pixel left unpainted fails the comparison.
        device.fill(Qt::red);
        image->render(&device);
        // At 1.5, device pixels 1 and 2 have centres 1.5 and 2.5, which give 1.0 and 1.67, so both
        // show raster pixel 1; pixel 0 gives 0.33 and shows raster pixel 0 alone.
        const auto under = [ratio](int d) { return static_cast<int>(std::floor((d + 0.5) / ratio)); };
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                ASSERT_EQ(device.pixel(x, y), raster.pixel(under(x), under(y)))
                    << "at device pixel " << x << ", " << y;
    }
}

}  // namespace
