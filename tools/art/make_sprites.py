#!/usr/bin/env python3
"""Writes every Gemfall sprite as an SVG under assets/sprites/ (run: python3 tools/art/make_sprites.py).

Sizes are in pixels at 100 px per world unit, pivot at the centre. docs/art.md lists every sprite with
the object scale it is drawn for and the size it ends up at on the board. The output is committed; run
this again after changing it and commit both.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True  # keep the tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (GLYPHS, Svg, arc_points, draw_text, ellipse_d, fmt, mix, place_path, poly_d,  # noqa: E402
                    regular, rotate_pt, rrect_d, star_points, text_d, text_metrics)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sprites")

# ---------------------------------------------------------------------------------------------
# Palette

JEWELS = [  # (name, base, light, dark) by jewel type 0..6
    ("red", "#ff3b55", "#ffa3b0", "#9e1230"),
    ("orange", "#ff8c1a", "#ffd19a", "#a14a00"),
    ("yellow", "#ffd21f", "#fff4a8", "#a87c00"),
    ("green", "#18d690", "#a6f7d8", "#07764c"),
    ("blue", "#2d8cff", "#a8d3ff", "#0e4aa3"),
    ("purple", "#8f3cf0", "#d2aaff", "#45108a"),
    ("pearl", "#e4e9f4", "#ffffff", "#7f89a0"),
]
SHAPES = ["heart", "square", "drop", "hexagon", "diamond", "triangle", "circle"]

UI_DARK = "#3b1d6e"      # outlines and text outline
UI_FRAME = "#6a3cc9"     # panel frames
UI_PANEL_TOP = "#fff8ec"
UI_PANEL_BOTTOM = "#ffe0b3"
GOLD = "#ffd23f"
GOLD_DARK = "#a86400"
BTN = {  # button colour: (light, base, dark)
    "green": ("#8ff09a", "#34c759", "#16803a"),
    "blue": ("#9ad8ff", "#2f9bff", "#1458b8"),
    "orange": ("#ffd08a", "#ff9a1f", "#b85a00"),
    "pink": ("#ffaccd", "#ff4f8b", "#b0194f"),
    "purple": ("#d2b3ff", "#8d52ff", "#4b1fa8"),
    "gray": ("#d6d3e0", "#9a96ab", "#5d596e"),
    "fb": ("#a9c2ff", "#3b66d6", "#1d3a8f"),
}

WRITTEN = []


def save(name, svg):
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg.text())
    WRITTEN.append((name, svg.w, svg.h))


# ---------------------------------------------------------------------------------------------
# Jewel shapes (nominal radius 25 around the centre, scaled by s)

def shape_d(kind, cx, cy, s):
    if kind == "circle":
        return ellipse_d(cx, cy, 25 * s, 25 * s)
    if kind == "drop":
        p = lambda x, y: f"{fmt(cx + x * s)} {fmt(cy + y * s)}"  # noqa: E731
        return (f"M{p(0, -27)} C{p(7, -17)} {p(20, -5)} {p(20, 8)} C{p(20, 19.5)} {p(11, 27)} {p(0, 27)} "
                f"C{p(-11, 27)} {p(-20, 19.5)} {p(-20, 8)} C{p(-20, -5)} {p(-7, -17)} {p(0, -27)} Z")
    if kind == "heart":
        p = lambda x, y: (cx + x * s, cy + y * s)  # noqa: E731
        pts = [p(0, -13), p(8, -26), p(27, -22), p(26, -6), p(25, 6), p(10, 16), p(0, 24),
               p(-10, 16), p(-25, 6), p(-26, -6), p(-27, -22), p(-8, -26), p(0, -13)]
        d = f"M{fmt(pts[0][0])} {fmt(pts[0][1])}"
        for i in range(1, 13, 3):
            d += " C" + " ".join(f"{fmt(x)} {fmt(y)}" for x, y in pts[i:i + 3])
        return d + " Z"
    return poly_d(shape_points(kind, cx, cy, s))


def shape_points(kind, cx, cy, s):
    if kind == "square":
        a, c = 23 * s, 5 * s
        return [(cx - a + c, cy - a), (cx + a - c, cy - a), (cx + a, cy - a + c), (cx + a, cy + a - c),
                (cx + a - c, cy + a), (cx - a + c, cy + a), (cx - a, cy + a - c), (cx - a, cy - a + c)]
    if kind == "star":
        return star_points(cx, cy + 2 * s, 27.5 * s, 12.5 * s)
    if kind == "hexagon":
        return regular(cx, cy, 26 * s, 6, -90)
    if kind == "diamond":
        return [(cx, cy - 27 * s), (cx + 22 * s, cy), (cx, cy + 27 * s), (cx - 22 * s, cy)]
    if kind == "triangle":
        return [(cx, cy - 24 * s), (cx + 26.5 * s, cy + 21 * s), (cx - 26.5 * s, cy + 21 * s)]
    raise ValueError(kind)


def sparkle(svg, x, y, r, color="#ffffff", opacity=1.0):
    """Four-pointed twinkle."""
    svg.poly(star_points(x, y, r, r * 0.28, 4, -90), fill=color, opacity=opacity)


def draw_gem(svg, kind, base, light, dark, cx, cy, s):
    """A bright faceted gem: gradient body, dark rim, lighter table facet, facet lines, gloss."""
    top, bot = cy - 27 * s, cy + 27 * s
    body = svg.lin(cx, top, cx, bot, [(0, light), (0.45, base), (1, dark)])
    svg.path(shape_d(kind, cx, cy + 1.5 * s, s), fill="#000000", opacity=0.25)  # soft drop shadow
    svg.path(shape_d(kind, cx, cy, s), fill=body, stroke=dark, sw=2.4 * s)
    inner_s = 0.56
    icy = cy - 2.5 * s
    if kind in ("circle", "heart", "drop"):
        svg.path(shape_d(kind, cx, icy, s * inner_s), fill=svg.lin(cx, icy - 14 * s, cx, icy + 14 * s,
                 [(0, "#ffffff"), (1, base)]), opacity=0.55)
        svg.path(shape_d(kind, cx, cy, s * 0.8), stroke=light, sw=1.3 * s, opacity=0.55)
    else:
        outer = shape_points(kind, cx, cy, s)
        inner = shape_points(kind, cx, icy, s * inner_s)
        for (ox, oy), (ix, iy) in zip(outer, inner):
            svg.line(ox, oy, ix, iy, light, 1.1 * s, 0.6)
        svg.poly(inner, fill=svg.lin(cx, icy - 14 * s, cx, icy + 14 * s, [(0, "#ffffff"), (1, base)]),
                 stroke=light, sw=1.0 * s, opacity=0.75)
    # gloss: a tilted highlight in the upper left
    gl = [rotate_pt((cx - 9 * s + 6 * s * math.cos(a), cy - 12 * s + 3 * s * math.sin(a)),
                    (cx - 9 * s, cy - 12 * s), -35) for a in [i * math.pi / 10 for i in range(20)]]
    svg.poly(gl, fill="#ffffff", opacity=0.8)
    sparkle(svg, cx + 13 * s, cy - 15 * s, 5 * s)


def jewels():
    for t, ((name, base, light, dark), kind) in enumerate(zip(JEWELS, SHAPES)):
        svg = Svg(60, 60)
        draw_gem(svg, kind, base, light, dark, 30, 30, 1.0)
        save(f"jewel/{t}", svg)
    svg = Svg(60, 60)
    draw_colour_bomb(svg, 30, 30, 1.0)
    save("jewel/9", svg)


def draw_colour_bomb(svg, cx, cy, s):
    svg.circle(cx, cy + 1.5 * s, 25 * s, fill="#000000", opacity=0.25)
    svg.circle(cx, cy, 25 * s, fill=svg.rad(cx - 7 * s, cy - 8 * s, 30 * s,
                                           [(0, "#5d4a9e"), (0.6, "#24184f"), (1, "#0c0824")]),
               stroke="#0c0824", sw=2.4 * s)
    for i, (_, base, light, _) in enumerate(JEWELS):
        a = math.radians(-90 + i * 360 / 7)
        x, y = cx + 15.5 * s * math.cos(a), cy + 15.5 * s * math.sin(a)
        svg.circle(x, y, 4.6 * s, fill=svg.rad(x - 1.2 * s, y - 1.2 * s, 5 * s, [(0, light), (1, base)]),
                   stroke="#0c0824", sw=0.8 * s)
    svg.circle(cx, cy, 7 * s, fill=svg.rad(cx, cy, 8 * s, [(0, "#ffffff"), (0.5, "#fff3a8"), (1, "#ff9ad5", 0)]))
    sparkle(svg, cx, cy, 7.5 * s)
    svg.ellipse(cx - 10 * s, cy - 14 * s, 6 * s, 3 * s, fill="#ffffff", opacity=0.45)


# ---------------------------------------------------------------------------------------------
# Looks that sit on a jewel (children of the jewel's "Render")

def looks():
    # colour bomb look: placed at scale 1.44 under Render, so drawn at 0.68 of the jewel sprite.
    svg = Svg(40, 40)
    draw_colour_bomb(svg, 20, 20, 0.68)
    save("look/colour_bomb", svg)

    # bomb look: placed at (0.13, 0.13) with scale 2, so the jewel's centre is at (-6.5, -6.5) px
    # from this sprite's pivot (up is -y in the picture) and the jewel's rim is 12.5 px away.
    svg = Svg(50, 50)
    jx, jy = 25 - 6.5, 25 + 6.5
    svg.circle(jx, jy, 14.5, fill=svg.rad(jx, jy, 16, [(0, "#ffb347", 0), (0.7, "#ffb347", 0),
                                                       (0.86, "#ffdd66", 0.85), (1, "#ff7a00", 0)]))
    svg.circle(jx, jy, 13.4, stroke="#ffe27a", sw=1.0, opacity=0.9)
    bx, by = jx + 9.5, jy - 9.5
    svg.circle(bx, by + 0.8, 7.2, fill="#000000", opacity=0.3)
    svg.circle(bx, by, 7, fill=svg.rad(bx - 2.5, by - 2.5, 8.5, [(0, "#6b6b80"), (0.5, "#2a2a38"), (1, "#0d0d14")]),
               stroke="#0d0d14", sw=1.1)
    svg.rect(bx + 2.6, by - 8.6, 4.2, 3.2, 0.8, fill="#8a8aa0", stroke="#0d0d14", sw=0.8)
    svg.path(f"M{fmt(bx + 4.7)} {fmt(by - 8.6)} C{fmt(bx + 5)} {fmt(by - 12)} {fmt(bx + 8)} {fmt(by - 12)} "
             f"{fmt(bx + 9)} {fmt(by - 14)}", stroke="#c8a26a", sw=1.3)
    svg.circle(bx + 9.3, by - 14.4, 3.2, fill=svg.rad(bx + 9.3, by - 14.4, 3.4,
                                                      [(0, "#ffffff"), (0.4, "#ffe14d"), (1, "#ff5a00", 0)]))
    sparkle(svg, bx + 9.3, by - 14.4, 3.4, "#fff6c0")
    svg.ellipse(bx - 2.6, by - 2.8, 2.2, 1.3, fill="#ffffff", opacity=0.55)
    save("look/bomb", svg)

    # clock look: scale 1 under Render; a small alarm clock over the jewel's centre.
    svg = Svg(40, 40)
    c = 20
    for sx in (-1, 1):
        svg.circle(c + sx * 9, c - 11.5, 4.2, fill="#ffd23f", stroke="#5a2d00", sw=1.2)
    svg.circle(c, c + 1.2, 13.8, fill="#000000", opacity=0.3)
    svg.circle(c, c, 13.5, fill=svg.lin(c, 6, c, 34, [(0, "#9fd8ff"), (1, "#1f6fd6")]), stroke="#0b2d66", sw=1.6)
    svg.circle(c, c, 10.2, fill="#ffffff", stroke="#0b2d66", sw=0.9)
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 7.6 if i % 3 else 6.6
        svg.line(c + r0 * math.cos(a), c + r0 * math.sin(a), c + 9 * math.cos(a), c + 9 * math.sin(a), "#0b2d66",
                 1.0 if i % 3 else 1.5)
    svg.line(c, c, c, c - 7, "#0b2d66", 1.8)
    svg.line(c, c, c + 5, c + 1.5, "#ff3b55", 1.5)
    svg.circle(c, c, 1.6, fill="#0b2d66")
    svg.ellipse(c - 4, c - 5.5, 3.5, 1.8, fill="#ffffff", opacity=0.6)
    save("look/clock", svg)

    lightning_look()
    star_looks()


def bolt_points(x0, x1, amp, n, seed, y=0.0):
    """Zigzag from x0 to x1 along a straight axis; returns points in axis space (x along, y across)."""
    rnd = random.Random(seed)
    out = [(x0, y)]
    for i in range(1, n):
        out.append((x0 + (x1 - x0) * i / n + rnd.uniform(-0.2, 0.2) * (x1 - x0) / n,
                    y + (amp if i % 2 else -amp) * rnd.uniform(0.55, 1.0)))
    out.append((x1, y))
    return out


def lightning_look():
    """Row/column lightning look. The game turns it 110 degrees (row) or 20 degrees (column)
    counter-clockwise, so the bolt axis is drawn at 70 degrees counter-clockwise from +x: after the
    turn it lies along the row or along the column."""
    svg = Svg(64, 64)
    c = (32.0, 32.0)
    ux, uy = math.cos(math.radians(70)), -math.sin(math.radians(70))  # picture y points down
    vx, vy = -uy, ux

    def to_pic(p):
        return (c[0] + p[0] * ux + p[1] * vx, c[1] + p[0] * uy + p[1] * vy)

    band = [to_pic(p) for p in [(-30, -7), (30, -7), (30, 7), (-30, 7)]]
    svg.poly(band, fill="#7fe8ff", opacity=0.18)
    zz = [to_pic(p) for p in bolt_points(-19, 19, 3.6, 6, 7)]
    svg.poly(zz, stroke="#1d5fd1", sw=7.0, closed=False)
    svg.poly(zz, stroke="#7fe8ff", sw=4.6, closed=False)
    svg.poly(zz, stroke="#ffffff", sw=1.8, closed=False)
    for sgn in (-1, 1):
        tip = [to_pic((sgn * 30, 0)), to_pic((sgn * 19, -8)), to_pic((sgn * 21, 0)), to_pic((sgn * 19, 8))]
        svg.poly(tip, fill="#fff36b", stroke="#1d5fd1", sw=1.8)
    sparkle(svg, *to_pic((0, 0)), 5.5, "#ffffff")
    save("look/lightning", svg)


def draw_star(svg, cx, cy, r, fill_top=GOLD, fill_bot="#ff9f1c", rim=GOLD_DARK, facets=True, sw=None):
    pts = star_points(cx, cy, r, r * 0.47)
    svg.poly(star_points(cx, cy + r * 0.06, r, r * 0.47), fill="#000000", opacity=0.25)
    svg.poly(pts, fill=svg.lin(cx, cy - r, cx, cy + r, [(0, "#fff6b0"), (0.35, fill_top), (1, fill_bot)]),
             stroke=rim, sw=sw if sw is not None else r * 0.09)
    if facets:
        for i, p in enumerate(pts):
            if i % 2 == 0:
                svg.line(cx, cy, p[0], p[1], "#fff6c0", r * 0.035, 0.7)
        svg.poly(star_points(cx, cy - r * 0.05, r * 0.42, r * 0.2), fill="#fff7c8", opacity=0.7)
    svg.ellipse(cx - r * 0.28, cy - r * 0.32, r * 0.16, r * 0.09, fill="#ffffff", opacity=0.8)


def star_looks():
    svg = Svg(58, 58)
    draw_star(svg, 29, 30, 27)
    save("look/star_piece", svg)
    svg = Svg(64, 64)
    svg.circle(32, 32, 32, fill=svg.rad(32, 32, 32, [(0, "#fff6b0", 0.9), (0.55, "#ffd23f", 0.45),
                                                      (1, "#ff9f1c", 0)]))
    save("look/star_glow", svg)


# ---------------------------------------------------------------------------------------------
# Cells and obstacles. Cells are scaled (1.98, 1.945) by the game, so 51 x 52 px fills one cell.

CELL_W, CELL_H = 51, 52
CELLS = {  # name: (body top, body bottom, rim, number of rim lines = layers, opacity)
    "classic": ("#3a3f6e", "#262a4f", "#6e76b0", 0, 0.82),
    "gray": ("#717892", "#4a5068", "#c3c9dc", 1, 0.95),
    "blue": ("#3a61c9", "#203e8f", "#8fb6ff", 2, 0.95),
    "red": ("#a8305a", "#6e1838", "#ff8fae", 3, 0.95),
}


def cell_tile(svg, top, bot, rim, lines, opacity):
    x, y, w, h = 1.5, 1.5, CELL_W - 3, CELL_H - 3
    svg.path(rrect_d(x, y, w, h, 8), fill=svg.lin(0, y, 0, y + h, [(0, top), (1, bot)]), opacity=opacity)
    svg.path(rrect_d(x, y, w, h, 8), stroke=mix(bot, "#000000", 0.4), sw=1.2, opacity=opacity)
    for i in range(lines):
        ins = 3.2 + i * 2.4
        svg.path(rrect_d(x + ins, y + ins, w - 2 * ins, h - 2 * ins, max(2.0, 8 - ins)), stroke=rim, sw=1.1,
                 opacity=0.8)
    svg.path(f"M{fmt(x + 7)} {fmt(y + 2.2)} H{fmt(x + w - 7)}", stroke="#ffffff", sw=1.3, opacity=0.35)


def cells():
    for name, (top, bot, rim, lines, op) in CELLS.items():
        svg = Svg(CELL_W, CELL_H)
        cell_tile(svg, top, bot, rim, lines, op)
        save(f"cell/{name}", svg)
    svg = Svg(CELL_W, CELL_H)  # a cleared cell: a faint glass tile so the board keeps its shape
    svg.path(rrect_d(1.5, 1.5, CELL_W - 3, CELL_H - 3, 8), fill="#ffffff", opacity=0.12)
    svg.path(rrect_d(1.5, 1.5, CELL_W - 3, CELL_H - 3, 8), stroke="#ffffff", sw=1.0, opacity=0.3)
    save("cell/clear", svg)
    svg = Svg(CELL_W, CELL_H)  # one frame of white used by the wear clips
    svg.path(rrect_d(1, 1, CELL_W - 2, CELL_H - 2, 8), fill=svg.rad(25.5, 26, 30, [(0, "#ffffff"), (1, "#fff2b0")]),
             opacity=0.95)
    save("cell/flash", svg)
    obstacles()


def chain(svg, p0, p1, links, broken=(), spread=0.0, opacity=1.0):
    """A chain of oval links from p0 to p1; links listed in broken are left out, spread pushes
    the links apart (for the break frames)."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length = math.hypot(dx, dy)
    ang = math.degrees(math.atan2(dy, dx))
    for i in range(links):
        if i in broken:
            continue
        t = (i + 0.5) / links
        off = (t - 0.5) * spread
        cx, cy = p0[0] + dx * (t + off), p0[1] + dy * (t + off)
        rx = length / links * 0.62
        ry = rx * (0.5 if i % 2 == 0 else 0.22)
        pts = [rotate_pt((cx + rx * math.cos(a), cy + ry * math.sin(a)), (cx, cy), ang)
               for a in [k * math.pi / 8 for k in range(16)]]
        svg.poly(pts, stroke="#2b2f3d", sw=3.0, opacity=opacity)
        svg.poly(pts, stroke=svg.lin(cx, cy - 3, cx, cy + 3, [(0, "#f2f4fa"), (1, "#8b93a8")]), sw=1.7,
                 opacity=opacity)


