// SPDX-License-Identifier: MIT
#include "platform/controls/Image.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>

using platform::TCanvas;
using platform::TColor;
using platform::TImage;
using platform::TRect;

namespace {

// A TColor has red in its lowest byte, so this is pure red; the same number read in Qt's order
// would be blue.
constexpr TColor kRed = 0x0000FF;
// The three channels differ (red 0x56, green 0x34, blue 0x12), so a swapped pair shows up in a
// comparison.
constexpr TColor kOdd = 0x00123456;

// A drawing area of a given size, not shown: the canvas needs no window.
class CanvasTest : public ::testing::Test {
protected:
    // Replaces the control, and with it any raster, so the next use of the canvas starts again
    // from white. References obtained from the former image must not be used afterwards.
    void make(int width, int height)
    {
        image_ = std::make_unique<TImage>();
        image_->resize(width, height);
    }
    // Tests that do not call make() themselves rely on this size in their literal coordinates: the
    // last pixel is (39, 29).
    void SetUp() override { make(40, 30); }

    // The first call on a new image creates the raster, so a bare canvas() in a test is there for
    // that effect.
    TCanvas& canvas() { return image_->Canvas(); }
    // The control's width, not the raster's. They agree until the control is resized after first
    // use, and count() depends on that agreement.
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }

    // How many raster pixels hold `color`.
    int count(TColor color)
    {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                n += canvas().Pixel(x, y) == color;
        return n;
    }

    // Draws the outline of a rectangle, corners included.
    void outline(int left, int top, int right, int bottom, TColor color)
    {
        for (int x = left; x <= right; ++x) {
            canvas().SetPixel(x, top, color);
            canvas().SetPixel(x, bottom, color);
        }
        for (int y = top; y <= bottom; ++y) {
            canvas().SetPixel(left, y, color);
            canvas().SetPixel(right, y, color);
        }
    }

    std::unique_ptr<TImage> image_;
};

