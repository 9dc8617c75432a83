// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"
#include "platform/controls/Control.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/look/RgbColor.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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
    // The program's hot path, a few hundred pixels a tick: inline, so that
    // a marker's pixels cost a store and a few comparisons each.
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
    // Whoever takes it may keep a copy, so the next write makes sure that
    // the raster's pixels are its own again.
    const QImage& Picture() const
    {
        writable_ = nullptr;
        return raster_;
    }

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
    // Rows of the raster, without a call into QImage for every pixel.
    const QRgb* rowAt(int y) const { return pixels_ + static_cast<qsizetype>(y) * rowLength_; }
    QRgb* writableRowAt(int y)
    {
        if (!writable_)
            makeWritable();
        return writable_ + static_cast<qsizetype>(y) * rowLength_;
    }
    void makeWritable();
    // A pixel joins the open block while the block stays within a marker's size.
    void markPixel(int x, int y)
    {
        if (hasOpenBlock_ && x >= openRight_ - kJoinedReach && x <= openLeft_ + kJoinedReach &&
            y >= openBottom_ - kJoinedReach && y <= openTop_ + kJoinedReach) {
            openLeft_ = std::min(openLeft_, x);
            openRight_ = std::max(openRight_, x);
            openTop_ = std::min(openTop_, y);
            openBottom_ = std::max(openBottom_, y);
        } else {
            openBlockAt(x, y);
        }
        if (!askedForReturn_)
            noteChange();
    }
    void openBlockAt(int x, int y);
    void markDirty(const QRect& rect);
    void noteChange();
    void closeOpenBlock();
    void HandlerReturned(DispatchPace pace) override;
    std::chrono::nanoseconds sinceShown() const;
    bool frameDue() const;
    std::chrono::milliseconds untilFrameDeadline() const;
    void showPending();

    // Pixel writes join one repaint while together they fit in a marker's 5 x 5 block.
    static constexpr int kJoinedReach = 4;

    QImage raster_;
    // The raster's size; 0 before it exists.
    int rasterWidth_ = 0;
    int rasterHeight_ = 0;
    // The raster's pixels and their row length, for reading; for writing
    // once the raster is known to share them with no copy (null until then).
    const QRgb* pixels_ = nullptr;
    mutable QRgb* writable_ = nullptr;
    qsizetype rowLength_ = 0;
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

inline TColor TCanvas::Pixel(int x, int y) const
{
    image_.ensureRaster();
    if (!image_.holds(x, y))
        return clInvalid;
    return FromRgb(image_.rowAt(y)[x]);
}

inline void TCanvas::SetPixel(int x, int y, TColor color)
{
    image_.ensureRaster();
    if (!image_.holds(x, y))
        return;
    image_.writableRowAt(y)[x] = ToRgb(color);
    image_.markPixel(x, y);
}

}  // namespace platform