def padlock(svg, cx, cy, s, open_=0.0, opacity=1.0, tilt=0.0):
    """Gold padlock centred on its body; open_ lifts the shackle (0..1)."""
    lift = open_ * 6 * s
    sh = arc_points(cx, cy - 5 * s - lift, 5.2 * s, 180, 360, 10)
    sh = [(sh[0][0], cy - 1 * s - lift)] + sh + [(sh[-1][0], cy - 1 * s - (0 if open_ else lift))]
    if tilt:
        sh = [rotate_pt(p, (cx + 5.2 * s, cy), tilt) for p in sh]
    svg.poly(sh, stroke="#3d2a00", sw=4.4 * s, closed=False, opacity=opacity)
    svg.poly(sh, stroke="#c9ced9", sw=2.2 * s, closed=False, opacity=opacity)
    svg.path(rrect_d(cx - 8 * s, cy - 2 * s, 16 * s, 13 * s, 2.5 * s),
             fill=svg.lin(0, cy - 2 * s, 0, cy + 11 * s, [(0, "#ffe27a"), (0.5, "#ffb300"), (1, "#b86e00")]),
             stroke="#3d2a00", sw=1.3 * s, opacity=opacity)
    svg.circle(cx, cy + 3.2 * s, 1.9 * s, fill="#3d2a00", opacity=opacity)
    svg.path(f"M{fmt(cx)} {fmt(cy + 3.5 * s)} L{fmt(cx)} {fmt(cy + 7.5 * s)}", stroke="#3d2a00", sw=1.5 * s,
             opacity=opacity)
    svg.path(f"M{fmt(cx - 5.5 * s)} {fmt(cy)} H{fmt(cx + 5.5 * s)}", stroke="#fff6c0", sw=0.9 * s, opacity=0.8 * opacity)


