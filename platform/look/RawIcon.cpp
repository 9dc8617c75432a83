// SPDX-License-Identifier: MIT
#include "platform/look/RawIcon.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr QImage::Format kRawFormat = QImage::Format_RGBA8888;
constexpr qsizetype kBytesPerPixel = 4;
// Far beyond any icon, and small enough that no size computed below overflows.
constexpr quint32 kLargestSide = 1 << 14;

}  // namespace

QByteArray ToRawIcon(const QImage& image)
{
    // Fixes the byte order of the pixels whatever the source format. A null image stays null and
    // yields just a header of two zeros, which RawIconView turns back into a null image.
    const QImage pixels = image.convertToFormat(kRawFormat);
    const qsizetype rowBytes = qsizetype(pixels.width()) * kBytesPerPixel;
    QByteArray bytes(kRawIconHeaderSize + rowBytes * pixels.height(), Qt::Uninitialized);
    qToBigEndian(quint32(pixels.width()), bytes.data());
    qToBigEndian(quint32(pixels.height()), bytes.data() + sizeof(quint32));
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(bytes.data() + kRawIconHeaderSize + y * rowBytes, pixels.constScanLine(y), size_t(rowBytes));
    return bytes;
}

QImage RawIconView(const QByteArray& bytes)
{
    if (bytes.size() < kRawIconHeaderSize)
        return {};
    const quint32 width = qFromBigEndian<quint32>(bytes.constData());
    const quint32 height = qFromBigEndian<quint32>(bytes.constData() + sizeof(quint32));
    // Must precede the size computation: with both sides at most 16384, the pixels take at most
    // 2^30 bytes, which fits even a 32-bit qsizetype.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return {};
    const qsizetype rowBytes = qsizetype(width) * kBytesPerPixel;
    // The length must match exactly, so truncated bytes and trailing extras are both refused: a 16
    // by 16 icon is 8 + 1024 = 1032 bytes.
    if (bytes.size() != kRawIconHeaderSize + rowBytes * qsizetype(height))
        return {};
    const uchar* pixels = reinterpret_cast<const uchar*>(bytes.constData()) + kRawIconHeaderSize;
    // Qt reads 32-bit pixels in place only from 32-bit aligned rows.
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(quint32) == 0)
        return QImage(pixels, int(width), int(height), rowBytes, kRawFormat);
    // This image owns its pixels, so it does not depend on the byte array afterwards.
    QImage copy(int(width), int(height), kRawFormat);
    for (int y = 0; y < copy.height(); ++y)
        std::memcpy(copy.scanLine(y), pixels + y * rowBytes, size_t(rowBytes));
    return copy;
}

}  // namespace platform
