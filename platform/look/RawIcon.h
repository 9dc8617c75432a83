// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// An icon as raw pixels, which the program wraps in an image without a
// decoder: reading any image file through Qt makes its plugin loader look at
// every image-format plugin first (Qt 6.4.2's QFactoryLoader reads each
// plugin's metadata). It costs start-up time, not behaviour: no test fails
// without it; bench/desktop_bench.py's startup_vs_plain_form shows it. The bytes are the width and the height,
// each a 32-bit big-endian number, then the pixels row by row from the top,
// four bytes each in the order red, green, blue, alpha (not premultiplied),
// which reads the same on a CPU of either byte order.
constexpr qsizetype kRawIconHeaderSize = 8;

// The raw bytes of `image`, at its size.
QByteArray ToRawIcon(const QImage& image);

// An image over the pixels in `bytes`, which must outlive it and stay
// unchanged; a copy of them where they are not aligned for the image to
// read them in place. A null image when `bytes` is not a raw icon.
QImage RawIconView(const QByteArray& bytes);

}  // namespace platform
