// SPDX-License-Identifier: MIT
#include "Screenshot.h"

#include "E2EPaths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace e2e {

// Reads screenshots pixel by pixel and keeps the evidence on disk. BlackAreaFaults goes through
// PixelAt for each pixel it checks and prints colours with this operator, so its text can go
// straight into a failure message. ArtifactDir names a folder after the running test, and
// SaveArtifact writes into it.
std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb PixelAt(const QImage& image, QPoint at)
{
    if (!image.valid(at))
        throw std::out_of_range("pixel (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) +
                                ") outside the screenshot");
    const QRgb value = image.pixel(at);
    return {qRed(value), qGreen(value), qBlue(value)};
}

std::filesystem::path ArtifactDir()
{
    std::string name = "outside-a-test";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would otherwise make nested folders:
    // "Buses/SilentBusTest.X/Named" becomes "Buses_SilentBusTest.X_Named".
    for (char& c : name)
        if (c == '/')
            c = '_';
    auto dir = std::filesystem::path(kArtifactRoot) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path SaveArtifact(const QImage& image, const std::string& name)
{
    auto path = ArtifactDir() / (name + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("could not save " + path.string());
    return path;
}

// The first pixels that break "black inside `area`, not black on the ring
// just outside it"; empty when the screenshot shows the area so.
std::string BlackAreaFaults(const QImage& shot, const QRect& area)
{
    // The ring has to fit in the shot as well, or PixelAt would throw instead of a fault being
    // returned. An area starting at x = 0 fails here, as its ring starts at -1.
    if (!shot.rect().contains(area.adjusted(-1, -1, 1, 1)))
        return "the client area is too small for the drawing area\n";
    std::ostringstream faults;
    int count = 0;
    auto report = [&](QPoint at, const char* what) {
        // Faults past the tenth are still counted, only not written out: 25 of them give ten lines
        // and "... 15 more".
        if (++count <= 10)
            faults << "  (" << at.x() << ", " << at.y() << ") " << what << ": " << PixelAt(shot, at)
                   << '\n';
    };
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(shot, {x, y}) != kBlack)
                report({x, y}, "inside, not black");
    // One pixel wider on each side: an area from (5, 5) to (14, 14) has its ring from (4, 4) to
    // (15, 15). Both loops below visit the corners, so a black corner counts twice.
    const QRect ring = area.adjusted(-1, -1, 1, 1);
    for (int i = ring.left(); i <= ring.right(); ++i)
        for (QPoint at : {QPoint(i, ring.top()), QPoint(i, ring.bottom())})
            if (PixelAt(shot, at) == kBlack)
                report(at, "outside, black");
    for (int i = ring.top(); i <= ring.bottom(); ++i)
        for (QPoint at : {QPoint(ring.left(), i), QPoint(ring.right(), i)})
            if (PixelAt(shot, at) == kBlack)
                report(at, "outside, black");
    if (count > 10)
        faults << "  ... " << count - 10 << " more\n";
    return faults.str();
}

std::string RectText(const QRect& rect)
{
    return std::to_string(rect.width()) + " x " + std::to_string(rect.height()) + " at (" +
           std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ")";
}

}  // namespace e2e
