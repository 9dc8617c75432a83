// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <filesystem>
#include <ostream>
#include <string>

namespace e2e {

// A pixel as the screen shows it.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

constexpr Rgb kBlack{0, 0, 0};

// The colour at `at` of an RGB32 image; throws outside it.
Rgb PixelAt(const QImage& image, QPoint at);

// The first pixels that break "black inside `area`, not black on the ring
// just outside it", one a line; empty when the screenshot shows the area so.
std::string BlackAreaFaults(const QImage& shot, const QRect& area);

// "727 x 579 at (27, 11)", for failure messages.
std::string RectText(const QRect& rect);

// The folder for the current test's screenshots and logs, made on demand:
// <build>/e2e-artifacts/<suite>.<test>.
std::filesystem::path ArtifactDir();

// Saves `image` as <ArtifactDir>/<name>.png and returns the path.
std::filesystem::path SaveArtifact(const QImage& image, const std::string& name);

}  // namespace e2e
