#!/usr/bin/env python3
"""Builds docs/contact-sheet.png from the sprite sources (run: python3 tools/art/contact_sheet.py).

Needs rsvg-convert (librsvg2-bin) and ImageMagick (convert, montage). The sheet shows every sprite
under assets/sprites with its name, a board preview that places cells, jewels, obstacles and looks at
the scales the game uses, and the colour-vision strip of tools/art/cvd_check.py.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT = os.path.join(ROOT, "docs", "contact-sheet.png")
BG = "#5c5672"
TILE = 170
FONT = "DejaVu-Sans"

SECTIONS = [
    ("Jewels and looks", ["jewel/", "look/"]),
    ("Cells and obstacles", ["cell/", "obstacle/"]),
    ("Board effects", ["fx/"]),
    ("Score popups and intro digits", ["popup/", "digit/"]),
    ("Buttons", ["ui/btn_", "ui/pause", "ui/back"]),
    ("Screens and HUD", ["ui/", "bar/"]),
    ("Backgrounds", ["bg/"]),
]

# Board preview, in board units: pixels per board unit of the preview.
PU = 80


def run(*args):
    subprocess.run(list(args), check=True)


def sprite_names():
    names = []
    for base, _, files in os.walk(SPRITES):
        for f in files:
            if f.endswith(".svg"):
                rel = os.path.relpath(os.path.join(base, f), SPRITES)
                names.append(rel[:-4].replace(os.sep, "/"))
    return sorted(names, key=sort_key)


def sort_key(name):
    parts = []
    for p in name.replace("_", "/").split("/"):
        parts.append((0, int(p), "") if p.isdigit() else (1, 0, p))
    return parts


def svg_size(name):
    with open(os.path.join(SPRITES, name + ".svg"), encoding="utf-8") as f:
        head = f.read(400)
    w = float(head.split('width="')[1].split('"')[0])
    h = float(head.split('height="')[1].split('"')[0])
    return w, h


def thumb(name, tmp):
    w, h = svg_size(name)
    scale = min((TILE - 10) / w, (TILE - 10) / h, 2.0)
    out = os.path.join(tmp, name.replace("/", "__") + ".png")
    run("rsvg-convert", "-w", str(max(1, round(w * scale))), "-h", str(max(1, round(h * scale))), "-o", out,
        os.path.join(SPRITES, name + ".svg"))
    return out


def section(title, names, tmp, index):
    thumbs = []
    for n in names:
        w, h = svg_size(n)
        thumbs += ["-label", f"{n}  {w:g}x{h:g}", thumb(n, tmp)]
    body = os.path.join(tmp, f"sec{index}.png")
    run("montage", "-background", BG, "-fill", "white", "-font", FONT, "-pointsize", "10", *thumbs,
        "-tile", "8x", "-geometry", f"{TILE}x{TILE}+6+6>", body)
    return titled(title, body, tmp, index)


def titled(title, body, tmp, index):
    out = os.path.join(tmp, f"titled{index}.png")
    run("convert", body, "-background", "#2a2440", "-fill", "white", "-font", FONT + "-Bold", "-pointsize", "22",
        f"label:{title}", "+swap", "-gravity", "west", "-append", out)
    return out


def render_at(name, px_w, px_h, tmp, tag):
    out = os.path.join(tmp, f"pv_{tag}.png")
    run("rsvg-convert", "-w", str(max(1, round(px_w))), "-h", str(max(1, round(px_h))), "-o", out,
        os.path.join(SPRITES, name + ".svg"))
    return out


def preview(tmp):
    """A 7 x 4 patch of board drawn with the object scales of the game (see docs/art.md)."""
    cols, rows = 7, 4
    W, H = cols * PU + PU, rows * PU + PU
    canvas = os.path.join(tmp, "preview.png")
    bgp = render_at("bg/world1", W, W * 1200 / 674, tmp, "bg")
    run("convert", bgp, "-gravity", "center", "-crop", f"{W}x{H}+0+0", "+repage", canvas)
    layers = []

    def place(name, cx, cy, sx, sy, rot=0.0, tag=None):
        """Sprite centre at board (cx, cy) (row 0 at the bottom) with board-space scale sx, sy."""
        w, h = svg_size(name)
        pw, ph = w / 100 * sx * PU, h / 100 * sy * PU
        png = render_at(name, pw, ph, tmp, tag or f"{len(layers)}")
        if rot:
            rotated = png[:-4] + "_r.png"
            run("convert", "-background", "none", png, "-rotate", str(-rot), rotated)  # rot is counter-clockwise
            png = rotated
            out = subprocess.run(["identify", "-format", "%w %h", png], check=True, capture_output=True, text=True)
            pw, ph = map(float, out.stdout.split())
        x = PU / 2 + (cx + 0.5) * PU - pw / 2
        y = H - (PU / 2 + (cy + 0.5) * PU) - ph / 2
        layers.append((png, x, y))

    cell_types = [["gray", "blue", "red", "gray", "clear", "blue", "gray"],
                  ["red", "gray", "blue", "red", "gray", "clear", "red"],
                  ["blue", "clear", "gray", "blue", "red", "gray", "blue"],
                  ["classic"] * 7]
    for y, row in enumerate(reversed(cell_types)):
        for x, ct in enumerate(row):
            place(f"cell/{ct}", x, y, 1.98, 1.945)
    JS = 1.6  # jewel object scale
    board = [[0, 1, 2, 3, 4, 5, 6], [3, 9, 0, "star", 1, 2, 4], [5, 4, 3, 2, 1, 0, 5], [6, 2, 4, 0, 3, 1, 2]]
    looks = {(0, 2): "bomb", (2, 1): "clock", (4, 1): "row", (5, 0): "column", (0, 0): "lock", (6, 0): "ice",
             (3, 0): "frost", (2, 3): "select"}
    for y, row in enumerate(reversed(board)):
        for x, t in enumerate(row):
            if t == "star":
                place("look/star_glow", x, y, JS, JS)
                place("look/star_piece", x, y, JS, JS)
                continue
            if t == 9:
                place("look/colour_bomb", x, y, JS * 1.44, JS * 1.44)
            else:
                place(f"jewel/{t}", x, y, JS, JS)
            lk = looks.get((x, y))
            if lk == "bomb":
                place("look/bomb", x + 0.13 * JS, y + 0.13 * JS, 2 * JS, 2 * JS)
            elif lk == "clock":
                place("look/clock", x, y, JS, JS)
            elif lk == "row":
                place("look/lightning", x, y, JS, JS, rot=110)
            elif lk == "column":
                place("look/lightning", x, y, JS, JS, rot=20)
            elif lk == "lock":
                place("obstacle/lock", x, y, 1.98, 1.945)
            elif lk == "ice":
                place("obstacle/ice", x, y, 1.98 * 0.4, 1.945 * 0.41)
            elif lk == "frost":
                place("obstacle/frost", x, y, 1.98, 1.945)
            elif lk == "select":
                place("fx/select", x, y, 1.98, 1.945)
    args = ["convert", canvas]
    for png, x, y in layers:
        args += [png, "-geometry", f"+{round(x)}+{round(y)}", "-composite"]
    args.append(canvas)
    run(*args)
    return titled("Board preview at game scale (lock, ice, frost, select, bomb, clock, row, column, "
                  "colour bomb, star piece)", canvas, tmp, 100)


def main():
    names = sprite_names()
    with tempfile.TemporaryDirectory() as tmp:
        parts, used = [], set()
        for i, (title, prefixes) in enumerate(SECTIONS):
            sel = [n for n in names if n not in used and any(n.startswith(p) for p in prefixes)]
            used.update(sel)
            if sel:
                parts.append(section(title, sel, tmp, i))
        rest = [n for n in names if n not in used]
        if rest:
            parts.append(section("Other", rest, tmp, 99))
        parts.append(preview(tmp))
        cvd = os.path.join(tmp, "cvd.png")
        run(sys.executable, os.path.join(HERE, "cvd_check.py"), cvd)
        parts.append(titled("Colour vision: normal, protanopia, deuteranopia, tritanopia (Machado 2009)", cvd,
                            tmp, 101))
        os.makedirs(os.path.dirname(OUT), exist_ok=True)
        run("convert", *parts, "-background", "#2a2440", "-gravity", "north", "-splice", "0x10", "-gravity", "west",
            "-append", "-depth", "8", "-strip", OUT)
    print(f"wrote {OUT} ({len(names)} sprites)")


if __name__ == "__main__":
    main()
