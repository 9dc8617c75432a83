// SPDX-License-Identifier: MIT
#include "AccessibleNames.h"
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr int kScale = 2;
// Room for the doubled window at its doubled place.
constexpr QSize kScreen(1920, 1200);
// Text is drawn in black, or grey on a disabled button, on backgrounds no
// darker than 238: anything this dark or darker is ink.
constexpr int kInk = 200;
// Device pixels a button's frame takes inside its rectangle, corners included.
constexpr int kButtonFrame = 4;
// The check box's indicator, left of its caption, in layout pixels.
constexpr int kIndicatorWidth = 20;
// The manual-stepping panel's frame (from 520, 193 wide) draws its right
// side in layout columns 711 and 712.
constexpr int kPanelFrameRight = 711;
// The right edge of the designed client area.
constexpr int kClientRight = 713;

const Environment kScaledProgram{{"LANG", "C.UTF-8"}, {"QT_SCALE_FACTOR", "2"}};

// A layout rectangle in device pixels.
constexpr QRect Scaled(const QRect& rect)
{
    return {rect.x() * kScale, rect.y() * kScale, rect.width() * kScale, rect.height() * kScale};
}

// The program in an X server big enough to show it whole at any of the
// tests' scales, closed at the end with its exit status checked.
template <class TestBase>
class ScaledProgramTest : public TestBase {
protected:
    void start(const Environment& environment)
    {
        session_ = std::make_unique<XSession>(WindowManager::Bare, kScreen);
        app_ = std::make_unique<App>(*session_, environment);
    }

