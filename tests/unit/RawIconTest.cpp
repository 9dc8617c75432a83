// SPDX-License-Identifier: MIT
#include "platform/look/RawIcon.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

#include <string>
#include <vector>

namespace {

using platform::kRawIconHeaderSize;
using platform::RawIconView;
using platform::ToRawIcon;

// Not square, and with every kind of pixel an icon's edge has: opaque,
// clear (its colour still set) and partly transparent at alphas where
// premultiplying would lose the colour.
QImage Fixture()
{
    // Format_ARGB32 stores colour and alpha separately, so a clear pixel such as (12, 34, 56, 0)
    // keeps its colour and can be compared later.
    QImage image(5, 3, QImage::Format_ARGB32);
    const std::vector<QRgb> pixels{qRgba(255, 0, 0, 255),   qRgba(0, 255, 0, 255),   qRgba(0, 0, 255, 255),
                                   qRgba(12, 34, 56, 0),    qRgba(200, 100, 50, 1),  qRgba(255, 255, 255, 128),
                                   qRgba(1, 2, 3, 254),     qRgba(90, 180, 45, 77),  qRgba(0, 0, 0, 0),
                                   qRgba(250, 128, 7, 200), qRgba(17, 17, 17, 17),   qRgba(255, 0, 255, 3),
                                   qRgba(40, 80, 160, 255), qRgba(128, 128, 128, 64), qRgba(9, 99, 199, 99)};
    // Fills row by row: i = 7 lands in column 7 % 5 = 2 of row 7 / 5 = 1. The list must hold
    // exactly 5 * 3 entries, since a new QImage's pixels are uninitialised.
    for (int i = 0; i < int(pixels.size()); ++i)
        image.setPixel(i % image.width(), i / image.width(), pixels[size_t(i)]);
    return image;
}

TEST(RawIconTest, ThePixelsComeBackUnchangedFromTheBytes)
{
    const QImage picture = Fixture();
    const QByteArray bytes = ToRawIcon(picture);
    const QImage view = RawIconView(bytes);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.size(), picture.size());
    // The view may use another pixel format, so it is converted to the fixture's format before the
    // comparison.
    EXPECT_EQ(view.convertToFormat(QImage::Format_ARGB32), picture);
}

TEST(RawIconTest, TheBytesSayTheSizeThenRedGreenBlueAlphaInEveryByteOrder)
{
    const QByteArray bytes = ToRawIcon(Fixture());
    // The header is followed by 60 bytes of pixels, with no padding at the ends of rows.
    ASSERT_EQ(bytes.size(), kRawIconHeaderSize + 5 * 3 * 4);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData()), 5u);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 4), 3u);
    // The last pixel of the first row: (200, 100, 50) at alpha 1.
    const qsizetype pixel = kRawIconHeaderSize + 4 * 4;
    // Hex c8, 64, 32 and 01 are 200, 100, 50 and 1.
    EXPECT_EQ(bytes.mid(pixel, 4), QByteArray::fromHex("c8643201"));
}

TEST(RawIconTest, TheViewReadsThePixelsInPlaceWhereTheyAreAligned)
{
    const QByteArray bytes = ToRawIcon(Fixture());
    const QImage view = RawIconView(bytes);
    // Equal addresses prove that nothing was copied, so such a view depends on the byte array
    // staying alive and unchanged.
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(bytes.constData()) + kRawIconHeaderSize);
}

// A resource's bytes need not start on a 32-bit boundary; Qt must not be
// handed misaligned pixel rows to read.
TEST(RawIconTest, MisalignedBytesGiveTheSamePixelsFromACopy)
{
    const QByteArray bytes = ToRawIcon(Fixture());
    // One byte in front moves the icon off its alignment. fromRawData copies nothing, so shifted
    // must outlive misaligned.
    QByteArray shifted(1, '\0');
    shifted.append(bytes);
    const QByteArray misaligned = QByteArray::fromRawData(shifted.constData() + 1, bytes.size());
    const QImage view = RawIconView(misaligned);
    ASSERT_FALSE(view.isNull());
    EXPECT_NE(view.constBits(), reinterpret_cast<const uchar*>(misaligned.constData()) + kRawIconHeaderSize);
    EXPECT_EQ(view.convertToFormat(QImage::Format_ARGB32), Fixture());
}

// Writes width and height big-endian and leaves out the pixels, so a case can pair any size with
// any number of pixel bytes.
QByteArray Header(quint32 width, quint32 height)
{
    QByteArray header(kRawIconHeaderSize, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    return header;
}

TEST(RawIconTest, BytesThatAreNoRawIconGiveNoImage)
{
    const QByteArray good = ToRawIcon(Fixture());
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    // Header(5, 0) needs no pixel bytes, so its length is consistent and only the zero height can
    // refuse it. 0x10000 * 0x10000 * 4 is 2^34, which wraps to 0 in 32 bits and would make a bare
    // header look complete. The last size needs almost 2^66 bytes, too many even for 64 bits.
    const std::vector<Case> cases{
        {"no bytes (no icon embedded)", {}},
        {"a header cut short", good.left(kRawIconHeaderSize - 1)},
        {"one pixel byte missing", good.chopped(1)},
        {"one byte too many", good + QByteArray(1, '\0')},
        {"no width", Header(0, 3) + good.mid(kRawIconHeaderSize)},
        {"no height", Header(5, 0)},
        {"a size whose byte count overflows 32 bits", Header(0x10000, 0x10000)},
        {"the largest size the header can say", Header(0xffffffff, 0xffffffff)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RawIconView(c.bytes).isNull());
    }
}

}  // namespace
