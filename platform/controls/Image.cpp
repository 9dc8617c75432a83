// SPDX-License-Identifier: MIT
#include "platform/controls/Image.h"

#include "platform/look/ContrastEdge.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/look/RgbColor.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The frame rate assumed when the screen reports none.
constexpr double kDefaultRefreshRate = 60.0;

QRgb* Row(QImage& raster, int y)
{
    return reinterpret_cast<QRgb*>(raster.scanLine(y));
}

const QRgb* Row(const QImage& raster, int y)
{
    return reinterpret_cast<const QRgb*>(raster.constScanLine(y));
}

std::chrono::nanoseconds FrameDuration(const QScreen* screen)
{
    const double rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : kDefaultRefreshRate;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(1.0 / rate));
}

// Whether any pixel's colour, alpha aside, is `colour`.
bool HasPixelOf(const QImage& raster, QRgb colour)
{
    for (int y = 0; y < raster.height(); ++y) {
        const QRgb* pixels = Row(raster, y);
        if (std::any_of(pixels, pixels + raster.width(), [colour](QRgb pixel) { return (pixel & RGB_MASK) == colour; }))
            return true;
    }
    return false;
}

}  // namespace

void TCanvas::SetBrushColor(TColor color)
{
    brush_ = color;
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
        QRgb* row = image_.writableRowAt(y);
        std::fill(row + left, row + right, fill);
    }
    image_.markDirty(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void TCanvas::FloodFillBorder(int x, int y, TColor border)
{
    image_.ensureRaster();
    if (!image_.holds(x, y))
        return;
    // Its rows are written through QImage itself below.
    image_.makeWritable();
    QImage& raster = image_.raster_;
    const int width = raster.width();
    const int height = raster.height();
    const QRgb stop = ToRgb(border) & RGB_MASK;
    // Every pixel of an RGB32 raster is opaque; a filled pixel is marked by
    // a clear alpha until the fill ends, since the brush may equal the
    // border or the colour the region had.
    const QRgb filledMark = ToRgb(brush_) & RGB_MASK;
    const auto open = [stop](QRgb pixel) { return qAlpha(pixel) != 0 && (pixel & RGB_MASK) != stop; };
    if (!open(Row(raster, y)[x]))
        return;
    // With no border pixel anywhere the region is the whole raster, as when
    // a fresh white raster is blackened: two plain passes instead of a walk.
    if (!HasPixelOf(raster, stop)) {
        const QRgb fill = ToRgb(brush_);
        for (int row = 0; row < height; ++row) {
            QRgb* pixels = Row(raster, row);
            std::fill(pixels, pixels + width, fill);
        }
        image_.markDirty(raster.rect());
        return;
    }

    int filledLeft = x;
    int filledRight = x;
    int filledTop = y;
    int filledBottom = y;
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const int row = seed.y();
        QRgb* pixels = Row(raster, row);
        if (!open(pixels[seed.x()]))
            continue;
        int left = seed.x();
        while (left > 0 && open(pixels[left - 1]))
            --left;
        int right = seed.x();
        while (right + 1 < width && open(pixels[right + 1]))
            ++right;
        std::fill(pixels + left, pixels + right + 1, filledMark);
        filledLeft = std::min(filledLeft, left);
        filledRight = std::max(filledRight, right);
        filledTop = std::min(filledTop, row);
        filledBottom = std::max(filledBottom, row);
        // One seed for every run of open pixels just above and just below.
        for (const int next : {row - 1, row + 1}) {
            if (next < 0 || next >= height)
                continue;
            const QRgb* nextPixels = Row(std::as_const(raster), next);
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool isOpen = open(nextPixels[px]);
                if (isOpen && !inRun)
                    seeds.emplace_back(px, next);
                inRun = isOpen;
            }
        }
    }
    constexpr QRgb kOpaque = 0xFF000000u;
    for (int row = filledTop; row <= filledBottom; ++row) {
        QRgb* pixels = Row(raster, row);
        for (int px = filledLeft; px <= filledRight; ++px)
            pixels[px] |= kOpaque;
    }
    image_.markDirty(QRect(QPoint(filledLeft, filledTop), QPoint(filledRight, filledBottom)));
}

TImage::TImage(QWidget* parent) : TControl(parent), canvas_(*this)
{
    // The paint event covers every pixel it is given, so nothing needs to
    // be painted beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    lateFrameTimer_.setSingleShot(true);
    lateFrameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lateFrameTimer_, &QTimer::timeout, this, &TImage::showPending);
    new ContrastEdge(this);
}

TCanvas& TImage::Canvas()
{
    ensureRaster();
    return canvas_;
}

void TImage::createRaster()
{
    if (width() <= 0 || height() <= 0)
        return;
    raster_ = QImage(width(), height(), QImage::Format_RGB32);
    raster_.fill(Qt::white);
    rasterWidth_ = raster_.width();
    rasterHeight_ = raster_.height();
    writable_ = nullptr;
    makeWritable();
}

// QImage::bits() copies pixels shared with a copy of the raster, so that the
// copy keeps what it had; from then on the pointer is the raster's own.
void TImage::makeWritable()
{
    writable_ = reinterpret_cast<QRgb*>(raster_.bits());
    pixels_ = writable_;
    rowLength_ = raster_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
}

// A pixel outside the open block closes it and opens one of its own.
void TImage::openBlockAt(int x, int y)
{
    closeOpenBlock();
    hasOpenBlock_ = true;
    openLeft_ = openRight_ = x;
    openTop_ = openBottom_ = y;
}

