// SPDX-License-Identifier: MIT
// Run by the build: writes a picture as the raw pixels of platform/look/RawIcon.h,
// which the program embeds as its window icon, after checking its size.
// Usage: zorvi1_make_raw_icon PICTURE SIDE OUTPUT
#include "platform/look/RawIcon.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: zorvi1_make_raw_icon PICTURE SIDE OUTPUT\n", stderr);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const int side = QByteArray(argv[2]).toInt();
    const QImage image(picture);
    if (image.isNull()) {
        std::fprintf(stderr, "zorvi1_make_raw_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    if (image.width() != side || image.height() != side) {
        std::fprintf(stderr, "zorvi1_make_raw_icon: %s is %d x %d, not %d x %d\n", argv[1], image.width(),
                     image.height(), side, side);
        return 1;
    }
    QFile output(QString::fromLocal8Bit(argv[3]));
    const QByteArray bytes = platform::ToRawIcon(image);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(bytes) != bytes.size()
        || !output.flush()) {
        std::fprintf(stderr, "zorvi1_make_raw_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
