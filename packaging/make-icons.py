#!/usr/bin/python3
"""Writes the desktop icons under packaging/icons from the program's own picture.

The 32 x 32 icon is app/icon/zorvi1.xpm pixel for pixel. The 48 x 48 one is
drawn the same way as that picture: the fern's four maps played as a chaos
game, the points counted per pixel, and the counts shaded in the picture's
own greens on black. Run it from anywhere; it needs nothing beyond the standard
library and writes the same bytes every time.
"""

import math
import pathlib
import random
import re
import struct
import zlib
from collections import Counter

ROOT = pathlib.Path(__file__).resolve().parent.parent
XPM = ROOT / "app" / "icon" / "zorvi1.xpm"
ICONS = ROOT / "packaging" / "icons"
APP_ID = "org.zorvi1.Zorvi1"

# Threshold of the random number, then a11, a12, a21, a22, b1, b2.
MAPS = (
    (0.01, 0.0, 0.0, 0.0, 0.16, 0.0, 0.0),
    (0.86, 0.85, 0.04, -0.04, 0.85, 0.0, 1.6),
    (0.93, 0.2, -0.26, 0.23, 0.22, 0.0, 1.6),
    (1.00, -0.15, 0.28, 0.26, 0.24, 0.0, 0.44),
)
# About as many points per pixel as give the 32 x 32 picture its grain.
POINTS = 60_000
WARM_UP = 20
SEED = 1
# The 32 x 32 picture shows the plane at 3 pixels to the unit.
PIXELS_PER_UNIT_AT_32 = 3.0


def read_xpm(path):
    """Returns (size, palette as a list of RGB triples, rows of palette indices)."""
    strings = re.findall(r'"([^"]*)"', path.read_text())
    width, height, colours, chars = map(int, strings[0].split())
    if chars != 1:
        raise ValueError(f"{path}: one character per pixel expected")
    keys, palette = [], []
    for line in strings[1 : 1 + colours]:
        key, (_, value) = line[0], line[1:].split()  # ". c #000000"
        keys.append(key)
        palette.append(tuple(int(value[i : i + 2], 16) for i in (1, 3, 5)))
    rows = [[keys.index(ch) for ch in row] for row in strings[1 + colours : 1 + colours + height]]
    if len(rows) != height or any(len(row) != width for row in rows):
        raise ValueError(f"{path}: pixel rows do not match {width} x {height}")
    return width, palette, rows


def fern_counts(size):
    """Chaos-game hits per pixel of a size x size grid, scaled from the 32 x 32 layout."""
    scale = PIXELS_PER_UNIT_AT_32 * size / 32
    column_of_zero = size / 2
    row_of_zero = size * 31 / 32
    counts = [[0] * size for _ in range(size)]
    rng = random.Random(SEED)
    x = y = 0.0
    for i in range(POINTS + WARM_UP):
        r = rng.random()
        for threshold, a11, a12, a21, a22, b1, b2 in MAPS:
            if r < threshold:
                x, y = a11 * x + a12 * y + b1, a21 * x + a22 * y + b2
                break
        if i < WARM_UP:
            continue
        column = math.floor(column_of_zero + scale * x)
        row = math.floor(row_of_zero - scale * y)
        if 0 <= column < size and 0 <= row < size:
            counts[row][column] += 1
    return counts


def shade(counts, rows_at_32):
    """Palette index per pixel: 0 where no point fell, else a green by density.

    The pixels hit are ranked by their count, and the greens are handed out
    along that ranking in the shares the 32 x 32 picture gives them, so both
    sizes look alike: the dense upper fronds pale, the sparse edges dark.
    """
    shares = Counter(index for row in rows_at_32 for index in row if index)
    total = sum(shares.values())
    bounds, cumulative = [], 0
    for index in sorted(shares):
        cumulative += shares[index]
        bounds.append((cumulative / total, index))
    hit = sorted((n, row, column) for row, line in enumerate(counts)
                 for column, n in enumerate(line) if n)
    shaded = [[0] * len(line) for line in counts]
    for rank, (_, row, column) in enumerate(hit):
        fraction = (rank + 0.5) / len(hit)
        shaded[row][column] = next(index for bound, index in bounds if fraction < bound)
    return shaded


def png(width, palette, rows):
    """An 8-bit indexed PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 3, 0, 0, 0)
    plte = b"".join(bytes(rgb) for rgb in palette)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(size, palette, rows):
    path = ICONS / str(size) / f"{APP_ID}.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png(size, palette, rows))
    print(path.relative_to(ROOT))


def main():
    size, palette, rows = read_xpm(XPM)
    write(size, palette, rows)
    write(48, palette, shade(fern_counts(48), rows))


if __name__ == "__main__":
    main()
