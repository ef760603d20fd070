#!/usr/bin/env python3
"""Draws ZelkL32's tool bar bitmap and program icon into a folder.

    make_images.py OUTPUT_DIR   ->  OUTPUT_DIR/toolbar.bmp, OUTPUT_DIR/ZelkL32.ico

The images are kept as pixel maps in this file so the repository holds no binary image and a change to
a glyph is a readable diff. The output depends on nothing but this file: no time stamps, no
environment, so every build writes the same bytes.
"""

import os
import struct
import sys

# --- tool bar -----------------------------------------------------------------------------------------

# The standard 16-colour palette. The bitmap must keep a colour table: LR_LOADMAP3DCOLORS and
# CreateMappedBitmap map light grey (the button face), dark grey and white through the table only.
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 dark red
    (0x00, 0x80, 0x00),  # 2 dark green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 light grey: the button face
    (0x80, 0x80, 0x80),  # 8 dark grey: the button shadow
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 green
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]

# One character per pixel in the glyphs below.
INK = {
    ".": 7,  # button face (background)
    "K": 0,
    "M": 1,
    "O": 3,
    "N": 4,
    "T": 6,
    "s": 7,  # light grey drawn as part of a glyph
    "G": 8,
    "R": 9,
    "Y": 11,
    "B": 12,
    "C": 14,
    "W": 15,
}

GLYPH_W = 16
GLYPH_H = 15

# Button order: ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
# ID_FILE_PRINT, ID_APP_ABOUT.
GLYPHS = [
    # new file: a blank sheet with a folded corner
    [
        "................",
        "...KKKKKKK......",
        "...KWWWWWKK.....",
        "...KWWWWWKWK....",
        "...KWWWWWKWWK...",
        "...KWWWWWKKKKK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KWWWWWWWWWK..",
        "...KKKKKKKKKKK..",
        "................",
    ],
    # open: a yellow folder with its front flap swung open
    [
        "................",
        "................",
        "..........KKK...",
        ".........K...K.K",
        ".KKKK.........KK",
        "KYWYWK.......KKK",
        "KWYWYWKKKKKK....",
        "KYWYWYWYWYWK....",
        "KWYWYWKKKKKKKKKK",
        "KYWYWKOOOOOOOOOK",
        "KWYWKOOOOOOOOOK.",
        "KYWKOOOOOOOOOK..",
        "KWKOOOOOOOOOK...",
        "KKKKKKKKKKKK....",
        "................",
    ],
    # save: a floppy disk with its label and metal shutter
    [
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KTKWWWWWWWWKTK.",
        ".KTKWWWWWWWWKKK.",
        ".KTKWWWWWWWWKTK.",
        ".KTKWWWWWWWWKTK.",
        ".KTKWWWWWWWWKTK.",
        ".KTTKKKKKKKKTTK.",
        ".KTTTTTTTTTTTTK.",
        ".KTTKKKKKKKKTTK.",
        ".KTTKWWKKssKTTK.",
        ".KTTKWWKKssKTTK.",
        ".KTTKWWKKssKTTK.",
        "..KKKKKKKKKKKKK.",
        "................",
    ],
    # cut: open scissors, blades up, handles below
    [
        "................",
        "...K.......K....",
        "...K.......K....",
        "...KK.....KK....",
        "....K.....K.....",
        "....KK...KK.....",
        ".....K...K......",
        ".....KK.KK......",
        "......KKK.......",
        "......NKN.......",
        "...NNNN.NNNN....",
        "..N...N.N...N...",
        "..N...N.N...N...",
        "..N...N.N...N...",
        "...NNN...NNN....",
    ],
    # copy: two sheets, the copy in front and to the right
    [
        "................",
        "KKKKKKK.........",
        "KWWWWWKK........",
        "KWKKKWKWK.......",
        "KWWWWWKKKK......",
        "KWKKKNNNNNNN....",
        "KWWWWNWWWWWNN...",
        "KWKKKNWKKKWNWN..",
        "KWWWWNWWWWWNNNN.",
        "KWKKKNWKKKKKKWN.",
        "KWWWWNWWWWWWWWN.",
        "KKKKKNWKKKKKKWN.",
        ".....NWWWWWWWWN.",
        ".....NNNNNNNNNN.",
        "................",
    ],
    # paste: a clipboard with a sheet laid on it
    [
        "....KKKK........",
        ".KKKKWWKKKK.....",
        "KOOKWKKWKOOK....",
        "KOKGGGGGGKOK....",
        "KOKKKKKKKKOK....",
        "KOOOOOOOOOOK....",
        "KOOOOONNNNNNN...",
        "KOOOOONWWWWWNN..",
        "KOOOOONWKKKWNWN.",
        "KOOOOONWWWWWNNNN",
        "KOOOOONWKKKKKKWN",
        "KOOOOONWWWWWWWWN",
        ".KKKKKNWKKKKKKWN",
        "......NWWWWWWWWN",
        "......NNNNNNNNNN",
    ],
    # print: a printer with a printed sheet standing out of it
    [
        "................",
        "....KKKKKKKK....",
        "....KWWWWWWK....",
        "....KWKKKKWK....",
        "....KWWWWWWK....",
        "....KWKKKWWK....",
        "..KKKKKKKKKKKK..",
        ".KWWWWWWWWWWWWK.",
        ".KWsssssssssGGK.",
        ".KWsssssssssYGK.",
        ".KWsssssssssssK.",
        ".KGKKKKKKKKKKGK.",
        ".KGGGGGGGGGGGGK.",
        "..KKKKKKKKKKKK..",
        "................",
    ],
    # about: a question mark
    [
        "................",
        ".....KKKKK......",
        "....KBBBBBK.....",
        "...KBBKKKBBK....",
        "...KBBK.KBBK....",
        "....KK..KBBK....",
        ".......KBBK.....",
        "......KBBK......",
        "......KBBK......",
        "......KBBK......",
        ".......KK.......",
        "......KKKK......",
        "......KBBK......",
        "......KBBK......",
        "......KKKK......",
    ],
]


