// SPDX-License-Identifier: MIT
#pragma once

#include "Layout.h"
#include "Screenshot.h"

#include <QImage>
#include <QRect>

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace e2e {

// The colours the program paints.
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kAqua{0, 255, 255};
constexpr Rgb kGreen{0, 128, 0};

// A pixel of the drawing area, from its top-left corner.
struct AreaPixel {
    int column = 0;
    int row = 0;
    friend auto operator<=>(const AreaPixel&, const AreaPixel&) = default;
};

using PixelSet = std::set<AreaPixel>;
// Pixels with the colour each shows.
using PixelColours = std::map<AreaPixel, Rgb>;

// The drawing area cut out of a screenshot of the client area.
QImage DrawingAreaOf(const QImage& clientShot);

PixelSet PixelsOfColour(const QImage& area, Rgb colour);
int CountOfColour(const QImage& area, Rgb colour);
// Whether the drawing area of a client-area screenshot is all black.
bool AreaIsBlack(const QImage& clientShot);
// The part of a black drawing area that a client-area screenshot shows, in
// device pixels, wherever a scrolling page has put it: from the first to the
// last row with a long black run, and across that run. None before it shows.
std::optional<QRect> VisibleArea(const QImage& clientShot);

// The pixels that differ between two pictures of the area, each with its
// colour in `after`.
PixelColours Changes(const QImage& before, const QImage& after);

PixelSet Minus(const PixelSet& from, const PixelSet& taken);
PixelColours Painted(const PixelSet& pixels, Rgb colour);

// The 21 pixels of a marker centred on `centre`, a 5 x 5 block without its
// corners, as far as they fall inside the area; the centre may lie outside.
PixelSet MarkerAt(AreaPixel centre);
// A centre whose marker is exactly `pixels`, clipping included; none for a
// set of another shape, or an empty one.
std::optional<AreaPixel> MarkerCentre(const PixelSet& pixels);

// For failure messages: how many, where, and the first few.
std::string Describe(const PixelSet& pixels);
// Where `seen` differs from `expected`; empty when they are the same.
std::string Mismatch(const PixelColours& expected, const PixelColours& seen);

}  // namespace e2e