def obstacles():
    w, h = CELL_W, CELL_H
    corners = [((4, 5), (w - 4, h - 5)), ((w - 4, 5), (4, h - 5))]
    # lock: two crossed chains over the jewel with a padlock at the crossing
    svg = Svg(w, h)
    for a, b in corners:
        chain(svg, a, b, 7)
    padlock(svg, w / 2, h / 2 + 1, 1.0)
    save("obstacle/lock", svg)
    svg = Svg(w, h)
    for a, b in corners:
        chain(svg, a, b, 7, broken=(3,), spread=0.18)
    padlock(svg, w / 2, h / 2 - 1, 1.05, open_=1.0, tilt=-25)
    save("obstacle/lock_break_1", svg)
    svg = Svg(w, h)
    rnd = random.Random(4)
    for a, b in corners:
        chain(svg, a, b, 7, broken=(1, 3, 5), spread=0.5, opacity=0.7)
    for _ in range(6):
        x, y = rnd.uniform(6, w - 6), rnd.uniform(6, h - 6)
        sparkle(svg, x, y, rnd.uniform(2.5, 4.5), "#fff6c0", 0.9)
    padlock(svg, w / 2, h / 2 - 4, 1.1, open_=1.0, tilt=-45, opacity=0.55)
    save("obstacle/lock_break_2", svg)

    # Both ice looks break on one hit (cell codes ending in 5 and in 6), so the second is another
    # kind of ice, frost, drawn just as light and thin: it must not look thicker than the first
    # and promise a second hit. The two differ by pattern (glints and corner twinkles against a
    # snowflake and a rim of frost crystals) and by tint, so they tell apart without colour.
    ice("obstacle/ice", 126, 126, look="glass")
    ice("obstacle/frost", w, h, look="frost")


def ice(name, w, h, look):
    """Ice over a cell: frame 0 intact, 1 cracked, 2 shattered. look: "glass" or "frost"."""
    s = w / 51.0
    m = 2.2 * s
    frost = look == "frost"

    def block(svg, opacity):
        top, bot = ("#d2f4ff", "#5ab8ee") if not frost else ("#e6fbf7", "#62c8d4")
        svg.path(rrect_d(m, m, w - 2 * m, h - 2 * m, 7 * s),
                 fill=svg.lin(0, m, w, h - m, [(0, top), (1, bot)]), opacity=0.62 * opacity)
        svg.path(rrect_d(m, m, w - 2 * m, h - 2 * m, 7 * s), stroke="#2a78c2", sw=3.2 * s, opacity=0.6 * opacity)
        svg.path(rrect_d(m, m, w - 2 * m, h - 2 * m, 7 * s), stroke="#ffffff", sw=1.8 * s, opacity=0.95 * opacity)
        if frost:
            snowflake(svg, w * 0.5, h * 0.5, 7.5 * s, 0.75 * opacity)
            for k in range(12):  # frost crystals along the rim
                t = k / 12.0
                side, u = divmod(t * 4, 1)
                fx, fy = [(u, 0.0), (1.0, u), (1 - u, 1.0), (0.0, 1 - u)][int(side)]
                fx, fy = 0.16 + 0.68 * fx, 0.16 + 0.68 * fy
                svg.circle(fx * w, fy * h, 1.3 * s, fill="#ffffff", opacity=0.8 * opacity)
        else:
            for k, (a, b) in enumerate([((0.18, 0.42), (0.42, 0.18)), ((0.2, 0.6), (0.6, 0.2)),
                                        ((0.62, 0.86), (0.86, 0.62))]):
                svg.line(a[0] * w, a[1] * h, b[0] * w, b[1] * h, "#ffffff", (1.6 if k < 2 else 1.1) * s, 0.75 * opacity)
            for (fx, fy) in ((0.1, 0.1), (0.9, 0.1), (0.1, 0.9), (0.9, 0.9)):
                sparkle(svg, fx * w, fy * h, 3.5 * s, "#ffffff", 0.9 * opacity)

    svg = Svg(w, h)
    block(svg, 1.0)
    save(name, svg)

    svg = Svg(w, h)
    block(svg, 0.95)
    cracks(svg, w, h, s, seed=11)
    save(name + "_break_1", svg)

    svg = Svg(w, h)
    rnd = random.Random(23)
    cx, cy = w / 2, h / 2
    for i in range(9):
        a = math.radians(i * 40 + rnd.uniform(-10, 10))
        d = rnd.uniform(11, 19) * s
        px, py = cx + d * math.cos(a), cy + d * math.sin(a)
        r = rnd.uniform(4, 7) * s
        shard = [(px + r * math.cos(a + k * 2.1 + rnd.uniform(-0.3, 0.3)), py + r * math.sin(a + k * 2.1))
                 for k in range(3)]
        svg.poly(shard, fill="#d8f6ff", stroke="#ffffff", sw=0.8 * s, opacity=0.8)
    for _ in range(5):
        sparkle(svg, rnd.uniform(0.15, 0.85) * w, rnd.uniform(0.15, 0.85) * h, rnd.uniform(2.5, 4) * s, "#ffffff")
    save(name + "_break_2", svg)


