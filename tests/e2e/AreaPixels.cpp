// SPDX-License-Identifier: MIT
#include "AreaPixels.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace e2e {

namespace {

// Turns screenshots into ordered sets and maps of drawing-area pixels, and the differences between
// them into text for failure messages. Coordinates count from the area's own corner and colours
// must match exactly, so a client shot passes through DrawingAreaOf first; VisibleArea instead
// searches the whole shot. MarkerAt defines the shape of a marker, and MarkerCentre inverts it by
// trying centres against it.
constexpr int kMarkerReach = 2;
constexpr int kListedPixels = 8;

bool InArea(AreaPixel pixel)
{
    return pixel.column >= 0 && pixel.column < kDrawingArea.width() && pixel.row >= 0 &&
           pixel.row < kDrawingArea.height();
}

std::ostream& operator<<(std::ostream& out, AreaPixel pixel)
{
    return out << "(" << pixel.column << ", " << pixel.row << ")";
}

}  // namespace

QImage DrawingAreaOf(const QImage& clientShot)
{
    return clientShot.copy(kDrawingArea);
}

PixelSet PixelsOfColour(const QImage& area, Rgb colour)
{
    PixelSet result;
    for (int row = 0; row < area.height(); ++row)
        for (int column = 0; column < area.width(); ++column)
            if (PixelAt(area, {column, row}) == colour)
                result.insert({column, row});
    return result;
}

int CountOfColour(const QImage& area, Rgb colour)
{
    return int(PixelsOfColour(area, colour).size());
}

// `before` is read at every position of `after`, so it must be at least as large.
PixelColours Changes(const QImage& before, const QImage& after)
{
    PixelColours result;
    for (int row = 0; row < after.height(); ++row)
        for (int column = 0; column < after.width(); ++column) {
            const Rgb now = PixelAt(after, {column, row});
            if (PixelAt(before, {column, row}) != now)
                result[{column, row}] = now;
        }
    return result;
}

PixelSet Minus(const PixelSet& from, const PixelSet& taken)
{
    PixelSet result;
    // set_difference needs both ranges sorted alike, which the sets' common ordering guarantees.
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(),
                        std::inserter(result, result.end()));
    return result;
}

PixelColours Painted(const PixelSet& pixels, Rgb colour)
{
    PixelColours result;
    for (AreaPixel pixel : pixels)
        result[pixel] = colour;
    return result;
}

PixelSet MarkerAt(AreaPixel centre)
{
    PixelSet result;
    for (int dx = -kMarkerReach; dx <= kMarkerReach; ++dx)
        for (int dy = -kMarkerReach; dy <= kMarkerReach; ++dy) {
            // Only offsets of 2 both ways are corners. Near an edge clipping takes more: a centre
            // at (0, 0) keeps offsets 0 to 2, nine pixels less one corner, so 8.
            const bool corner = std::abs(dx) == kMarkerReach && std::abs(dy) == kMarkerReach;
            const AreaPixel pixel{centre.column + dx, centre.row + dy};
            if (!corner && InArea(pixel))
                result.insert(pixel);
        }
    return result;
}

std::optional<AreaPixel> MarkerCentre(const PixelSet& pixels)
{
    if (pixels.empty())
        return std::nullopt;
    // Any marker holding the first pixel has its centre within reach of it.
    const AreaPixel first = *pixels.begin();
    // Pixels sort by column, then row, so the first pixel of an unclipped marker centred on (10,
    // 10) is (8, 9), and the match comes at dx 2, dy 1. Clipping can leave several centres that
    // fit: (0, 0) alone is the marker of both (-2, -1) and (-1, -2), and the first one tried, (-2,
    // -1), is returned.
    for (int dx = -kMarkerReach; dx <= kMarkerReach; ++dx)
        for (int dy = -kMarkerReach; dy <= kMarkerReach; ++dy) {
            const AreaPixel centre{first.column + dx, first.row + dy};
            if (MarkerAt(centre) == pixels)
                return centre;
        }
    return std::nullopt;
}

std::string Describe(const PixelSet& pixels)
{
    std::ostringstream out;
    out << pixels.size() << " pixels";
    if (pixels.empty())
        return out.str();
    int left = pixels.begin()->column;
    int right = left;
    int top = pixels.begin()->row;
    int bottom = top;
    for (AreaPixel pixel : pixels) {
        left = std::min(left, pixel.column);
        right = std::max(right, pixel.column);
        top = std::min(top, pixel.row);
        bottom = std::max(bottom, pixel.row);
    }
    out << " in columns " << left << " to " << right << ", rows " << top << " to " << bottom
        << ":";
    int listed = 0;
    for (AreaPixel pixel : pixels) {
        // Exactly eight pixels are listed without dots; a ninth prints them and ends the list.
        if (listed++ == kListedPixels) {
            out << " ...";
            break;
        }
        out << ' ' << pixel;
    }
    return out.str();
}

std::string Mismatch(const PixelColours& expected, const PixelColours& seen)
{
    std::ostringstream out;
    int count = 0;
    // Counts every difference but writes only the first eight, so that 11 differences end in "3
    // more".
    auto report = [&](AreaPixel pixel, const std::string& what) {
        if (++count <= kListedPixels)
            out << "  " << pixel << ' ' << what << '\n';
    };
    for (const auto& [pixel, colour] : expected) {
        const auto found = seen.find(pixel);
        if (found == seen.end()) {
            std::ostringstream what;
            what << "stayed as it was, expected " << colour;
            report(pixel, what.str());
        } else if (found->second != colour) {
            std::ostringstream what;
            what << "became " << found->second << ", expected " << colour;
            report(pixel, what.str());
        }
    }
    // The first pass covers every expected pixel; this one adds those seen only, so no pixel is
    // reported twice.
    for (const auto& [pixel, colour] : seen)
        if (!expected.contains(pixel)) {
            std::ostringstream what;
            what << "became " << colour << " unexpectedly";
            report(pixel, what.str());
        }
    if (count > kListedPixels)
        out << "  ... " << count - kListedPixels << " more\n";
    return out.str();
}

bool AreaIsBlack(const QImage& clientShot)
{
    const QImage area = DrawingAreaOf(clientShot);
    return CountOfColour(area, kBlack) == area.width() * area.height();
}

namespace {

// A row of the drawing area shows at least this many black device pixels in
// a run; no caption or frame has one as long.
constexpr int kAreaRun = 200;

}  // namespace

std::optional<QRect> VisibleArea(const QImage& shot)
{
    std::optional<QRect> found;
    for (int y = 0; y < shot.height(); ++y) {
        int bestStart = 0;
        int bestLength = 0;
        // Runs one step past the last column, so that a black run touching the right edge is
        // closed and measured too. With black in columns 10 to 259 only, the run ends at x = 260
        // with length 250. Of equally long runs the leftmost stays.
        for (int x = 0, start = 0; x <= shot.width(); ++x) {
            if (x < shot.width() && PixelAt(shot, {x, y}) == kBlack)
                continue;
            if (x - start > bestLength) {
                bestStart = start;
                bestLength = x - start;
            }
            start = x + 1;
        }
        if (bestLength < kAreaRun)
            continue;
        const QRect row(bestStart, y, bestLength, 1);
        // The union spans all rows with a long run, so a row between them whose black is broken up
        // by painted pixels still lies inside the result.
        found = found ? found->united(row) : row;
    }
    return found;
}

}  // namespace e2e
