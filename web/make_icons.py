#!/usr/bin/env python3
"""The site's icons, drawn as the game looks: a corner of a maze in light
grey on black, its dots, and the player's C with the chaser's G behind it.

    make_icons.py FOLDER    writes icon-192.png and icon-512.png there
"""
import struct
import sys
import zlib

# One character a cell of a 16 x 16 grid: # wall, . dot, C and G the
# letters (drawn from 5 x 7 glyphs below), anything else blank.
PICTURE = [
    "################",
    "#..............#",
    "#.####.##.####.#",
    "#.#  #.##.#  #.#",
    "#.####.##.####.#",
    "#..............#",
    "#.##.######.##.#",
    "#.##...##...##.#",
    "#.####.##.####.#",
    "#..............#",
    "#.##  C  G  ##.#",
    "#.##        ##.#",
    "#..............#",
    "#.####.##.####.#",
    "#..............#",
    "################",
]

GLYPHS = {
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
}

BLACK = (0, 0, 0)
GREY = (0xAA, 0xAA, 0xAA)
WHITE = (0xFF, 0xFF, 0xFF)


def pixel(x, y, size):
    """The colour at pixel (x, y) of an icon size pixels square."""
    cells = len(PICTURE)
    cell = size / cells
    row, col = int(y / cell), int(x / cell)
    fx, fy = x / cell - col, y / cell - row
    mark = PICTURE[row][col]
    if mark == "#":
        return GREY
    if mark == ".":
        return GREY if abs(fx - 0.5) < 0.14 and abs(fy - 0.5) < 0.14 else BLACK
    if mark in GLYPHS:
        # A letter stands two cells wide and two high, from its cell down.
        glyph = GLYPHS[mark]
        gx, gy = int(fx * 2.5), int(fy * 3.5)
        return WHITE if glyph[gy][gx] == "#" else BLACK
    # The cells right of and below a letter carry the rest of it.
    for (dr, dc) in ((0, 1), (1, 0), (1, 1)):
        r, c = row - dr, col - dc
        if r >= 0 and c >= 0 and PICTURE[r][c] in GLYPHS:
            glyph = GLYPHS[PICTURE[r][c]]
            gx, gy = int((fx + dc) * 2.5), int((fy + dr) * 3.5)
            if gx < 5 and gy < 7:
                return WHITE if glyph[gy][gx] == "#" else BLACK
    return BLACK


def png(size):
    rows = b"".join(
        b"\0" + bytes(v for x in range(size) for v in pixel(x, y, size)) for y in range(size)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for size in (192, 512):
        with open(f"{sys.argv[1]}/icon-{size}.png", "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