def snowflake(svg, cx, cy, r, opacity=1.0):
    for i in range(3):
        a = math.radians(i * 60 + 90)
        svg.line(cx - r * math.cos(a), cy - r * math.sin(a), cx + r * math.cos(a), cy + r * math.sin(a),
                 "#ffffff", r * 0.22, opacity)
    for i in range(6):
        a = math.radians(i * 60 + 90)
        bx, by = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
        for sgn in (-1, 1):
            b = a + sgn * math.radians(45)
            svg.line(bx, by, bx + r * 0.32 * math.cos(b), by + r * 0.32 * math.sin(b), "#ffffff", r * 0.16, opacity)


def cracks(svg, w, h, s, seed):
    rnd = random.Random(seed)
    cx, cy = w * 0.46, h * 0.52
    for i in range(6):
        a = math.radians(i * 60 + rnd.uniform(-20, 20))
        pts = [(cx, cy)]
        r = 0.0
        while r < 0.46 * w:
            r += rnd.uniform(4, 7) * s
            a += math.radians(rnd.uniform(-25, 25))
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        pts = [(min(max(x, 3 * s), w - 3 * s), min(max(y, 3 * s), h - 3 * s)) for x, y in pts]
        svg.poly(pts, stroke="#1f5f9e", sw=1.3 * s, closed=False, opacity=0.85)
        svg.poly([(x + 0.7 * s, y + 0.7 * s) for x, y in pts], stroke="#ffffff", sw=0.8 * s, closed=False, opacity=0.8)
    svg.circle(cx, cy, 3 * s, fill="#ffffff", opacity=0.9)


# ---------------------------------------------------------------------------------------------
# Board effects

def bursts():
    """Burst frames per jewel type, drawn on the jewel's own 60 x 60 canvas."""
    types = [(t, j[1], j[2], j[3]) for t, j in enumerate(JEWELS)] + [(9, "#ff4fd8", "#ffffff", "#6b2bd9")]
    for t, base, light, dark in types:
        rainbow = [j[1] for j in JEWELS] if t == 9 else None
        # frame 1: flash with rays
        svg = Svg(60, 60)
        rays = star_points(30, 30, 29, 9, 8, -90)
        svg.poly(rays, fill=svg.rad(30, 30, 29, [(0, "#ffffff"), (0.35, light), (1, base)]), stroke=dark, sw=1.2,
                 opacity=0.95)
        svg.circle(30, 30, 11, fill=svg.rad(30, 30, 11, [(0, "#ffffff"), (1, light, 0.2)]))
        save(f"fx/burst_{t}_1", svg)
        # frame 2: ring and shards
        svg = Svg(60, 60)
        svg.circle(30, 30, 19, stroke=base, sw=6, opacity=0.9)
        svg.circle(30, 30, 19, stroke="#ffffff", sw=2, opacity=0.8)
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            x, y = 30 + 25 * math.cos(a), 30 + 25 * math.sin(a)
            col = rainbow[i % 7] if rainbow else base
            shard = [rotate_pt(p, (x, y), i * 45 + 22.5) for p in [(x - 4.5, y), (x, y - 2.6), (x + 4.5, y), (x, y + 2.6)]]
            svg.poly(shard, fill=col, stroke=dark, sw=0.8)
        save(f"fx/burst_{t}_2", svg)
        # frame 3: thin ring and twinkles
        svg = Svg(60, 60)
        svg.circle(30, 30, 26, stroke=light, sw=2, opacity=0.8)
        for i in range(6):
            a = math.radians(i * 60)
            sparkle(svg, 30 + 22 * math.cos(a), 30 + 22 * math.sin(a), 4.5, rainbow[i] if rainbow else "#ffffff")
        save(f"fx/burst_{t}_3", svg)


def blasts():
    c = 150
    svg = Svg(300, 300)
    svg.circle(c, c, 150, fill=svg.rad(c, c, 150, [(0, "#fff6c0", 0.9), (0.5, "#ff9f1c", 0.5), (1, "#ff4f00", 0)]))
    svg.poly(star_points(c, c, 125, 58, 12, -90), fill=svg.rad(c, c, 125, [(0, "#ffffff"), (0.4, "#ffe14d"),
                                                                            (1, "#ff7a00")]), opacity=0.95)
    svg.circle(c, c, 46, fill=svg.rad(c, c, 46, [(0, "#ffffff"), (1, "#fff6c0", 0.6)]))
    save("fx/blast_1", svg)
    svg = Svg(300, 300)
    svg.circle(c, c, 118, stroke=svg.rad(c, c, 140, [(0, "#ffe14d"), (0.7, "#ff9f1c"), (1, "#e03a00")]), sw=34,
               opacity=0.9)
    rnd = random.Random(5)
    for i in range(10):
        a = math.radians(i * 36 + rnd.uniform(-8, 8))
        x, y = c + 118 * math.cos(a), c + 118 * math.sin(a)
        svg.circle(x, y, rnd.uniform(16, 24), fill="#7a5a6e", opacity=0.45)
    for i in range(12):
        a = math.radians(i * 30 + 15)
        sparkle(svg, c + 138 * math.cos(a), c + 138 * math.sin(a), 9, "#fff6c0")
    save("fx/blast_2", svg)
    svg = Svg(300, 300)
    svg.circle(c, c, 140, stroke="#ffe14d", sw=6, opacity=0.7)
    for i in range(10):
        a = math.radians(i * 36)
        svg.circle(c + 128 * math.cos(a), c + 128 * math.sin(a), 20, fill="#9a8496", opacity=0.3)
        sparkle(svg, c + 100 * math.cos(a + 0.3), c + 100 * math.sin(a + 0.3), 7, "#ffffff", 0.8)
    save("fx/blast_3", svg)


def glow_bolt(svg, pts, width):
    svg.poly(pts, stroke="#49c8ff", sw=width * 3.2, closed=False, opacity=0.25)
    svg.poly(pts, stroke="#7fe8ff", sw=width * 1.6, closed=False, opacity=0.9)
    svg.poly(pts, stroke="#ffffff", sw=width * 0.6, closed=False)


def bolts():
    for k, seed in ((1, 31), (2, 47)):
        svg = Svg(700, 80)
        svg.rect(0, 20, 700, 40, 20, fill=svg.lin(0, 0, 0, 80, [(0, "#49c8ff", 0), (0.5, "#49c8ff", 0.35),
                                                                 (1, "#49c8ff", 0)]))
        glow_bolt(svg, [(x, 40 + y) for x, y in bolt_points(4, 696, 16, 22, seed)], 6)
        glow_bolt(svg, [(x, 40 + y) for x, y in bolt_points(60, 640, 9, 15, seed + 1)], 2.5)
        save(f"fx/row_bolt_{k}", svg)
        svg = Svg(80, 900)
        svg.rect(20, 0, 40, 900, 20, fill=svg.lin(0, 0, 80, 0, [(0, "#49c8ff", 0), (0.5, "#49c8ff", 0.35),
                                                                 (1, "#49c8ff", 0)]))
        glow_bolt(svg, [(40 + y, x) for x, y in bolt_points(4, 896, 16, 28, seed + 2)], 6)
        glow_bolt(svg, [(40 + y, x) for x, y in bolt_points(70, 830, 9, 19, seed + 3)], 2.5)
        save(f"fx/column_bolt_{k}", svg)


def strikes():
    """A bolt from above that ends on the sprite's pivot (the struck cell)."""
    for k, seed in ((1, 61), (2, 73)):
        svg = Svg(160, 640)
        svg.circle(80, 320, 62, fill=svg.rad(80, 320, 62, [(0, "#ffffff"), (0.3, "#bff4ff", 0.8),
                                                            (1, "#49c8ff", 0)]))
        main = [(80 + y, x) for x, y in bolt_points(0, 320, 14, 12, seed)]
        glow_bolt(svg, main, 5)
        rnd = random.Random(seed)
        for b in range(3):
            i = rnd.randint(2, 8)
            x0, y0 = main[i]
            side = -1 if b % 2 else 1
            br = [(x0, y0)] + [(x0 + side * (8 + 9 * j) + rnd.uniform(-4, 4), y0 + 14 * j + 12) for j in range(4)]
            glow_bolt(svg, br, 1.6)
        sparkle(svg, 80, 320, 22, "#ffffff")
        save(f"fx/strike_{k}", svg)


