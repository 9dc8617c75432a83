// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Color.h"
#include "platform/Control.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace platform {

class TImage;

// Right and bottom edges excluded, as a fill rectangle.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The drawing surface of a TImage: every pixel is read and written singly.
class TCanvas {
public:
    explicit TCanvas(TImage& image) : image_(image) {}

    void SetBrushColor(TColor color);
    // Fills with the brush the 4-connected region of pixels other than
    // `border` that holds (x, y); nothing when that pixel is `border` or outside.
    void FloodFillBorder(int x, int y, TColor border);
    void FillRect(const TRect& rect);
    TColor Pixel(int x, int y) const;       // clInvalid outside the raster
    void SetPixel(int x, int y, TColor color); // no effect outside

private:
    TImage& image_;
    TColor brush_ = clWhite;
};

// An image control. The first use of its canvas creates a white raster of the
// control's size; it is shown unscaled at the top-left corner, and only the
// rectangles that changed are repainted. Changes made by a handler dispatched
// as paced are shown at the screen's next frame, all others once the handler
// that made them returns (together with any paced ones still waiting).
class TImage : public TControl<QWidget> {
public:
    explicit TImage(QWidget* parent = nullptr);

    TCanvas& Canvas();
    bool HasPicture() const { return !raster_.isNull(); }
    // The raster as it stands, RGB32; null before the canvas is first used.
    const QImage& Picture() const { return raster_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TCanvas;
    void ensureRaster();
    void markPixel(int x, int y);
    void markDirty(const QRect& rect);
    void closeOpenBlock();
    void scheduleFlush();
    void flushDirty();
    std::chrono::milliseconds untilNextFrame() const;

    QImage raster_;
    TCanvas canvas_;
    // Pixel writes gather in an open block (inclusive bounds) while they fit
    // in one 5 x 5 block; a write outside it closes it into the pending region.
    bool hasOpenBlock_ = false;
    int openLeft_ = 0;
    int openTop_ = 0;
    int openRight_ = 0;
    int openBottom_ = 0;
    QRegion pending_;
    // A flush is queued for when the event loop next runs.
    bool flushQueued_ = false;
    // A flush waits for the screen's next frame.
    QTimer frameTimer_;
    QElapsedTimer sinceFlush_;
};

}  // namespace platform