def toolbar_bmp():
    """Returns the tool bar strip as a 4-bit bottom-up BMP file."""
    for number, glyph in enumerate(GLYPHS):
        if len(glyph) != GLYPH_H or any(len(row) != GLYPH_W for row in glyph):
            raise ValueError("glyph %d is not %dx%d" % (number, GLYPH_W, GLYPH_H))
    width = GLYPH_W * len(GLYPHS)
    height = GLYPH_H
    stride = (width * 4 + 31) // 32 * 4
    pixels = bytearray()
    for y in reversed(range(height)):
        row = [INK[c] for glyph in GLYPHS for c in glyph[y]]
        packed = bytearray((row[x] << 4) | row[x + 1] for x in range(0, width, 2))
        pixels += packed + bytes(stride - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


# --- icon ---------------------------------------------------------------------------------------------

# A dark-blue rounded square carrying a white dit and dah ("A" in Morse). Shapes are drawn with
# coverage-based edges (SUB x SUB samples per pixel) so the corners stay smooth at both sizes.
SUB = 8

TOP = (0x1E, 0x4E, 0xA8)  # tile colour at the top edge
BOTTOM = (0x0A, 0x22, 0x5E)  # tile colour at the bottom edge
EDGE = (0x05, 0x14, 0x3C)  # one-pixel rim that keeps the tile apart from a dark desktop
MARK = (0xFF, 0xFF, 0xFF)


def in_round_rect(px, py, left, top, right, bottom, radius):
    """Whether the point lies inside the rectangle with rounded corners."""
    if px < left or px > right or py < top or py > bottom:
        return False
    cx = min(max(px, left + radius), right - radius)
    cy = min(max(py, top + radius), bottom - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius


def coverage(x, y, shape):
    """Share of the pixel (x, y) inside the shape, 0..SUB*SUB."""
    hits = 0
    for sy in range(SUB):
        for sx in range(SUB):
            if shape(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                hits += 1
    return hits


def blend(under, over, amount, total):
    return tuple((u * (total - amount) + o * amount + total // 2) // total for u, o in zip(under, over))


def draw_icon(size, tile_radius, dit, gap, dah, mark_height, mark_radius):
    """Returns size x size rows of (r, g, b, a), top row first."""
    total = SUB * SUB
    rim = 1.0 if size >= 32 else 0.0
    mark_width = dit + gap + dah
    # Whole-pixel placement keeps the marks' straight edges sharp.
    left = float((size - int(mark_width)) // 2)
    top = float((size - int(mark_height)) // 2)
    bottom = top + mark_height

    def tile(px, py):
        return in_round_rect(px, py, 0, 0, size, size, tile_radius)

    def inner(px, py):
        return in_round_rect(px, py, rim, rim, size - rim, size - rim, max(tile_radius - rim, 0))

    def mark(px, py):
        return in_round_rect(px, py, left, top, left + dit, bottom, mark_radius) or in_round_rect(
            px, py, left + dit + gap, top, left + mark_width, bottom, mark_radius
        )

    rows = []
    for y in range(size):
        row = []
        shade = blend(TOP, BOTTOM, y, size - 1)
        for x in range(size):
            alpha = coverage(x, y, tile)
            colour = blend(EDGE, shade, coverage(x, y, inner), total) if rim else shade
            colour = blend(colour, MARK, coverage(x, y, mark), total)
            row.append(colour + ((alpha * 255 + total // 2) // total,))
        rows.append(row)
    return rows


def icon_image(rows):
    """Returns one icon image: BITMAPINFOHEADER, 32-bit BGRA bottom-up, then the AND mask."""
    size = len(rows)
    colour = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + bytes(mask)


def program_icon():
    """Returns the ICO file: 32 x 32 first (the large icon), then 16 x 16."""
    images = [
        (32, icon_image(draw_icon(32, 6.0, dit=6.0, gap=4.0, dah=14.0, mark_height=6.0, mark_radius=3.0))),
        (16, icon_image(draw_icon(16, 3.0, dit=3.0, gap=2.0, dah=7.0, mark_height=3.0, mark_radius=0.8))),
    ]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = len(data) + 16 * len(images)
    for size, image in images:
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(image for _, image in images)


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_images.py OUTPUT_DIR\n")
        return 2
    os.makedirs(argv[1], exist_ok=True)
    write(os.path.join(argv[1], "toolbar.bmp"), toolbar_bmp())
    write(os.path.join(argv[1], "ZelkL32.ico"), program_icon())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