def misc_fx():
    svg = Svg(90, 90)
    svg.circle(45, 45, 45, fill=svg.rad(45, 45, 45, [(0, "#fff6b0", 0.9), (0.5, "#ffd23f", 0.4), (1, "#ff9f1c", 0)]))
    draw_star(svg, 45, 46, 27)
    for a in (20, 140, 260):
        sparkle(svg, 45 + 38 * math.cos(math.radians(a)), 45 + 38 * math.sin(math.radians(a)), 6, "#ffffff")
    save("fx/flying_star", svg)

    svg = Svg(CELL_W, CELL_H)  # selection highlight: child of the cell, same scale
    svg.path(rrect_d(1.2, 1.2, CELL_W - 2.4, CELL_H - 2.4, 9), fill="#fff6c0", opacity=0.22)
    svg.path(rrect_d(2, 2, CELL_W - 4, CELL_H - 4, 8), stroke="#ffe14d", sw=4.5, opacity=0.45)
    svg.path(rrect_d(2.4, 2.4, CELL_W - 4.8, CELL_H - 4.8, 8), stroke="#ffffff", sw=1.8)
    for (x, y) in ((4, 4), (CELL_W - 4, 4), (4, CELL_H - 4), (CELL_W - 4, CELL_H - 4)):
        sparkle(svg, x, y, 4.5, "#ffffff")
    save("fx/select", svg)

    # Key and controller cursor (board cell) and focus ring (buttons, scaled to
    # the button): four cyan corner brackets with a white core, unlike the gold
    # selection, so a selected jewel under the cursor shows both.
    svg = Svg(CELL_W, CELL_H)
    arm = 15
    for (x, y, dx, dy) in ((3, 3, 1, 1), (CELL_W - 3, 3, -1, 1), (3, CELL_H - 3, 1, -1),
                           (CELL_W - 3, CELL_H - 3, -1, -1)):
        d = f"M{x + dx * arm} {y} H{x} V{y + dy * arm}"
        svg.path(d, stroke=UI_DARK, sw=6.5, opacity=0.55)
        svg.path(d, stroke="#4de1ff", sw=4.2)
        svg.path(d, stroke="#ffffff", sw=1.4)
    save("fx/cursor", svg)


POPUP_COLOURS = ["#ffe14d", "#ffd23f", "#ffc02e", "#ffa928", "#ff9026", "#ff7a2e", "#ff6440", "#ff4f5e",
                 "#ff4f8b", "#f24fb4", "#d64fe0", "#b05cff", "#8d6bff"]


def popups():
    for i in range(13):
        value = str(10 * (i + 1))
        svg = Svg(120, 60)
        # a thin dark rim around the coloured outline keeps the number readable over pale jewels
        svg.path(text_d(value, 60, 30, 36, 0.24, 0.1), stroke=UI_DARK, sw=36 * 0.24 + 13)
        draw_text(svg, value, 60, 30, 36, fill="#ffffff", outline=POPUP_COLOURS[i], weight=0.24, gap=0.1,
                  outline_w=9, shadow=0.0)
        save(f"popup/{value}", svg)


def digits():
    for n in range(10):
        svg = Svg(90, 120)
        draw_text(svg, str(n), 45, 60, 88, fill=GOLD, outline=UI_DARK, weight=0.22, outline_w=16,
                  highlight="#fff8d0")
        save(f"digit/{n}", svg)


# ---------------------------------------------------------------------------------------------
# Buttons and UI pieces

def round_button(svg, cx, cy, r, colour, pressed=False):
    light, base, dark = BTN[colour]
    dy = 4 if pressed else 0
    if not pressed:
        svg.circle(cx, cy + 5, r, fill="#1a0a33", opacity=0.35)
    if pressed:
        light, base = mix(light, dark, 0.35), mix(base, dark, 0.35)
    svg.circle(cx, cy + dy, r, fill=svg.lin(cx, cy - r + dy, cx, cy + r + dy, [(0, light), (0.5, base), (1, dark)]),
               stroke=UI_DARK, sw=4)
    svg.circle(cx, cy + dy, r - 5, stroke="#ffffff", sw=2, opacity=0.35)
    svg.ellipse(cx, cy - r * 0.5 + dy, r * 0.6, r * 0.28, fill="#ffffff", opacity=0.3 if not pressed else 0.15)
    return dy


def icon_stroke(svg, d, w=7.0):
    svg.path(d, stroke=UI_DARK, sw=w + 5)
    svg.path(d, stroke="#ffffff", sw=w)


def icon_fill(svg, d, sw=4.0):
    svg.path(d, fill="#ffffff", stroke=UI_DARK, sw=sw)


def icon(svg, kind, cx, cy, s):
    """White outlined icons, s = 1 for a button of radius 50."""
    p = lambda x, y: f"{fmt(cx + x * s)} {fmt(cy + y * s)}"  # noqa: E731
    if kind == "menu":      # a grid of four tiles = the level map
        for dx in (-1, 1):
            for dy in (-1, 1):
                icon_fill(svg, rrect_d(cx + (dx * 10 - 8) * s, cy + (dy * 10 - 8) * s, 16 * s, 16 * s, 3.5 * s),
                          3.5 * s)
    elif kind == "restart":
        pts = arc_points(cx, cy, 19 * s, -60, 230, 24)
        icon_stroke(svg, poly_d(pts, False), 7 * s)
        tip = [rotate_pt(q, pts[0], -60) for q in [(pts[0][0] - 2 * s, pts[0][1] - 11 * s),
                                                   (pts[0][0] + 12 * s, pts[0][1] + 1 * s),
                                                   (pts[0][0] - 5 * s, pts[0][1] + 6 * s)]]
        icon_fill(svg, poly_d(tip), 3.5 * s)
    elif kind == "next":
        icon_fill(svg, f"M{p(-16, -17)} L{p(4, 0)} L{p(-16, 17)} Z", 4 * s)
        icon_fill(svg, f"M{p(2, -17)} L{p(22, 0)} L{p(2, 17)} Z", 4 * s)
    elif kind == "resume":
        icon_fill(svg, f"M{p(-11, -19)} L{p(19, 0)} L{p(-11, 19)} Z", 4.5 * s)
    elif kind == "pause":
        icon_fill(svg, rrect_d(cx - 14 * s, cy - 17 * s, 10 * s, 34 * s, 3 * s), 4 * s)
        icon_fill(svg, rrect_d(cx + 4 * s, cy - 17 * s, 10 * s, 34 * s, 3 * s), 4 * s)
    elif kind == "back":
        icon_stroke(svg, f"M{p(17, 0)} L{p(-12, 0)} M{p(0, -15)} L{p(-15, 0)} L{p(0, 15)}", 8 * s)
    elif kind in ("music_on", "music_off"):
        d = (f"M{p(-8, 12)} L{p(-8, -16)} L{p(16, -21)} L{p(16, 7)}")
        icon_stroke(svg, d, 5 * s)
        icon_fill(svg, ellipse_d(cx - 13 * s, cy + 12 * s, 7 * s, 5.5 * s), 3.5 * s)
        icon_fill(svg, ellipse_d(cx + 11 * s, cy + 7 * s, 7 * s, 5.5 * s), 3.5 * s)
        if kind == "music_off":
            slash(svg, cx, cy, s)
    elif kind in ("sound_on", "sound_off"):
        icon_fill(svg, f"M{p(-20, -7)} L{p(-11, -7)} L{p(1, -18)} L{p(1, 18)} L{p(-11, 7)} L{p(-20, 7)} Z", 4 * s)
        if kind == "sound_on":
            for r in (9, 17):
                icon_stroke(svg, poly_d(arc_points(cx + 2 * s, cy, r * s, -45, 45, 8), False), 4.5 * s)
        else:
            slash(svg, cx, cy, s)
    elif kind == "facebook":
        icon_stroke(svg, f"M{p(10, -18)} C{p(2, -20)} {p(-3, -16)} {p(-3, -8)} L{p(-3, 21)} M{p(-11, -2)} "
                         f"L{p(9, -2)}", 7 * s)
    elif kind == "rate":
        pts = star_points(cx, cy + 1 * s, 22 * s, 10 * s)
        svg.poly(pts, fill=GOLD, stroke=UI_DARK, sw=4 * s)
        svg.ellipse(cx - 5 * s, cy - 5 * s, 4 * s, 2.2 * s, fill="#ffffff", opacity=0.8)
    elif kind == "leaderboard":
        for x, h, col in ((-15, 18, "#c9ced9"), (0, 28, GOLD), (15, 12, "#e0975a")):
            svg.path(rrect_d(cx + (x - 7) * s, cy + (16 - h) * s, 14 * s, h * s, 2 * s), fill=col, stroke=UI_DARK,
                     sw=3.5 * s)
        sparkle(svg, cx, cy - 19 * s, 6 * s, "#ffffff")
    elif kind == "lock":
        padlock(svg, cx, cy + 4 * s, 2.0 * s)


def slash(svg, cx, cy, s):
    d = f"M{fmt(cx - 20 * s)} {fmt(cy - 20 * s)} L{fmt(cx + 20 * s)} {fmt(cy + 20 * s)}"
    svg.path(d, stroke=UI_DARK, sw=12 * s)
    svg.path(d, stroke="#ff3b55", sw=6.5 * s)