TEST_F(CanvasTest, FirstUseCreatesAWhiteRasterOfTheControlsSize)
{
    struct Size {
        int width;
        int height;
    };
    // Besides the usual square, the sizes cover an odd width, a single pixel and a raster much
    // taller than it is wide.
    for (const Size size : {Size{500, 500}, Size{501, 500}, Size{1, 1}, Size{3, 700}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        make(size.width, size.height);
        EXPECT_FALSE(image_->HasPicture());
        // Called for its side effect alone: HasPicture() must change from false to true through
        // this.
        canvas();
        ASSERT_TRUE(image_->HasPicture());
        const QImage& raster = image_->Picture();
        EXPECT_EQ(raster.format(), QImage::Format_RGB32);
        EXPECT_EQ(raster.size(), QSize(size.width, size.height));
        EXPECT_EQ(count(platform::clWhite), size.width * size.height);
    }
}

TEST_F(CanvasTest, RasterKeepsItsSizeWhenTheControlIsResizedLater)
{
    canvas();
    image_->resize(80, 90);
    EXPECT_EQ(image_->Picture().size(), QSize(40, 30));
    // Column 50 is inside the resized control (80 wide) but outside the raster (still 40 wide), so
    // the raster decides what is valid.
    EXPECT_EQ(canvas().Pixel(50, 5), platform::clInvalid);
}

TEST_F(CanvasTest, PixelValuesAreBlueGreenRedWithRedLowest)
{
    canvas().SetPixel(3, 4, kOdd);
    EXPECT_EQ(canvas().Pixel(3, 4), kOdd);
    EXPECT_EQ(image_->Picture().pixel(3, 4), qRgb(0x56, 0x34, 0x12));
    canvas().SetPixel(0, 0, kRed);
    EXPECT_EQ(image_->Picture().pixel(0, 0), qRgb(0xFF, 0, 0));
    // The two pixels written above are the only ones allowed to differ: 1200 - 2 = 1198 stay
    // white.
    EXPECT_EQ(count(platform::clWhite), width() * height() - 2);
}

// The canvas writes through a pointer it keeps: a copy taken of the picture
// must keep its pixels through every kind of write, and the raster must
// still take each write.
TEST_F(CanvasTest, ACopyOfThePictureKeepsItsPixelsWhenTheCanvasWritesOn)
{
    // Lambdas without captures convert to a plain function pointer, which lets the table hold one
    // write of each kind.
    struct Write {
        const char* name;
        void (*write)(TCanvas&);
    };
    const Write writes[] = {
        {"pixel", [](TCanvas& c) { c.SetPixel(3, 4, kRed); }},
        {"rectangle", [](TCanvas& c) { c.SetBrushColor(kRed); c.FillRect(TRect{2, 2, 6, 6}); }},
        {"flood fill", [](TCanvas& c) { c.SetBrushColor(kRed); c.FloodFillBorder(3, 4, platform::clBlack); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        make(40, 30);
        canvas().SetPixel(3, 4, kOdd);  // the pointer is in use before the copy
        // QImage shares its pixel data between copies until one of them detaches. Writing through
        // a pointer obtained earlier skips that step, so the canvas has to notice the sharing
        // itself or this copy would change too.
        const QImage kept = image_->Picture();
        w.write(canvas());
        EXPECT_EQ(kept.pixel(3, 4), qRgb(0x56, 0x34, 0x12));
        EXPECT_EQ(canvas().Pixel(3, 4), kRed);
        EXPECT_EQ(image_->Picture().pixel(3, 4), qRgb(0xFF, 0, 0));
        // Later writes, with the copy still alive, reach the raster alone.
        canvas().SetPixel(5, 5, kOdd);
        // The rectangle and the flood fill have also painted (5, 5) red by now, so white here
        // shows that neither that write nor the later one reached the copy.
        EXPECT_EQ(kept.pixel(5, 5), qRgb(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(canvas().Pixel(5, 5), kOdd);
    }
}

TEST_F(CanvasTest, OutsideTheRasterReadsInvalidAndWritesNothing)
{
    struct Point {
        const char* name;
        int x;
        int y;
    };
    // Creates the raster, so that Picture() has something to copy below.
    canvas();
    const Point points[] = {
        {"left of column 0", -1, 0},
        {"above row 0", 0, -1},
        {"right of the last column", 40, 0},
        {"below the last row", 0, 30},
        {"past the corner", 40, 30},
        {"most negative", INT_MIN, INT_MIN},
        {"most positive", INT_MAX, INT_MAX},
        {"most negative column", INT_MIN, 5},
        {"most positive row", 5, INT_MAX},
    };
    // A deep copy, which also leaves the canvas's raster unshared during the writes.
    const QImage before = image_->Picture().copy();
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(canvas().Pixel(p.x, p.y), platform::clInvalid);
        canvas().SetPixel(p.x, p.y, platform::clBlack);
    }
    EXPECT_EQ(image_->Picture(), before);
    // The last column and row are inside.
    EXPECT_EQ(canvas().Pixel(39, 29), platform::clWhite);
}

// Right and bottom are exclusive, so {2, 3, 5, 7} fills columns 2 to 4 and rows 3 to 6. Empty and
// reversed rectangles fill nothing.
TEST_F(CanvasTest, FillRectExcludesRightAndBottomAndClipsToTheRaster)
{
    struct Case {
        const char* name;
        TRect rect;
        int left, top, right, bottom;  // the pixels expected filled, right and bottom excluded
    };
    // Four zeros stand for nothing filled, since no x satisfies x >= 0 and x < 0. In the row with
    // the whole int range, right minus left does not fit in an int, so the edges must be clipped
    // before any size is worked out.
    const Case cases[] = {
        {"inside", {2, 3, 5, 7}, 2, 3, 5, 7},
        {"one pixel", {6, 6, 7, 7}, 6, 6, 7, 7},
        {"empty width", {5, 5, 5, 9}, 0, 0, 0, 0},
        {"reversed", {9, 9, 2, 2}, 0, 0, 0, 0},
        {"over the top-left corner", {-5, -5, 3, 2}, 0, 0, 3, 2},
        {"over the bottom-right corner", {38, 27, 100, INT_MAX}, 38, 27, 40, 30},
        {"all of the int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, 40, 30},
        {"entirely outside", {50, 0, 60, 10}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new raster for each case, so that red from the case before cannot be mistaken for this
        // one's.
        make(40, 30);
        canvas().SetBrushColor(kRed);
        canvas().FillRect(c.rect);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                const bool filled = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(canvas().Pixel(x, y), filled ? kRed : platform::clWhite)
                    << "at " << x << ", " << y;
            }
        }
    }
}

// The brush has the border's colour, so each filled pixel turns into border at once. The fill must
// still reach all 250000 pixels.
TEST_F(CanvasTest, BoundedFillOnAWhiteRasterFillsEveryPixel)
{
    make(500, 500);
    canvas().SetBrushColor(platform::clBlack);
    canvas().FloodFillBorder(0, 0, platform::clBlack);
    EXPECT_EQ(count(platform::clBlack), 500 * 500);
}

// With no border pixel anywhere, whatever colours the raster holds, the
// region is all of it.
TEST_F(CanvasTest, BoundedFillWithNoBorderPixelFillsEveryPixel)
{
    make(50, 40);
    canvas().SetPixel(3, 3, platform::clGreen);
    // The last column and row, so the far corner is shown to be replaced as well.
    canvas().SetPixel(49, 39, platform::clAqua);
    canvas().SetBrushColor(platform::clBlack);
    canvas().FillRect({10, 10, 20, 20});
    canvas().SetBrushColor(kRed);
    // Yellow occurs nowhere in the raster, so the green, aqua and black pixels are ordinary ones
    // to be overwritten.
    canvas().FloodFillBorder(0, 0, platform::clYellow);
    EXPECT_EQ(count(kRed), 50 * 40);
}

TEST_F(CanvasTest, BoundedFillStartedOnTheBorderColourDoesNothing)
{
    // The start pixel itself is the border, so the region is empty although its neighbours are
    // white.
    canvas().SetPixel(5, 5, platform::clBlack);
    const QImage before = image_->Picture().copy();
    canvas().SetBrushColor(kRed);
    canvas().FloodFillBorder(5, 5, platform::clBlack);
    EXPECT_EQ(image_->Picture(), before);
}

TEST_F(CanvasTest, BoundedFillStartedOutsideTheRasterDoesNothing)
{
    canvas().SetBrushColor(kRed);
    // One raster serves all the starts, because none of them may change it; the count would show a
    // stray pixel from any earlier one.
    for (const QPoint start : {QPoint(-1, 0), QPoint(0, -1), QPoint(40, 0), QPoint(0, 30),
                               QPoint(INT_MIN, INT_MAX)}) {
        SCOPED_TRACE(testing::Message() << start.x() << ", " << start.y());
        canvas().FloodFillBorder(start.x(), start.y(), platform::clBlack);
        EXPECT_EQ(count(platform::clWhite), width() * height());
    }
}

TEST_F(CanvasTest, BoundedFillInsideARingFillsOnlyTheInside)
{
    // The ring spans columns 10 to 20 and rows 5 to 15, which leaves 9 by 9 pixels inside.
    outline(10, 5, 20, 15, platform::clBlack);
    canvas().SetBrushColor(kRed);
    canvas().FloodFillBorder(15, 10, platform::clBlack);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const bool ring = ((x == 10 || x == 20) && y >= 5 && y <= 15) ||
                              ((y == 5 || y == 15) && x >= 10 && x <= 20);
            const bool inside = x > 10 && x < 20 && y > 5 && y < 15;
            ASSERT_EQ(canvas().Pixel(x, y),
                      ring ? platform::clBlack : inside ? kRed : platform::clWhite)
                << "at " << x << ", " << y;
        }
    }
}

// The fill spreads to the four side neighbours only: border pixels that touch
// at a corner still close the region.
TEST_F(CanvasTest, BoundedFillDoesNotLeakThroughADiagonalGap)
{
    // Draws a diamond of pixels at distance 8 from the centre, counted in side steps: d = 0 gives
    // the left and right tips (12, 15) and (28, 15), d = 8 the top and bottom ones. Successive
    // border pixels touch at corners, so a fill that also moved diagonally could slip from (13,
    // 15) to (12, 14).
    constexpr int cx = 20, cy = 15, r = 8;
    for (int d = 0; d <= r; ++d) {
        canvas().SetPixel(cx - r + d, cy - d, platform::clBlack);
        canvas().SetPixel(cx - r + d, cy + d, platform::clBlack);
        canvas().SetPixel(cx + r - d, cy - d, platform::clBlack);
        canvas().SetPixel(cx + r - d, cy + d, platform::clBlack);
    }
    canvas().SetBrushColor(kRed);
    canvas().FloodFillBorder(cx, cy, platform::clBlack);
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            // The number of side steps from the centre: below r is inside the diamond, r is the
            // border itself, and above r is outside.
            const int distance = std::abs(x - cx) + std::abs(y - cy);
            const TColor expected =
                distance < r ? kRed : distance == r ? platform::clBlack : platform::clWhite;
            ASSERT_EQ(canvas().Pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

TEST_F(CanvasTest, BoundedFillStopsAtTheRasterEdgesAndAtBorders)
{
    // A black column splits the raster; other colours are no border.
    for (int y = 0; y < height(); ++y)
        canvas().SetPixel(10, y, platform::clBlack);
    canvas().SetPixel(3, 3, platform::clGreen);
    canvas().SetBrushColor(kRed);
    canvas().FloodFillBorder(0, 0, platform::clBlack);
    // Columns 0 to 9 over 30 rows make 300 pixels, the green one at (3, 3) included.
    EXPECT_EQ(count(kRed), 10 * height());
    EXPECT_EQ(count(platform::clBlack), height());
    EXPECT_EQ(canvas().Pixel(11, 0), platform::clWhite);
}

// A brush of the region's own colour, or of the border colour, must still end.
TEST_F(CanvasTest, BoundedFillEndsWhateverTheBrush)
{
    // With a white brush a filled pixel looks the same as an unfilled one, so colour alone cannot
    // show where the fill has been. With a black brush filled pixels look like border.
    for (const TColor brush : {platform::clWhite, platform::clBlack}) {
        SCOPED_TRACE(testing::Message() << std::hex << brush);
        make(40, 30);
        outline(10, 5, 20, 15, platform::clBlack);
        canvas().SetBrushColor(brush);
        canvas().FloodFillBorder(0, 0, platform::clBlack);
        EXPECT_EQ(canvas().Pixel(0, 0), brush);
        // The fill starts outside the ring, so the inside must stay white with either brush.
        EXPECT_EQ(canvas().Pixel(15, 10), platform::clWhite);
    }
}

}  // namespace
