"""Contact sheets of the level boards: one PNG per world, every board a thumbnail in level order.

Drawn pixel by pixel with the Python standard library (the PNG is written with zlib), in the
colours of the game's cell and obstacle sprites (docs/art.md): gray, blue and red cells for one,
two and three layers, a gold padlock for a lock, pale blue ice (frost, a second
look of ice that breaks on one hit too, with a white flake). Under each board: the level name, its measured win rate and the design or board family.
A harder level of the sawtooth has a pink frame, an easier one a green frame.
"""

import struct
import zlib

W, H = 7, 9

CELL = 9  # pixels per board cell, 1 of them the gap
PAD = 5
THUMB_W = W * CELL + 2 * PAD + 1
BOARD_H = H * CELL + 1
THUMB_H = PAD + BOARD_H + 4 + 10 + 3 + 5 + PAD
COLUMNS = 11
MARGIN = 12
TITLE_H = 44

BACKGROUND = (0x1b, 0x14, 0x33)
PANEL = (0x2a, 0x21, 0x50)
HOLE = (0x15, 0x10, 0x2b)
TEXT = (0xff, 0xf8, 0xec)
DIM = (0x9a, 0x96, 0xab)
HARD = (0xff, 0x4f, 0x8b)
EASY = (0x34, 0xc7, 0x59)
RATE_HIGH, RATE_MID, RATE_LOW = (0x8f, 0xf0, 0x9a), (0xff, 0xd2, 0x3f), (0xff, 0x8f, 0xae)

# layers -> (top, bottom, rim) of the cell sprite
CELL_LOOKS = {
    1: ((0x71, 0x78, 0x92), (0x4a, 0x50, 0x68), (0xc3, 0xc9, 0xdc)),
    2: ((0x3a, 0x61, 0xc9), (0x20, 0x3e, 0x8f), (0x8f, 0xb6, 0xff)),
    3: ((0xa8, 0x30, 0x5a), (0x6e, 0x18, 0x38), (0xff, 0x8f, 0xae)),
}
GOLD, GOLD_DARK, STEEL = (0xff, 0xb3, 0x00), (0x3d, 0x2a, 0x00), (0xc9, 0xce, 0xd9)
ICE_THIN, ICE_THICK, ICE_EDGE = (0xd2, 0xf4, 0xff), (0xb5, 0xe6, 0xff), (0x2a, 0x78, 0xc2)

# 3 x 5 pixel font: five rows of three bits per glyph
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001010010",
    "8": "111101111101111", "9": "111101111001111", "%": "101001010100101", "-": "000000111000000",
    "?": "111001011000010", " ": "000000000000000", "_": "000000000000111", ".": "000000000000010",
    ":": "000010000010000", ",": "000000000010100",
    "/": "001001010100100", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111", "J": "001001001101010",
    "K": "101101110101101", "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "010101101101010", "P": "110101110100100", "Q": "010101101110011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111", "V": "101101101101010",
    "W": "101101111111101", "X": "101101010101101", "Y": "101101010010010", "Z": "111001010100111",
}