def icon_buttons():
    """Round buttons with room for a word under them (120 x 150 px): the game writes the word in the
    player's language."""
    specs = [  # name, colour, icon, word
        ("menu", "orange", "menu", "MENU"),
        ("restart", "blue", "restart", "RESTART"),
        ("next", "green", "next", "NEXT"),
        ("resume", "green", "resume", "RESUME"),
        ("music_on", "purple", "music_on", "MUSIC"),
        ("music_off", "gray", "music_off", "MUSIC"),
        ("sound_on", "purple", "sound_on", "SOUND"),
        ("sound_off", "gray", "sound_off", "SOUND"),
        ("facebook", "fb", "facebook", "INVITE"),
        ("rate", "pink", "rate", "RATE"),
        ("leaderboard", "orange", "leaderboard", "SCORES"),
    ]
    for name, colour, ic, word in specs:
        for pressed in (False, True):
            svg = Svg(120, 150)
            dy = round_button(svg, 60, 56, 50, colour, pressed)
            icon(svg, ic, 60, 56 + dy, 1.0 if not pressed else 0.94)
            save(f"ui/btn_{name}" + ("_pressed" if pressed else ""), svg)
    for pressed in (False, True):
        svg = Svg(96, 96)
        dy = round_button(svg, 48, 46, 40, "purple", pressed)
        icon(svg, "pause", 48, 46 + dy, 0.85)
        save("ui/pause" + ("_pressed" if pressed else ""), svg)
    svg = Svg(96, 96)
    round_button(svg, 48, 46, 40, "orange")
    icon(svg, "back", 48, 46, 0.85)
    save("ui/back", svg)


def pill_buttons():
    for name, colour, word, ic in (("arcade", "green", "ARCADE", "resume"), ("classic", "blue", "CLASSIC", "star")):
        for pressed in (False, True):
            svg = Svg(440, 140)
            light, base, dark = BTN[colour]
            if pressed:
                light, base = mix(light, dark, 0.35), mix(base, dark, 0.35)
            dy = 5 if pressed else 0
            if not pressed:
                svg.path(rrect_d(10, 18, 420, 112, 56), fill="#1a0a33", opacity=0.35)
            svg.path(rrect_d(10, 10 + dy, 420, 112, 56), fill=svg.lin(0, 10 + dy, 0, 122 + dy,
                     [(0, light), (0.5, base), (1, dark)]), stroke=UI_DARK, sw=5)
            svg.path(rrect_d(18, 17 + dy, 404, 98, 49), stroke="#ffffff", sw=2.5, opacity=0.35)
            svg.path(rrect_d(40, 18 + dy, 360, 36, 18), fill="#ffffff", opacity=0.25 if not pressed else 0.12)
            cx, cy = 72, 66 + dy
            svg.circle(cx, cy, 38, fill="#ffffff", opacity=0.22)
            if ic == "star":
                svg.poly(star_points(cx, cy + 2, 28, 13), fill=GOLD, stroke=UI_DARK, sw=5)
            else:
                icon(svg, "resume", cx + 3, cy, 1.15)
            save(f"ui/btn_{name}" + ("_pressed" if pressed else ""), svg)


def stars_ui():
    svg = Svg(120, 120)
    draw_star(svg, 60, 62, 56, sw=5)
    save("ui/star_gold", svg)
    svg = Svg(120, 120)
    pts = star_points(60, 62, 56, 26)
    svg.poly(pts, fill="#2a1450", stroke="#ffffff", sw=4, opacity=0.45)
    svg.poly(star_points(60, 64, 44, 20), fill="#000000", opacity=0.2)
    save("ui/star_slot", svg)
    for n in range(4):
        svg = Svg(90, 32)
        for i, x in enumerate((16, 45, 74)):
            y = 17 if i != 1 else 15
            if i < n:
                svg.poly(star_points(x, y, 13.5, 6.3), fill=svg.lin(x, y - 13, x, y + 13,
                         [(0, "#fff6b0"), (0.4, GOLD), (1, "#ff9f1c")]), stroke=GOLD_DARK, sw=2.2)
            else:
                svg.poly(star_points(x, y, 13.5, 6.3), fill="#3a2a60", stroke="#1a0a33", sw=2, opacity=0.75)
        save(f"ui/level_stars_{n}", svg)


def level_buttons():
    for name, top, bot, rim in (("level", "#9a7bff", "#4a22c9", "#2a1470"), ("level_locked", "#b9b5c8", "#6f6a84",
                                                                             "#3a3650")):
        svg = Svg(90, 90)
        svg.path(rrect_d(5, 9, 80, 78, 18), fill="#1a0a33", opacity=0.35)
        svg.path(rrect_d(5, 5, 80, 78, 18), fill=svg.lin(0, 5, 0, 83, [(0, top), (1, bot)]), stroke=rim, sw=3.5)
        svg.path(rrect_d(10, 10, 70, 68, 14), stroke="#ffffff", sw=1.8, opacity=0.35)
        svg.path(rrect_d(16, 10, 58, 22, 11), fill="#ffffff", opacity=0.25)
        if name == "level_locked":
            padlock(svg, 45, 46, 1.7)
        save(f"ui/{name}", svg)
    for on in (True, False):
        svg = Svg(28, 28)
        if on:
            svg.circle(14, 14, 10, fill=svg.lin(14, 4, 14, 24, [(0, "#fff6b0"), (1, GOLD)]), stroke=UI_DARK, sw=3)
        else:
            svg.circle(14, 14, 8, fill="#ffffff", stroke=UI_DARK, sw=2.5, opacity=0.45)
        save("ui/dot_" + ("on" if on else "off"), svg)


def panel_frame(svg, x, y, w, h, title, title_colour):
    svg.path(rrect_d(x, y + 10, w, h, 40), fill="#1a0a33", opacity=0.4)
    svg.path(rrect_d(x, y, w, h, 40), fill=svg.lin(0, y, 0, y + h, [(0, "#8d5cff"), (1, "#4b1fa8")]),
             stroke=UI_DARK, sw=6)
    svg.path(rrect_d(x + 18, y + 60, w - 36, h - 80, 28), fill=svg.lin(0, y + 60, 0, y + h - 20,
             [(0, UI_PANEL_TOP), (1, UI_PANEL_BOTTOM)]), stroke=UI_DARK, sw=4)
    # title ribbon across the top edge
    rx, ry, rw, rh = x + 40, y - 24, w - 80, 82
    light, base, dark = BTN[title_colour]
    for sgn in (-1, 1):
        ex = rx if sgn < 0 else rx + rw
        tail = [(ex, ry + 18), (ex + sgn * 34, ry + 12), (ex + sgn * 20, ry + rh / 2 + 14), (ex + sgn * 34, ry + rh + 8),
                (ex, ry + rh)]
        svg.poly(tail, fill=dark, stroke=UI_DARK, sw=4)
    svg.path(rrect_d(rx, ry, rw, rh, 18), fill=svg.lin(0, ry, 0, ry + rh, [(0, light), (0.5, base), (1, dark)]),
             stroke=UI_DARK, sw=5)
    svg.path(rrect_d(rx + 10, ry + 6, rw - 20, 22, 11), fill="#ffffff", opacity=0.3)


def label_plate(svg, cx, cy, w, h, caption):
    """A recessed plate where the game's text label shows a number, under its caption (written by the
    game, in the player's language)."""
    svg.path(rrect_d(cx - w / 2, cy - h / 2, w, h, h / 2), fill="#3b1d6e", opacity=0.16)
    svg.path(rrect_d(cx - w / 2, cy - h / 2, w, h, h / 2), stroke="#3b1d6e", sw=2.5, opacity=0.45)


def plain_shapes():
    """A white square that fills its picture to the edge and a white disc: the service panels build
    their rounded frames and buttons from them at any size, so corners keep their shape and edges stay
    sharp however far a panel is stretched."""
    svg = Svg(100, 100)
    svg.rect(0, 0, 100, 100, fill="#ffffff")
    save("ui/fill", svg)
    svg = Svg(100, 100)
    svg.circle(50, 50, 50, fill="#ffffff")
    save("ui/disc", svg)


def panels():
    # Layout in panel units (y up from the panel's centre) is listed in docs/art.md.
    svg = Svg(580, 780)
    panel_frame(svg, 10, 34, 560, 730, "LEVEL CLEAR", "green")
    for x, y in ((-1.55, 2.25), (0, 2.45), (1.55, 2.25)):
        sparkle(svg, 290 + x * 100 + 62, 390 - y * 100 - 50, 8, "#ffe14d", 0.9)
    label_plate(svg, 290, 390 - 0.75 * 100, 340, 62, "SCORE")
    label_plate(svg, 290, 390 + 0.55 * 100, 340, 62, "BEST")
    label_plate(svg, 290, 390 + 1.85 * 100, 340, 62, "TIME BONUS")
    save("ui/panel_win", svg)

    svg = Svg(580, 640)
    panel_frame(svg, 10, 34, 560, 590, "GAME OVER", "pink")
    label_plate(svg, 290, 320 - 1.15 * 100, 340, 62, "SCORE")
    label_plate(svg, 290, 320 + 0.3 * 100, 340, 62, "BEST")
    save("ui/panel_lose", svg)

    svg = Svg(580, 460)
    panel_frame(svg, 10, 34, 560, 410, "PAUSED", "blue")
    for i in range(3):
        sparkle(svg, 190 + i * 100, 190, 9, UI_FRAME, 0.35)
    save("ui/panel_pause", svg)