    void TearDown() override
    {
        // Sanitizer faults at exit show as a status other than 0.
        if (app_ && app_->running()) {
            app_->close();
            EXPECT_EQ(app_->waitForExit(), std::optional<int>(0))
                << "exit status after WM_DELETE_WINDOW";
        }
        if (::testing::Test::HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
};

// The program at twice the designed density, in an X server big enough to
// show it whole.
class HiDpiE2ETest : public ScaledProgramTest<::testing::Test> {
protected:
    void SetUp() override { start(kScaledProgram); }

    // Once the scaled drawing area shows black, framed by something else:
    // a screenshot of the client area that two in a row agree on.
    QImage waitForBlackArea() const;

};

QImage HiDpiE2ETest::waitForBlackArea() const
{
    app_->waitForScreenshot("a black drawing area at twice the size", [](const QImage& shot) {
        return BlackAreaFaults(shot, Scaled(kDrawingArea)).empty();
    });
    return WaitForStill(*app_, ClientArea(*app_));
}

// The bounding rectangle of the ink within `region`; empty when there is none.
QRect InkBounds(const QImage& shot, const QRect& region)
{
    QRect bounds;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const Rgb pixel = PixelAt(shot, {x, y});
            if (std::max({pixel.r, pixel.g, pixel.b}) <= kInk)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

std::string Show(const QRect& rect)
{
    if (rect.isEmpty())
        return "none";
    std::ostringstream out;
    out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
        << ")";
    return out.str();
}

TEST_F(HiDpiE2ETest, LayoutScalesAsAWhole)
{
    const QImage shot = waitForBlackArea();
    SaveArtifact(shot, "client");
    const QRect client = app_->clientRect();
    EXPECT_GE(client.width(), kSmallestClientSize.width() * kScale);
    EXPECT_GE(client.height(), kSmallestClientSize.height() * kScale);
    const std::string faults = BlackAreaFaults(shot, Scaled(kDrawingArea));
    EXPECT_TRUE(faults.empty()) << "drawing area at (16, 16), 1000 x 1000:\n" << faults;
}

TEST_F(HiDpiE2ETest, StartMarkerIsRasterPixelsDoubledWithoutSmoothing)
{
    waitForBlackArea();
    app_->click(Scaled(kStartButton).center());

    const QRect area = Scaled(kDrawingArea);
    app_->waitForScreenshot("a yellow pixel on the drawing area", [&](const QImage& image) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (PixelAt(image, {x, y}) == kYellow)
                    return true;
        return false;
    });
    const QImage shot = WaitForStill(*app_, ClientArea(*app_));
    SaveArtifact(shot, "client-after-start");

    // Each raster pixel is a 2 x 2 block of device pixels of one colour,
    // exact black or exact yellow; the raster is the block colours.
    QImage raster(kDrawingArea.size(), QImage::Format_RGB32);
    int foreign = 0;
    int split = 0;
    std::ostringstream faults;
    for (int row = 0; row < raster.height(); ++row)
        for (int column = 0; column < raster.width(); ++column) {
            const QPoint corner = area.topLeft() + QPoint(column, row) * kScale;
            const Rgb colour = PixelAt(shot, corner);
            for (int dy = 0; dy < kScale; ++dy)
                for (int dx = 0; dx < kScale; ++dx) {
                    const Rgb device = PixelAt(shot, corner + QPoint(dx, dy));
                    if (device != kBlack && device != kYellow && ++foreign <= 10)
                        faults << "  device (" << corner.x() + dx << ", " << corner.y() + dy
                               << "): " << device << '\n';
                    if (device != colour)
                        ++split;
                }
            raster.setPixel(column, row, qRgb(colour.r, colour.g, colour.b));
        }
    EXPECT_EQ(foreign, 0) << "pixels neither black nor yellow (smoothing):\n" << faults.str();
    EXPECT_EQ(split, 0) << "device pixels that differ from the rest of their 2 x 2 block";
    const PixelSet yellow = PixelsOfColour(raster, kYellow);
    EXPECT_TRUE(MarkerCentre(yellow)) << "the yellow is not one start marker: " << Describe(yellow);
}

TEST_F(HiDpiE2ETest, CaptionsStayWhole)
{
    const QImage shot = waitForBlackArea();
    SaveArtifact(shot, "client");

    // A label sizes itself to its caption: its text must show, and end
    // before the next thing on its row begins: a control, the panel's frame
    // or the edge of the designed client area.
    const struct {
        const char* caption;
        QRect designed;
        int nextLeft;
    } labels[] = {
        {"X", {544, 72, 7, 13}, 560},
        {"Y", {624, 72, 7, 13}, 640},
        {kStartPointCaption, {552, 48, 86, 13}, kPanelFrameRight},
        {kRandomNumber, {536, 216, 85, 13}, 632},
        {kTransformationCaption, {536, 248, 86, 13}, kPanelFrameRight},
        {kPreviousPointCaption, {552, 96, 97, 13}, kPanelFrameRight},
        {"X", {544, 120, 7, 13}, 560},
        {"Y", {624, 120, 7, 13}, 640},
        {kResultPointCaption, {544, 344, 91, 13}, kPanelFrameRight},
        {"X", {536, 368, 7, 13}, 552},
        {"Y", {616, 368, 7, 13}, 632},
        {kIterations, {528, 456, 84, 13}, 616},
        {kPoints, {616, 456, 65, 13}, kClientRight},
        {kTimer, {16, 520, 39, 13}, 64},
    };
    for (const auto& label : labels) {
        const QRect designed = Scaled(label.designed);
        const QRect row(designed.left(), designed.top(), label.nextLeft * kScale - designed.left(),
                        designed.height());
        const QRect ink = InkBounds(shot, row);
        SCOPED_TRACE(std::string(label.caption) + ": ink " + Show(ink) + " in " + Show(row));
        EXPECT_FALSE(ink.isEmpty()) << "no text";
        EXPECT_LT(ink.right(), row.right()) << "the text runs into the next control";
    }

    // A button centres its caption and cuts off what does not fit.
    const struct {
        const char* caption;
        QRect designed;
    } buttons[] = {
        {kStart, kStartButton}, {kTransform, kTransformButton}, {kEnough, kEnoughButton},
        {kAuto, kAutoButton},   {kClear, kClearButton},
    };
    for (const auto& button : buttons) {
        const QRect inside =
            Scaled(button.designed)
                .adjusted(kButtonFrame, kButtonFrame, -kButtonFrame, -kButtonFrame);
        const QRect ink = InkBounds(shot, inside);
        SCOPED_TRACE(std::string(button.caption) + ": ink " + Show(ink) + " in " + Show(inside));
        EXPECT_FALSE(ink.isEmpty()) << "no text";
        EXPECT_TRUE(inside.adjusted(1, 1, -1, -1).contains(ink)) << "the text reaches the frame";
    }

    const QRect checkBox = Scaled({536, 498, 169, 17});
    const QRect caption = checkBox.adjusted(kIndicatorWidth * kScale, 0, 0, 0);
    const QRect ink = InkBounds(shot, caption);
    SCOPED_TRACE(std::string(kShowStartPointsCaption) + ": ink " + Show(ink) + " in " + Show(caption));
    EXPECT_FALSE(ink.isEmpty()) << "no text";
    EXPECT_LT(ink.right(), checkBox.right() - 1) << "the text is cut off at the right";
}

// A fractional density, set through either of Qt's two variables.
struct FractionalScale {
    const char* variable;
    const char* value;
    double factor;
};

void PrintTo(const FractionalScale& scale, std::ostream* out)
{
    *out << scale.variable << "=" << scale.value;
}

// Green marks of the 1 ms run before the picture is taken, in device pixels:
// about 40 marks of 21 pixels at the smallest factor.
constexpr int kLeastGreenDevicePixels = 40 * 21;
const std::vector<Rgb> kRasterColours{kBlack, kYellow, kAqua, kGreen};

// The program at a density that is not a whole number, where a raster
// pixel covers one device pixel in some rows and columns and two in others.
class FractionalScaleE2ETest : public ScaledProgramTest<::testing::TestWithParam<FractionalScale>> {
protected:
    void SetUp() override
    {
        const FractionalScale& scale = GetParam();
        start(Environment{{"LANG", "C.UTF-8"}, {scale.variable, scale.value}});
    }

    QPoint device(QPoint layout) const
    {
        const double factor = GetParam().factor;
        return {static_cast<int>(std::lround(layout.x() * factor)),
                static_cast<int>(std::lround(layout.y() * factor))};
    }

    QRect deviceArea() const
    {
        return {device(kDrawingArea.topLeft()),
                device(kDrawingArea.bottomRight() + QPoint(1, 1)) - QPoint(1, 1)};
    }

};

// The raster pixel a device pixel shows: the one under its centre.
int RasterIndex(int device, double factor)
{
    return static_cast<int>(std::floor((device + 0.5) / factor));
}

TEST_P(FractionalScaleE2ETest, EveryDevicePixelShowsTheRasterPixelUnderIt)
{
    const QRect area = deviceArea();
    app_->waitForScreenshot("a black drawing area",
                            [&](const QImage& shot) { return BlackAreaFaults(shot, area).empty(); });

    app_->click(device(kTimerEdit.center()));
    app_->pressKeys({"ctrl+a"});
    app_->typeText("1");
    app_->click(device(kAutoButton.center()));
    app_->waitForScreenshot(
        std::to_string(kLeastGreenDevicePixels) + " green device pixels",
        [&](const QImage& shot) {
            return CountOfColour(shot.copy(area), kGreen) >= kLeastGreenDevicePixels;
        },
        std::chrono::seconds(30));
    app_->click(device(kEnoughButton.center()));
    const QImage shot = WaitForStill(*app_, ClientArea(*app_));
    const QImage areaShot = shot.copy(area);
    SaveArtifact(areaShot, "area");

    // The raster as the first device pixel of each raster pixel shows it.
    const double factor = GetParam().factor;
    std::vector<int> firstDevice(static_cast<std::size_t>(kDrawingArea.width()), -1);
    for (int d = 0; d < area.width(); ++d) {
        const int index = RasterIndex(d, factor);
        ASSERT_LT(index, kDrawingArea.width());
        if (firstDevice[static_cast<std::size_t>(index)] < 0)
            firstDevice[static_cast<std::size_t>(index)] = d;
    }
    int foreign = 0;
    int split = 0;
    std::ostringstream faults;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const Rgb seen = PixelAt(areaShot, {x, y});
            const QPoint first(firstDevice[static_cast<std::size_t>(RasterIndex(x, factor))],
                               firstDevice[static_cast<std::size_t>(RasterIndex(y, factor))]);
            const bool isForeign = std::find(kRasterColours.begin(), kRasterColours.end(), seen) ==
                                   kRasterColours.end();
            const bool isSplit = seen != PixelAt(areaShot, first);
            foreign += isForeign;
            split += isSplit;
            if ((isForeign || isSplit) && foreign + split <= 10)
                faults << "  device (" << x << ", " << y << "): " << seen << ", its raster pixel "
                       << PixelAt(areaShot, first) << '\n';
        }
    EXPECT_EQ(foreign, 0) << "device pixels in none of the raster's colours";
    EXPECT_EQ(split, 0) << "device pixels unlike the rest of their raster pixel\n" << faults.str();
    EXPECT_GE(CountOfColour(areaShot, kGreen), kLeastGreenDevicePixels);
}

INSTANTIATE_TEST_SUITE_P(Factors, FractionalScaleE2ETest,
                         ::testing::Values(FractionalScale{"QT_SCALE_FACTOR", "1.25", 1.25},
                                           FractionalScale{"QT_SCALE_FACTOR", "1.5", 1.5},
                                           FractionalScale{"QT_SCALE_FACTOR", "1.75", 1.75},
                                           FractionalScale{"QT_SCREEN_SCALE_FACTORS", "1.25", 1.25},
                                           FractionalScale{"QT_SCREEN_SCALE_FACTORS", "1.75", 1.75}),
                         [](const auto& info) {
                             std::string name = info.param.variable;
                             name += "_";
                             for (const char* c = info.param.value; *c; ++c)
                                 name += *c == '.' ? '_' : *c;
                             return name;
                         });

}  // namespace
}  // namespace e2e