void TImage::markDirty(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    pending_ += rect;
    noteChange();
}

// Called for every pixel written outside a handler's first, so the test
// for a call already asked for is at the callers too.
void TImage::noteChange()
{
    if (askedForReturn_)
        return;
    if (CallWhenHandlerReturns(*this)) {
        askedForReturn_ = true;
        return;
    }
    if (flushQueued_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, &TImage::showPending, Qt::QueuedConnection);
}

void TImage::closeOpenBlock()
{
    if (!hasOpenBlock_)
        return;
    hasOpenBlock_ = false;
    pending_ += QRect(QPoint(openLeft_, openTop_), QPoint(openRight_, openBottom_));
}

void TImage::HandlerReturned(DispatchPace pace)
{
    askedForReturn_ = false;
    if (pace.IsPaced() && !frameDue()) {
        // A call that comes at least once a frame should come within its
        // period of the deadline and show the changes; only when it does not
        // is a wakeup spent. Slower calls are not waited for.
        if (!lateFrameTimer_.isActive()) {
            const bool waitForNextCall = pace.period <= FrameDuration(screen());
            lateFrameTimer_.start(untilFrameDeadline() +
                                  (waitForNextCall ? pace.period : std::chrono::milliseconds(0)));
        }
        return;
    }
    showPending();
}

std::chrono::nanoseconds TImage::sinceShown() const
{
    return std::chrono::steady_clock::now() - *lastShown_;
}

// A frame of the screen has passed since changes were last shown.
bool TImage::frameDue() const
{
    return !lastShown_ || sinceShown() >= FrameDuration(screen());
}

// Rounded down, so that waiting for it never passes the deadline.
std::chrono::milliseconds TImage::untilFrameDeadline() const
{
    if (!lastShown_)
        return std::chrono::milliseconds(0);
    const auto left = FrameDuration(screen()) - sinceShown();
    return std::max(std::chrono::floor<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
}

// Paints what is pending at once, and with it whatever else of the window
// waits to be painted, so that one pass of the event loop shows it all.
void TImage::showPending()
{
    flushQueued_ = false;
    lateFrameTimer_.stop();
    closeOpenBlock();
    if (pending_.isEmpty())
        return;
    QRegion region = pending_;
    pending_ = QRegion();
    // Where a raster pixel does not cover whole device pixels, those along
    // its edges are shared with its neighbours: repaint those too.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        QRegion widened;
        for (const QRect& rect : region)
            widened += rect.adjusted(-1, -1, 1, 1);
        region = widened & raster_.rect();
    }
    repaint(region);
    lastShown_ = std::chrono::steady_clock::now();
}

namespace {

bool IsWhole(qreal value)
{
    return value == std::floor(value);
}

// Whether logical pixels fall on whole device pixels.
bool OnDeviceGrid(const QTransform& toDevice)
{
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
           IsWhole(toDevice.m11()) && IsWhole(toDevice.dx()) && IsWhole(toDevice.dy());
}

// Device pixel `device` shows the raster pixel under its centre.
int RasterIndex(int device, qreal origin, qreal scale)
{
    return static_cast<int>(std::floor((device + 0.5 - origin) / scale));
}

// The device pixels, as [first, last), whose centres lie in raster pixels
// [from, to].
std::pair<int, int> DeviceSpan(int from, int to, qreal origin, qreal scale)
{
    int first = static_cast<int>(std::floor(origin + from * scale));
    while (RasterIndex(first, origin, scale) < from)
        ++first;
    int last = static_cast<int>(std::ceil(origin + (to + 1) * scale));
    while (last > first && RasterIndex(last - 1, origin, scale) > to)
        --last;
    return {first, last};
}

}  // namespace

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion shown = event->region() & raster_.rect();
    const QRegion uncovered = event->region() - shown;
    for (const QRect& rect : uncovered)
        painter.fillRect(rect, palette().window());
    if (shown.isEmpty())
        return;

    // No smoothing: at any device-pixel ratio a device pixel shows exactly
    // one raster pixel.
    const QTransform toDevice = painter.deviceTransform();
    if (OnDeviceGrid(toDevice)) {
        for (const QRect& rect : shown)
            painter.drawImage(rect.topLeft(), raster_, rect);
        return;
    }
    // At a fractional ratio the device pixels are laid out here, nearest
    // neighbour, and drawn one to one in device coordinates.
    const qreal scale = toDevice.m11();
    painter.setWorldTransform(toDevice.inverted());
    for (const QRect& rect : shown) {
        const auto [left, right] = DeviceSpan(rect.left(), rect.right(), toDevice.dx(), scale);
        const auto [top, bottom] = DeviceSpan(rect.top(), rect.bottom(), toDevice.dy(), scale);
        if (left >= right || top >= bottom)
            continue;
        QImage tile(right - left, bottom - top, QImage::Format_RGB32);
        std::vector<int> columns(static_cast<std::size_t>(tile.width()));
        for (int x = 0; x < tile.width(); ++x)
            columns[static_cast<std::size_t>(x)] = RasterIndex(left + x, toDevice.dx(), scale);
        for (int y = 0; y < tile.height(); ++y) {
            const QRgb* source = Row(std::as_const(raster_), RasterIndex(top + y, toDevice.dy(), scale));
            QRgb* target = Row(tile, y);
            for (int x = 0; x < tile.width(); ++x)
                target[x] = source[columns[static_cast<std::size_t>(x)]];
        }
        painter.drawImage(QPoint(left, top), tile);
    }
}

}  // namespace platform
