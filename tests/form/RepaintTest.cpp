// SPDX-License-Identifier: MIT
#include "PaintRecorder.h"

#include "platform/Image.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using platform::TColor;
using platform::TImage;

namespace {

constexpr TColor kAqua = platform::clAqua;
constexpr int kSettleMs = 50;
constexpr int kPatienceMs = 2000;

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
        recorder_ = std::make_unique<PaintRecorder>(image_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        settle();
        recorder_->clear();
    }

    // Lets the event loop run until nothing is painted for a while.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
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
        settle();
        return recorder_->painted;
    }

    // The 21 pixels of a 5 x 5 block without its corners, written from the
    // centre outwards as a marker is.
    void marker(int cx, int cy, TColor color)
    {
        for (int ring = 0; ring <= 2; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx)
                    if ((std::abs(dx) == ring || std::abs(dy) == ring) &&
                        !(std::abs(dx) == 2 && std::abs(dy) == 2))
                        image_->Canvas().SetPixel(cx + dx, cy + dy, color);
    }

    std::unique_ptr<QWidget> window_;
    TImage* image_ = nullptr;
    std::unique_ptr<PaintRecorder> recorder_;
};

TEST_F(RepaintTest, AMarkerRepaintsOnlyItsBlock)
{
    marker(100, 120, kAqua);
    const QRegion painted = repainted();
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_TRUE((painted - QRect(98, 118, 5, 5)).isEmpty()) << painted.boundingRect().width();
}

TEST_F(RepaintTest, NothingIsRepaintedUntilTheHandlerReturns)
{
    marker(100, 120, kAqua);
    EXPECT_EQ(recorder_->events(), 0);
    EXPECT_FALSE(repainted().isEmpty());
}

TEST_F(RepaintTest, TwoMarkersRepaintWithinTheirTwoBlocks)
{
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
    for (int i = 0; i < 20; ++i)
        image_->Canvas().SetPixel(20 * i + 5, 23 * i + 3, platform::clBlack);
    const QRegion painted = repainted();
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_LE(Area(painted), 20 * 5 * 5);
}

TEST_F(RepaintTest, AFillRepaintsWhatItFilled)
{
    image_->Canvas().SetBrushColor(platform::clBlack);
    image_->Canvas().FillRect({0, 0, 500, 500});
    EXPECT_EQ(repainted(), QRegion(image_->rect()));
}

// At a fractional ratio a raster pixel covers one device pixel in some rows
// and columns and two in others; each device pixel shows the one under its
// centre, and none is left unpainted.
TEST_F(RepaintTest, RasterShowsWithoutSmoothingAtAnyDevicePixelRatio)
{
    constexpr int kSide = 8;
    auto image = std::make_unique<TImage>();
    image->resize(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image->Canvas().SetPixel(x, y, (x + 2 * y) % 3 ? platform::clBlack : platform::clYellow);
    const QImage& raster = image->Picture();
    for (const qreal ratio : {1.0, 2.0, 3.0, 1.25, 1.5, 1.75}) {
        SCOPED_TRACE(testing::Message() << "device-pixel ratio " << ratio);
        const int side = static_cast<int>(kSide * ratio);
        QImage device(side, side, QImage::Format_RGB32);
        device.setDevicePixelRatio(ratio);
        device.fill(Qt::red);
        image->render(&device);
        const auto under = [ratio](int d) { return static_cast<int>(std::floor((d + 0.5) / ratio)); };
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                ASSERT_EQ(device.pixel(x, y), raster.pixel(under(x), under(y)))
                    << "at device pixel " << x << ", " << y;
    }
}

}  // namespace
