// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"
#include "platform/controls/Control.h"
#include "platform/dispatch/Dispatch.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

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
// rectangles that changed are repainted, in the pass of the event loop that
// made them. What a handler changes is shown as it returns, together with the
// rest of the window. Changes made by a paced handler, such as a timer's tick,
// wait for the first such handler on or after the screen's next frame, or for
// one wakeup of their own when none comes in time. Changes made
// outside any handler are shown in the event loop's next pass.
class TImage : public TControl<QWidget>, private HandlerReturnListener {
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
    // The tests' way in; the program defines no such class.
    friend class ImageAccess;
    // The canvas's single pixels are its hot path: these cost a test or two.
    void ensureRaster()
    {
        if (rasterWidth_ == 0)
            createRaster();
    }
    bool holds(int x, int y) const { return x >= 0 && y >= 0 && x < rasterWidth_ && y < rasterHeight_; }
    void createRaster();
    void markPixel(int x, int y);
    void markDirty(const QRect& rect);
    void noteChange();
    void closeOpenBlock();
    void HandlerReturned(DispatchPace pace) override;
    std::chrono::nanoseconds sinceShown() const;
    bool frameDue() const;
    std::chrono::milliseconds untilFrameDeadline() const;
    void showPending();

    QImage raster_;
    // The raster's size; 0 before it exists.
    int rasterWidth_ = 0;
    int rasterHeight_ = 0;
    TCanvas canvas_;
    // Pixel writes gather in an open block (inclusive bounds) while they fit
    // in one 5 x 5 block; a write outside it closes it into the pending region.
    bool hasOpenBlock_ = false;
    int openLeft_ = 0;
    int openTop_ = 0;
    int openRight_ = 0;
    int openBottom_ = 0;
    QRegion pending_;
    // A call is asked for when the running handler returns.
    bool askedForReturn_ = false;
    // A pass of the event loop will show what is pending.
    bool flushQueued_ = false;
    // Shows held changes when no paced handler came to show them.
    QTimer lateFrameTimer_;
    // When changes were last shown; none yet when empty.
    std::optional<std::chrono::steady_clock::time_point> lastShown_;
};

}  // namespace platform
