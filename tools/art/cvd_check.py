#!/usr/bin/env python3
"""Colour-vision check of the jewel sprites (run: python3 tools/art/cvd_check.py [out.png]).

Renders jewel/0..6 and jewel/9 with rsvg-convert, simulates protanopia, deuteranopia and tritanopia
with the Machado, Oliveira and Fernandes (2009) matrices at severity 1.0 applied in linear RGB, and
prints for every vision the smallest colour difference between two jewels (CIE76 delta E of the
alpha-weighted mean colour, in CIELAB) and the smallest silhouette difference (1 - intersection over
union of the opaque masks). Writes a strip (rows: normal, protan, deutan, tritan) to out.png.
"""

import math
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import read_rgba, write_rgba  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPRITES = os.path.join(ROOT, "assets", "sprites")
JEWELS = [0, 1, 2, 3, 4, 5, 6, 9]
SIZE = 96

MATRICES = {
    "normal": None,
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def to_lin(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def to_srgb(v):
    v = min(max(v, 0.0), 1.0)
    return 255.0 * (v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055)


LIN = [to_lin(i) for i in range(256)]


def lab(rgb_lin):
    r, g, b = rgb_lin
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def render(name, tmp):
    out = os.path.join(tmp, name.replace("/", "_") + ".png")
    subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-o", out,
                    os.path.join(SPRITES, name + ".svg")], check=True)
    return read_rgba(out)


def simulate(rows, m):
    """Returns the simulated rows and the alpha-weighted mean linear colour."""
    out, acc, wsum = [], [0.0, 0.0, 0.0], 0.0
    for row in rows:
        nr = bytearray(row)
        for i in range(0, len(row), 4):
            a = row[i + 3] / 255.0
            c = (LIN[row[i]], LIN[row[i + 1]], LIN[row[i + 2]])
            if m:
                c = tuple(m[k][0] * c[0] + m[k][1] * c[1] + m[k][2] * c[2] for k in range(3))
            for k in range(3):
                acc[k] += a * min(max(c[k], 0.0), 1.0)
                nr[i + k] = int(round(to_srgb(c[k])))
            wsum += a
        out.append(nr)
    return out, tuple(v / wsum for v in acc)


def mask(rows):
    return [[row[i + 3] > 127 for i in range(0, len(row), 4)] for row in rows]


def shape_distance(m1, m2):
    inter = union = 0
    for r1, r2 in zip(m1, m2):
        for a, b in zip(r1, r2):
            inter += a and b
            union += a or b
    return 1.0 - inter / union


def main():
    out_png = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "gemfall_cvd.png")
    with tempfile.TemporaryDirectory() as tmp:
        images = {j: render(f"jewel/{j}", tmp) for j in JEWELS}
    masks = {j: mask(images[j][2]) for j in JEWELS}
    colours = JEWELS[:7]  # the colour bomb is round like the pearl on purpose; it differs by its dark body
    shape_min = min((shape_distance(masks[a], masks[b]), a, b)
                    for i, a in enumerate(colours) for b in colours[i + 1:])
    strip_w, strip_h = SIZE * len(JEWELS), SIZE * len(MATRICES)
    bg = (58, 52, 78)
    strip = [bytearray(bytes((*bg, 255)) * strip_w) for _ in range(strip_h)]
    print(f"silhouettes of types 0-6: smallest difference 1-IoU = {shape_min[0]:.2f} (jewel/{shape_min[1]} vs jewel/{shape_min[2]})")
    for vi, (vision, m) in enumerate(MATRICES.items()):
        labs = {}
        for ji, j in enumerate(JEWELS):
            rows, mean = simulate(images[j][2], m)
            labs[j] = lab(mean)
            for y, row in enumerate(rows):
                dst = strip[vi * SIZE + y]
                for x in range(SIZE):
                    a = row[x * 4 + 3] / 255.0
                    for k in range(3):
                        dst[(ji * SIZE + x) * 4 + k] = int(round(row[x * 4 + k] * a + bg[k] * (1 - a)))
        pairs = sorted((math.dist(labs[a], labs[b]), a, b) for i, a in enumerate(JEWELS) for b in JEWELS[i + 1:])
        worst = ", ".join(f"{a}/{b} {d:.1f}" for d, a, b in pairs[:3])
        print(f"{vision:13s} smallest mean-colour delta E: {worst}")
    write_rgba(out_png, strip_w, strip_h, strip)
    print(f"strip: {out_png}")


if __name__ == "__main__":
    main()