def bars():
    """Time bar and classic progress bar. The fill's picture occupies only the right half of its
    canvas, so with the pivot at the centre the fill grows to the right from its position; its full
    length is the game's x scale of 28.2 times 20 px = 564 px, the slot of the frame."""
    for name, icon_kind, fill_cols in (("time", "clock", ("#b6ff8a", "#3ed65a", "#12873a")),
                                       ("classic", "star", ("#ffe7a0", "#ffb92e", "#d06a00"))):
        svg = Svg(640, 72)
        svg.path(rrect_d(4, 10, 632, 58, 29), fill="#1a0a33", opacity=0.35)
        svg.path(rrect_d(4, 6, 632, 58, 29), fill=svg.lin(0, 6, 0, 64, [(0, "#8d5cff"), (1, "#4b1fa8")]),
                 stroke=UI_DARK, sw=4)
        svg.path(rrect_d(66, 21, 566, 30, 8), fill="#1a0a33", stroke=UI_DARK, sw=2.5, opacity=0.85)
        svg.path(rrect_d(68, 23, 562, 8, 4), fill="#ffffff", opacity=0.08)
        svg.circle(36, 36, 33, fill=svg.lin(36, 3, 36, 69, [(0, "#fff6b0"), (1, "#ff9f1c")]), stroke=UI_DARK, sw=4)
        if icon_kind == "clock":
            svg.circle(36, 36, 20, fill="#ffffff", stroke=UI_DARK, sw=3)
            svg.line(36, 36, 36, 23, UI_DARK, 3.5)
            svg.line(36, 36, 45, 40, "#ff3b55", 3)
            svg.circle(36, 36, 2.6, fill=UI_DARK)
        else:
            svg.poly(star_points(36, 38, 22, 10), fill="#ffffff", stroke=UI_DARK, sw=3.5)
        save(f"bar/{name}_frame", svg)
        light, base, dark = fill_cols
        svg = Svg(40, 28)
        svg.rect(20, 0, 20, 28, fill=svg.lin(0, 0, 0, 28, [(0, light), (0.45, base), (1, dark)]))
        svg.rect(20, 4, 20, 5, fill="#ffffff", opacity=0.45)
        save(f"bar/{name}_fill", svg)


def banner_and_notice():
    svg = Svg(520, 160)
    light, base, dark = BTN["pink"]
    for sgn in (-1, 1):
        ex = 60 if sgn < 0 else 460
        tail = [(ex, 48), (ex + sgn * 52, 40), (ex + sgn * 30, 88), (ex + sgn * 52, 136), (ex, 128)]
        svg.poly(tail, fill=dark, stroke=UI_DARK, sw=5)
    svg.path(rrect_d(50, 22, 420, 104, 24), fill=svg.lin(0, 22, 0, 126, [(0, light), (0.5, base), (1, dark)]),
             stroke=UI_DARK, sw=6)
    svg.path(rrect_d(66, 30, 388, 28, 14), fill="#ffffff", opacity=0.3)
    for x in (86, 434):
        sparkle(svg, x, 76, 11, GOLD)
    save("ui/level_banner", svg)

    svg = Svg(640, 230)
    svg.path(rrect_d(10, 22, 620, 196, 40), fill="#1a0a33", opacity=0.45)
    svg.path(rrect_d(10, 12, 620, 196, 40), fill=svg.lin(0, 12, 0, 208, [(0, "#5b2a9e"), (1, "#2a1450")]),
             stroke=GOLD, sw=6, opacity=0.96)
    svg.path(rrect_d(24, 26, 592, 168, 30), stroke="#ffffff", sw=2, opacity=0.25)
    save("ui/no_moves", svg)


# ---------------------------------------------------------------------------------------------
# Backgrounds and world art

def hill_path(ox, oy, w, base_y, amp, waves, phase, bottom):
    """Rolling hill line across the box at (ox, oy), filled down to bottom."""
    pts = [(ox + x, oy + base_y + amp * math.sin(phase + x / w * waves * 2 * math.pi)
            + amp * 0.35 * math.sin(phase * 1.7 + x / w * waves * 5.1 * math.pi)) for x in range(0, int(w) + 1, 4)]
    pts[-1] = (ox + w, pts[-1][1])
    return poly_d(pts + [(ox + w, oy + bottom), (ox, oy + bottom)])


def cloud(svg, cx, cy, s, opacity=0.9):
    for dx, dy, r in ((-30, 6, 22), (-6, -8, 30), (24, 2, 24), (44, 10, 16), (-48, 12, 14)):
        svg.circle(cx + dx * s, cy + dy * s, r * s, fill="#ffffff", opacity=opacity)
    svg.path(rrect_d(cx - 60 * s, cy + 6 * s, 116 * s, 22 * s, 11 * s), fill="#ffffff", opacity=opacity)


def world_scene(svg, world, x, y, w, h, backdrop=False):
    """Scenery of a world inside the box (x, y, w, h); everything stays inside the box."""
    rnd = random.Random(world * 13)
    if world == 1:
        svg.rect(x, y, w, h, fill=svg.lin(0, y, 0, y + h, [(0, "#49b6ff"), (0.6, "#a8e4ff"), (1, "#e4f8ff")]))
        svg.circle(x + w * 0.78, y + h * 0.16, w * 0.2, fill=svg.rad(x + w * 0.78, y + h * 0.16, w * 0.2,
                   [(0, "#fffbe0"), (0.45, "#fff1a0", 0.9), (1, "#ffe14d", 0)]))
        svg.circle(x + w * 0.78, y + h * 0.16, w * 0.075, fill="#fff6c0")
        cloud(svg, x + w * 0.28, y + h * 0.13, w / 674 * 1.4, 0.85)
        cloud(svg, x + w * 0.66, y + h * 0.34, w / 674 * 1.0, 0.6)
        layers = [("#a6e39a", 0.7, 0.035, 1.3), ("#6fcf6a", 0.8, 0.03, 1.8), ("#3fae55", 0.9, 0.025, 2.6)]
        for col, by, amp, waves in layers:
            svg.path(hill_path(x, y, w, h * by, h * amp, waves, rnd.uniform(0, 6), h), fill=col)
        for _ in range(int(w / 14)):
            fx, fy = x + rnd.uniform(0.03, 0.97) * w, y + rnd.uniform(0.92, 0.985) * h
            svg.circle(fx, fy, w * 0.006, fill=rnd.choice(["#ffffff", "#ffe14d", "#ff8fae"]))
    elif world == 2:
        svg.rect(x, y, w, h, fill=svg.lin(0, y, 0, y + h, [(0, "#5a2d9e"), (0.45, "#ff5e7e"), (0.75, "#ffa04d"),
                                                         (1, "#ffd27a")]))
        sx, sy = x + w * 0.5, y + h * 0.66
        svg.circle(sx, sy, w * 0.3, fill=svg.rad(sx, sy, w * 0.3, [(0, "#fff3b0"), (0.5, "#ffd27a", 0.8),
                                                                   (1, "#ff8a5a", 0)]))
        svg.circle(sx, sy, w * 0.13, fill="#fff0a8")
        for i in range(int(w / 30)):
            svg.circle(x + rnd.uniform(0.02, 0.98) * w, y + rnd.uniform(0.02, 0.3) * h, w * 0.003 + 0.8,
                       fill="#ffffff", opacity=0.7)
        for col, by, amp, waves in (("#e88a4a", 0.7, 0.03, 1.1), ("#d9703e", 0.8, 0.035, 1.6),
                                    ("#b9542e", 0.9, 0.025, 1.2)):
            svg.path(hill_path(x, y, w, h * by, h * amp, waves, rnd.uniform(0, 6), h), fill=col)
        for px, pw in ((0.18, 0.16), (0.3, 0.1)):
            base = y + h * 0.735
            svg.poly([(x + w * (px - pw / 2), base), (x + w * px, base - w * pw * 0.62), (x + w * (px + pw / 2), base)],
                     fill="#a14a3a", opacity=0.85)
    else:
        svg.rect(x, y, w, h, fill=svg.lin(0, y, 0, y + h, [(0, "#0a1238"), (0.55, "#1e3a8a"), (1, "#5b8fd9")]))
        for band, col in ((0.18, "#3ef0b0"), (0.26, "#5ad7ff"), (0.33, "#b07cff")):
            pts = [(x + xx, y + h * band + h * 0.04 * math.sin(xx / w * 5 + band * 20)) for xx in range(0, int(w) + 1, 8)]
            pts2 = [(px, py + h * 0.05) for px, py in reversed(pts)]
            svg.poly(pts + pts2, fill=col, opacity=0.22)
        for i in range(int(w / 9)):
            svg.circle(x + rnd.uniform(0.01, 0.99) * w, y + rnd.uniform(0.01, 0.6) * h, rnd.uniform(0.6, 1.8) * w / 674 * 1.6,
                       fill="#ffffff", opacity=rnd.uniform(0.4, 0.95))
        if backdrop:
            # Behind a screen the crescent stands in the gap between the play
            # screen's LEVEL and SCORE, clear of every label and digit, and
            # above the level map's title.
            mx, my = x + w * 0.292, y + h * 0.027
            svg.circle(mx, my, w * 0.04, fill="#fff6dc")
            svg.circle(mx + w * 0.018, my - w * 0.01, w * 0.035, fill="#0e1a4a")
        else:
            mx, my = x + w * 0.78, y + h * 0.1
            svg.circle(mx, my, w * 0.08, fill="#fff6dc")
            svg.circle(mx + w * 0.035, my - w * 0.02, w * 0.07, fill="#0e1a4a")
        for col, by, amp, snow in (("#7fa6e0", 0.72, 0.1, True), ("#4f78c4", 0.84, 0.07, True), ("#2b4f99", 0.93, 0.03, False)):
            peaks = []
            n = 5
            for i in range(n + 1):
                px = x + w * i / n + rnd.uniform(-0.06, 0.06) * w
                peaks.append((min(max(px, x), x + w), y + h * (by - amp * rnd.uniform(0.4, 1.0))))
                if i < n:
                    peaks.append((x + w * (i + 0.5) / n, y + h * by))
            peaks[0] = (x, peaks[0][1])
            peaks[-1] = (x + w, peaks[-1][1])
            svg.poly(peaks + [(x + w, y + h), (x, y + h)], fill=col)
            if snow:
                for px, py in peaks[2:-1:2]:
                    cap = [(px - w * 0.035, py + h * 0.025), (px, py), (px + w * 0.035, py + h * 0.025),
                           (px + w * 0.012, py + h * 0.018), (px - w * 0.012, py + h * 0.03)]
                    svg.poly(cap, fill="#eef6ff", opacity=0.9)


