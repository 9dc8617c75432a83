/*
 * Keeps an image control's pixels in an in-memory raster and repaints just the areas that changed.
 * Canvas calls make sure the raster exists, clip to it, write 32-bit pixels straight into its rows
 * and report the rectangle they touched. Those rectangles gather in a short list shared by all
 * drawing on the image, and the first of them queues one flush on the event loop. The flush turns
 * them into Qt update requests, and the paint event then copies the exposed part of the raster to
 * the screen.
 */
#include "platform/Image.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// A pixel write this close to a pending rectangle joins it, while the joined
// rectangle stays within one 5 x 5 block; a marker thus makes one small
// repaint, and two neighbouring blocks never repaint the pixels between them.
constexpr int kJoinDistance = 2;
constexpr int kLargestJoinedSide = 5;
// Past this many pending rectangles they are merged into their bounding one.
constexpr std::size_t kMostPendingRects = 32;

// TColor has red in its lowest byte and QRgb has blue there, so 0x0000FF becomes 0xFFFF0000. Bits
// above the low 24 are dropped.
QRgb ToRgb(TColor color)
{
    return qRgb(color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
}

TColor FromRgb(QRgb rgb)
{
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8 |
           static_cast<TColor>(qBlue(rgb)) << 16;
}

bool Inside(const QImage& raster, int x, int y)
{
    return x >= 0 && y >= 0 && x < raster.width() && y < raster.height();
}

// The cast relies on the 32-bit format chosen in ensureRaster. This overload detaches a raster
// shared with another QImage before handing out the row, so that the other copy keeps its pixels.
QRgb* Row(QImage& raster, int y)
{
    return reinterpret_cast<QRgb*>(raster.scanLine(y));
}

const QRgb* Row(const QImage& raster, int y)
{
    return reinterpret_cast<const QRgb*>(raster.constScanLine(y));
}

}  // namespace

void TCanvas::SetBrushColor(TColor color)
{
    brush_ = color;
}

TColor TCanvas::Pixel(int x, int y) const
{
    image_.ensureRaster();
    const QImage& raster = image_.raster_;
    // While the control has no area the raster stays null with a width of 0, so every position
    // counts as outside.
    if (!Inside(raster, x, y))
        return clInvalid;
    return FromRgb(Row(raster, y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    image_.ensureRaster();
    QImage& raster = image_.raster_;
    if (!Inside(raster, x, y))
        return;
    Row(raster, y)[x] = ToRgb(color);
    image_.markDirty(QRect(x, y, 1, 1));
}

void TCanvas::FillRect(const TRect& rect)
{
    image_.ensureRaster();
    QImage& raster = image_.raster_;
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, raster.width());
    const int bottom = std::min(rect.Bottom, raster.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb fill = ToRgb(brush_);
    for (int y = top; y < bottom; ++y) {
        QRgb* row = Row(raster, y);
        std::fill(row + left, row + right, fill);
    }
    // TRect leaves out its right and bottom edges, while QRect's corner points are inclusive: Left
    // 2 and Right 5 fill columns 2 to 4.
    image_.markDirty(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void TCanvas::FloodFillBorder(int x, int y, TColor border)
{
    image_.ensureRaster();
    QImage& raster = image_.raster_;
    if (!Inside(raster, x, y))
        return;
    const int width = raster.width();
    const int height = raster.height();
    // Filled pixels are remembered apart from their colour: the brush may
    // equal the border or the colour the region had.
    std::vector<std::uint8_t> done(static_cast<std::size_t>(width) * height, 0);
    const auto open = [&](int px, int py) {
        return done[static_cast<std::size_t>(py) * width + px] == 0 &&
               FromRgb(Row(raster, py)[px]) != border;
    };
    if (!open(x, y))
        return;

    const QRgb fill = ToRgb(brush_);
    QRect filled;
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const int row = seed.y();
        // A run filled since this seed was pushed may already have covered it.
        if (!open(seed.x(), row))
            continue;
        int left = seed.x();
        while (left > 0 && open(left - 1, row))
            --left;
        int right = seed.x();
        while (right + 1 < width && open(right + 1, row))
            ++right;
        QRgb* pixels = Row(raster, row);
        std::uint8_t* marks = done.data() + static_cast<std::size_t>(row) * width;
        for (int px = left; px <= right; ++px) {
            pixels[px] = fill;
            marks[px] = 1;
        }
        // Grows to the bounding box of all runs, which may also take in pixels the fill left
        // alone.
        filled |= QRect(QPoint(left, row), QPoint(right, row));
        // One seed for every run of open pixels just above and just below.
        for (const int next : {row - 1, row + 1}) {
            if (next < 0 || next >= height)
                continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                // Above a run over columns 2 to 6 with a border pixel at 4, this seeds 2 and 5.
                // Each seed widens to its full run when popped, even beyond these columns.
                const bool isOpen = open(px, next);
                if (isOpen && !inRun)
                    seeds.emplace_back(px, next);
                inRun = isOpen;
            }
        }
    }
    image_.markDirty(filled);
}

TImage::TImage(QWidget* parent) : TControl(parent), canvas_(*this)
{
}

TCanvas& TImage::Canvas()
{
    ensureRaster();
    return canvas_;
}

void TImage::ensureRaster()
{
    // The raster keeps the size the control had when it was made; a later resize leaves it alone.
    // Without an area nothing is made, and the next call tries again.
    if (!raster_.isNull() || width() <= 0 || height() <= 0)
        return;
    raster_ = QImage(width(), height(), QImage::Format_RGB32);
    raster_.fill(Qt::white);
}

void TImage::markDirty(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    // The flush runs from the event loop, so all the writes of one handler share it.
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &TImage::flushDirty, Qt::QueuedConnection);
    }
    for (QRect& pending : dirty_) {
        if (pending.contains(rect))
            return;
        // A pending pixel at column 0 is joined by a write at column 2 of the same row, but not by
        // one at 3. When the joined rectangle would be too large, the search goes on with the
        // other pending ones.
        if (!pending.adjusted(-kJoinDistance, -kJoinDistance, kJoinDistance, kJoinDistance)
                 .intersects(rect))
            continue;
        const QRect joined = pending | rect;
        if (joined.width() <= kLargestJoinedSide && joined.height() <= kLargestJoinedSide) {
            pending = joined;
            return;
        }
    }
    dirty_.push_back(rect);
    if (dirty_.size() > kMostPendingRects) {
        QRect all;
        for (const QRect& pending : dirty_)
            all |= pending;
        dirty_.assign(1, all);
    }
}

void TImage::flushDirty()
{
    // Cleared so that the next change queues a flush again.
    flushQueued_ = false;
    for (const QRect& rect : dirty_)
        update(rect);
    dirty_.clear();
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (raster_.isNull())
        return;
    // The control may have outgrown its raster; the area beyond it is not painted here.
    const QRect rect = event->rect() & raster_.rect();
    if (rect.isEmpty())
        return;
    // No smoothing: at any device-pixel ratio a raster pixel stays a sharp block.
    QPainter painter(this);
    painter.drawImage(rect, raster_, rect);
}

}  // namespace platform