class Canvas:
    def __init__(self, width, height, colour):
        self.w, self.h = width, height
        self.px = bytearray(bytes(colour) * (width * height))

    def rect(self, x, y, w, h, colour):
        x0, y0, x1, y1 = max(0, x), max(0, y), min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0:
            return
        row = bytes(colour) * (x1 - x0)
        for yy in range(y0, y1):
            start = (yy * self.w + x0) * 3
            self.px[start:start + len(row)] = row

    def frame(self, x, y, w, h, colour, t=1):
        self.rect(x, y, w, t, colour)
        self.rect(x, y + h - t, w, t, colour)
        self.rect(x, y, t, h, colour)
        self.rect(x + w - t, y, t, h, colour)

    def get(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.px[i:i + 3])

    def blend(self, x, y, w, h, colour, alpha):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                c = self.get(xx, yy)
                self.rect(xx, yy, 1, 1, tuple(round(a * (1 - alpha) + b * alpha) for a, b in zip(c, colour)))

    def text(self, x, y, s, colour, scale=1):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT["?"])
            for k, bit in enumerate(glyph):
                if bit == "1":
                    self.rect(x + (k % 3) * scale, y + (k // 3) * scale, scale, scale, colour)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, payload):
            return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def text_width(s, scale=1):
    return len(s) * 4 * scale - scale


def mix(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def draw_cell(c, x, y, code):
    layers = code // 10 if code > 9 else code
    top, bottom, rim = CELL_LOOKS.get(layers, CELL_LOOKS[1])
    size = CELL - 1
    for k in range(size):
        c.rect(x, y + k, size, 1, mix(top, bottom, k / (size - 1)))
    c.frame(x, y, size, size, rim)
    unit = code % 10 if code > 9 else 0
    if unit == 4:  # padlock: steel shackle over a gold body
        c.rect(x + 2, y + 1, 4, 1, STEEL)
        c.rect(x + 2, y + 2, 1, 2, STEEL)
        c.rect(x + 5, y + 2, 1, 2, STEEL)
        c.rect(x + 1, y + 3, 6, 4, GOLD_DARK)
        c.rect(x + 2, y + 4, 4, 2, GOLD)
    elif unit >= 5:
        thick = unit == 6
        # Frost (codes ending in 6) breaks on one hit like ice: the same
        # weight, told apart by its flake, as in the game's art.
        c.blend(x, y, size, size, ICE_THICK if thick else ICE_THIN, 0.6)
        c.frame(x, y, size, size, ICE_EDGE)
        if thick:  # a white flake marks frost
            c.rect(x + 3, y + 2, 2, 4, (255, 255, 255))
            c.rect(x + 2, y + 3, 4, 2, (255, 255, 255))
        else:
            c.rect(x + 2, y + 2, 1, 1, (255, 255, 255))
            c.rect(x + 5, y + 5, 1, 1, (255, 255, 255))


def draw_thumb(c, x0, y0, level):
    """level: dict with codes ([x][y]), name, label, role, rate (0..1 or None)."""
    c.rect(x0, y0, THUMB_W, THUMB_H, PANEL)
    if level["role"] in ("hard", "easy"):
        c.frame(x0, y0, THUMB_W, THUMB_H, HARD if level["role"] == "hard" else EASY, 2)
    bx, by = x0 + PAD, y0 + PAD
    c.rect(bx, by, W * CELL + 1, BOARD_H, HOLE)
    codes = level["codes"]
    for x in range(W):
        for y in range(H):
            if codes[x][y] >= 1:
                draw_cell(c, bx + 1 + x * CELL, by + 1 + (H - 1 - y) * CELL, codes[x][y])
    ty = by + BOARD_H + 4
    c.text(bx, ty, level["name"], TEXT, 2)
    rate = level["rate"]
    if rate is None:
        rate_text, colour = "?", DIM
    else:
        rate_text = "%d%%" % round(100 * rate)
        colour = RATE_HIGH if rate >= 0.9 else RATE_MID if rate >= 0.7 else RATE_LOW
    c.text(x0 + THUMB_W - PAD - text_width(rate_text, 2), ty, rate_text, colour, 2)
    label = level["label"][:(THUMB_W - 2 * PAD + 1) // 4]
    c.text(bx, ty + 13, label, DIM, 1)


def world_sheet(world, levels):
    """PNG bytes of one world's sheet; `levels` in level order."""
    rows = (len(levels) + COLUMNS - 1) // COLUMNS
    width = 2 * MARGIN + COLUMNS * THUMB_W + (COLUMNS - 1) * 4
    height = MARGIN + TITLE_H + rows * THUMB_H + (rows - 1) * 4 + MARGIN
    c = Canvas(width, height, BACKGROUND)
    c.text(MARGIN, MARGIN, "WORLD %d" % world, TEXT, 4)
    legend_x = MARGIN + text_width("WORLD 0", 4) + 24
    c.text(legend_x, MARGIN + 1, "LEVEL  WIN RATE OF THE GREEDY BOT ON 20 SEEDS", DIM, 2)
    c.frame(legend_x, MARGIN + 17, 14, 10, HARD, 2)
    c.text(legend_x + 20, MARGIN + 19, "HARDER", DIM, 2)
    c.frame(legend_x + 80, MARGIN + 17, 14, 10, EASY, 2)
    c.text(legend_x + 100, MARGIN + 19, "EASIER", DIM, 2)
    x = legend_x + 170
    for code, label in ((1, "1"), (2, "2"), (3, "3"), (14, "LOCK"), (15, "ICE"), (16, "FROST")):
        draw_cell(c, x, MARGIN + 18, code)
        c.text(x + CELL + 3, MARGIN + 19, label, DIM, 2)
        x += CELL + 3 + text_width(label, 2) + 14
    for k, level in enumerate(levels):
        col, row = k % COLUMNS, k // COLUMNS
        draw_thumb(c, MARGIN + col * (THUMB_W + 4), MARGIN + TITLE_H + row * (THUMB_H + 4), level)
    return c.png()


def png_pixels(data):
    """The decompressed image data of a PNG written by Canvas.png (compared instead of the bytes,
    which depend on the zlib build)."""
    pos, idat, head = 8, b"", b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            head = data[pos + 8:pos + 8 + length]
        elif kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return head, zlib.decompress(idat) if idat else b""