def backgrounds():
    for world in (1, 2, 3):
        svg = Svg(674, 1200)
        world_scene(svg, world, 0, 0, 674, 1200, backdrop=True)
        # soften the board area so jewels stay readable
        svg.rect(0, 0, 674, 1200, fill=svg.rad(337, 600, 520, [(0, "#ffffff", 0.12), (1, "#ffffff", 0)]))
        save(f"bg/world{world}", svg)
    svg = Svg(674, 1200)
    svg.rect(0, 0, 674, 1200, fill=svg.lin(0, 0, 0, 1200, [(0, "#3a1a7a"), (0.5, "#8d3fd1"), (1, "#ff6fae")]))
    for i in range(12):
        a0 = -90 + (i - 5.5) * 15
        tip = (337, 360)
        p1 = (337 + 1400 * math.cos(math.radians(a0 - 4)), 360 + 1400 * math.sin(math.radians(a0 - 4)))
        p2 = (337 + 1400 * math.cos(math.radians(a0 + 4)), 360 + 1400 * math.sin(math.radians(a0 + 4)))
        svg.poly([tip, p1, p2], fill="#ffffff", opacity=0.05)
    for i in range(12):
        a0 = 90 + (i - 5.5) * 15
        tip = (337, 360)
        p1 = (337 + 1400 * math.cos(math.radians(a0 - 4)), 360 + 1400 * math.sin(math.radians(a0 - 4)))
        p2 = (337 + 1400 * math.cos(math.radians(a0 + 4)), 360 + 1400 * math.sin(math.radians(a0 + 4)))
        svg.poly([tip, p1, p2], fill="#ffffff", opacity=0.05)
    rnd = random.Random(99)
    for t in range(14):
        k = t % 7
        x, y, s = rnd.uniform(40, 634), rnd.uniform(60, 1150), rnd.uniform(0.6, 1.3)
        draw_gem(svg, SHAPES[k], JEWELS[k][1], JEWELS[k][2], JEWELS[k][3], x, y, s)
    svg.rect(0, 0, 674, 1200, fill="#2a1450", opacity=0.35)
    for _ in range(40):
        sparkle(svg, rnd.uniform(0, 674), rnd.uniform(0, 1200), rnd.uniform(3, 8), "#ffffff", rnd.uniform(0.4, 0.9))
    save("bg/home", svg)


WORLD_NAMES = {1: "SUNNY MEADOW", 2: "SUNSET DUNES", 3: "FROST PEAKS"}
WORLD_COLOURS = {1: "#7dff8a", 2: "#ffb347", 3: "#9ad8ff"}


def worlds():
    for world in (1, 2, 3):
        svg = Svg(420, 480)
        svg.path(rrect_d(10, 22, 400, 448, 40), fill="#1a0a33", opacity=0.4)
        svg.path(rrect_d(10, 10, 400, 448, 40), fill=svg.lin(0, 10, 0, 458, [(0, "#8d5cff"), (1, "#4b1fa8")]),
                 stroke=UI_DARK, sw=6)
        world_scene(svg, world, 34, 92, 352, 280)
        svg.path(rrect_d(34, 92, 352, 280, 6), stroke=UI_DARK, sw=8)
        svg.path(rrect_d(28, 86, 364, 292, 10), stroke="#ffffff", sw=2, opacity=0.3)
        svg.path(rrect_d(110, 392, 200, 50, 25), fill="#1a0a33", stroke=UI_DARK, sw=3, opacity=0.5)
        save(f"ui/world{world}", svg)
        svg = Svg(620, 110)
        save(f"ui/world{world}_title", svg)
    svg = Svg(420, 480)
    svg.path(rrect_d(10, 10, 400, 448, 40), fill="#140a2a", opacity=0.62)
    svg.circle(210, 232, 92, fill="#1a0a33", opacity=0.5)
    padlock(svg, 210, 240, 6.2)
    save("ui/world_lock", svg)


def title_and_icon():
    svg = Svg(680, 250)
    word = "GEMFALL"
    h = 96
    width, xs = text_metrics(word, h, 0.24, 0.16)
    x0 = 340 - width / 2
    cols = [JEWELS[0][1], JEWELS[1][1], JEWELS[2][1], JEWELS[3][1], JEWELS[4][1], JEWELS[5][1], "#ff6fd0"]
    cy = 138
    full = text_d(word, 340, cy, h, 0.24, 0.16)
    svg.path(text_d(word, 340, cy + 10, h, 0.24, 0.16), stroke="#1a0a33", sw=h * 0.24 + 30, opacity=0.4)
    svg.path(full, stroke=UI_DARK, sw=h * 0.24 + 28)
    svg.path(full, stroke="#ffffff", sw=h * 0.24 + 14)
    for i, ch in enumerate(word):
        d = place_path(GLYPHS[ch][1], x0 + xs[i], cy - h / 2, h / 10)
        svg.path(d, stroke=cols[i], sw=h * 0.24)
        svg.path(place_path(GLYPHS[ch][1], x0 + xs[i], cy - h / 2 - 4, h / 10), stroke="#ffffff", sw=h * 0.06,
                 opacity=0.55)
    draw_gem(svg, "diamond", JEWELS[4][1], JEWELS[4][2], JEWELS[4][3], 560, 44, 0.9)
    for x, y, r in ((60, 40, 12), (620, 200, 10), (120, 222, 8), (470, 26, 9)):
        sparkle(svg, x, y, r, "#ffffff")
    save("ui/title", svg)

    svg = Svg(256, 256)
    svg.path(rrect_d(0, 0, 256, 256, 56), fill=svg.lin(0, 0, 0, 256, [(0, "#8d3fd1"), (1, "#3a1a7a")]))
    svg.circle(128, 140, 100, fill=svg.rad(128, 140, 100, [(0, "#ffffff", 0.35), (1, "#ffffff", 0)]))
    for k, (x, y) in enumerate(((70, 196), (186, 196))):
        draw_gem(svg, SHAPES[3 - 3 * k], JEWELS[3 - 3 * k][1], JEWELS[3 - 3 * k][2], JEWELS[3 - 3 * k][3], x, y, 1.45)
    for dx in (-26, 0, 26):
        svg.line(128 + dx, 28, 128 + dx, 62, "#ffffff", 6, 0.5)
    draw_gem(svg, "heart", JEWELS[0][1], JEWELS[0][2], JEWELS[0][3], 128, 112, 2.3)
    for x, y, r in ((40, 50, 12), (214, 70, 14), (200, 30, 7)):
        sparkle(svg, x, y, r, "#ffffff")
    save("ui/icon", svg)


def main():
    jewels()
    looks()
    cells()
    bursts()
    blasts()
    bolts()
    strikes()
    misc_fx()
    popups()
    digits()
    icon_buttons()
    pill_buttons()
    stars_ui()
    level_buttons()
    plain_shapes()
    panels()
    bars()
    banner_and_notice()
    backgrounds()
    worlds()
    title_and_icon()
    with open(os.path.join(OUT, "index.txt"), "w", encoding="utf-8") as f:
        f.write("# name width_px height_px (written by tools/art/make_sprites.py)\n")
        for name, w, h in sorted(WRITTEN):
            f.write(f"{name} {fmt(w)} {fmt(h)}\n")
    print(f"wrote {len(WRITTEN)} sprites to {OUT}")


if __name__ == "__main__":
    main()
