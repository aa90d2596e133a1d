"""Small SVG toolkit for the Gemfall sprite generator (Python 3 standard library only).

Everything is written with absolute coordinates, solid fills/strokes, linear and radial
gradients in user space and opacity: the subset that nanosvg (SDL2_image) renders the same
way as librsvg. No transforms, text elements, masks, filters or references to other files.
SVG y grows downwards; the engine flips nothing, so the top of the picture is up on screen.
"""

import math


def fmt(v):
    """Short, stable number text (keeps the committed files small and diff-friendly)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def poly_d(points, closed=True):
    d = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points)
    return d + (" Z" if closed else "")


def regular(cx, cy, r, n, start_deg=-90.0):
    """Vertices of a regular polygon (start angle in screen degrees, -90 = straight up)."""
    return [(cx + r * math.cos(math.radians(start_deg + i * 360.0 / n)),
             cy + r * math.sin(math.radians(start_deg + i * 360.0 / n))) for i in range(n)]


def star_points(cx, cy, r_out, r_in, n=5, start_deg=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start_deg + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def arc_points(cx, cy, r, a0, a1, steps=None, ry=None):
    """Points along an arc; angles in screen degrees (0 = right, 90 = down)."""
    ry = r if ry is None else ry
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 10))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def ellipse_d(cx, cy, rx, ry):
    """Ellipse as four cubic arcs (kappa approximation)."""
    k = 0.5523
    return (f"M{fmt(cx)} {fmt(cy - ry)} "
            f"C{fmt(cx + k * rx)} {fmt(cy - ry)} {fmt(cx + rx)} {fmt(cy - k * ry)} {fmt(cx + rx)} {fmt(cy)} "
            f"C{fmt(cx + rx)} {fmt(cy + k * ry)} {fmt(cx + k * rx)} {fmt(cy + ry)} {fmt(cx)} {fmt(cy + ry)} "
            f"C{fmt(cx - k * rx)} {fmt(cy + ry)} {fmt(cx - rx)} {fmt(cy + k * ry)} {fmt(cx - rx)} {fmt(cy)} "
            f"C{fmt(cx - rx)} {fmt(cy - k * ry)} {fmt(cx - k * rx)} {fmt(cy - ry)} {fmt(cx)} {fmt(cy - ry)} Z")


def rrect_d(x, y, w, h, r):
    """Rounded rectangle as a path (cubic corners), so it can be combined with other subpaths."""
    r = min(r, w / 2, h / 2)
    k = 0.5523 * r
    return (f"M{fmt(x + r)} {fmt(y)} H{fmt(x + w - r)} "
            f"C{fmt(x + w - r + k)} {fmt(y)} {fmt(x + w)} {fmt(y + r - k)} {fmt(x + w)} {fmt(y + r)} "
            f"V{fmt(y + h - r)} "
            f"C{fmt(x + w)} {fmt(y + h - r + k)} {fmt(x + w - r + k)} {fmt(y + h)} {fmt(x + w - r)} {fmt(y + h)} "
            f"H{fmt(x + r)} "
            f"C{fmt(x + r - k)} {fmt(y + h)} {fmt(x)} {fmt(y + h - r + k)} {fmt(x)} {fmt(y + h - r)} "
            f"V{fmt(y + r)} "
            f"C{fmt(x)} {fmt(y + r - k)} {fmt(x + r - k)} {fmt(y)} {fmt(x + r)} {fmt(y)} Z")


def lerp(a, b, t):
    return a + (b - a) * t


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(c):
    return "#" + "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in c)


def mix(c1, c2, t):
    a, b = hex_rgb(c1), hex_rgb(c2)
    return rgb_hex(tuple(lerp(a[i], b[i], t) for i in range(3)))


def rotate_pt(p, c, deg):
    """Rotate point p about c by deg screen degrees (positive = clockwise on screen)."""
    a = math.radians(deg)
    dx, dy = p[0] - c[0], p[1] - c[1]
    return (c[0] + dx * math.cos(a) - dy * math.sin(a), c[1] + dx * math.sin(a) + dy * math.cos(a))


class Svg:
    """One SVG document of a fixed pixel size (100 px = one world unit)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def _id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1.0
            extra = f' stop-opacity="{fmt(op)}"' if op != 1.0 else ""
            out.append(f'<stop offset="{fmt(off)}" stop-color="{col}"{extra}/>')
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops):
        gid = self._id("g")
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{fmt(x1)}" '
                         f'y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, cx, cy, r, stops, fx=None, fy=None):
        gid = self._id("r")
        focus = ""
        if fx is not None:
            focus = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
        self.defs.append(f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{fmt(cx)}" '
                         f'cy="{fmt(cy)}" r="{fmt(r)}"{focus}>{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    @staticmethod
    def _paint(fill, stroke, sw, opacity, cap, extra):
        a = [f'fill="{fill or "none"}"']
        if stroke:
            a.append(f'stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round"')
            a.append(f'stroke-linecap="{cap}"')
        if opacity != 1.0:
            a.append(f'opacity="{fmt(opacity)}"')
        if extra:
            a.append(extra)
        return " ".join(a)

    def path(self, d, fill=None, stroke=None, sw=1.0, opacity=1.0, cap="round", extra=""):
        self.body.append(f'<path d="{d}" {self._paint(fill, stroke, sw, opacity, cap, extra)}/>')

    def poly(self, points, fill=None, stroke=None, sw=1.0, opacity=1.0, closed=True):
        self.path(poly_d(points, closed), fill, stroke, sw, opacity)

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=1.0, opacity=1.0):
        self.body.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" '
                         f'{self._paint(fill, stroke, sw, opacity, "round", "")}/>')

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=1.0, opacity=1.0):
        self.body.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
                         f'{self._paint(fill, stroke, sw, opacity, "round", "")}/>')

    def rect(self, x, y, w, h, r=0.0, fill=None, stroke=None, sw=1.0, opacity=1.0):
        rr = f' rx="{fmt(r)}" ry="{fmt(r)}"' if r else ""
        self.body.append(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{rr} '
                         f'{self._paint(fill, stroke, sw, opacity, "round", "")}/>')

    def line(self, x1, y1, x2, y2, stroke, sw=1.0, opacity=1.0):
        self.path(f"M{fmt(x1)} {fmt(y1)} L{fmt(x2)} {fmt(y2)}", None, stroke, sw, opacity)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
                f'width="{fmt(self.w)}" height="{fmt(self.h)}" viewBox="0 0 {fmt(self.w)} {fmt(self.h)}">\n'
                + (("<defs>" + "".join(self.defs) + "</defs>\n") if self.defs else "")
                + "\n".join(self.body) + "\n</svg>\n")


# ---------------------------------------------------------------------------------------------
# Stroke font: every glyph is a set of strokes in a box 10 units tall (y down), drawn with round
# caps and joins. Only M, L, H, V, C and Z are used so the generator can place and scale the
# coordinates itself.

GLYPHS = {
    "A": (6, "M0 10 L3 0 L6 10 M1.1 6.6 L4.9 6.6"),
    "B": (5.8, "M0 10 V0 H3.2 C5.6 0 5.6 4.8 3.2 4.8 H0 M3.2 4.8 H3.5 C6.3 4.8 6.3 10 3.5 10 H0"),
    "C": (5.8, "M5.8 1.6 C4.4 -0.5 0 -0.4 0 5 C0 10.4 4.4 10.5 5.8 8.4"),
    "D": (6, "M0 0 V10 H2.4 C6.6 10 6.6 0 2.4 0 Z"),
    "E": (5.2, "M5.2 0 H0 V10 H5.2 M0 4.9 H4"),
    "F": (5.2, "M5.2 0 H0 V10 M0 4.9 H4"),
    "G": (6, "M5.8 1.6 C4.4 -0.5 0 -0.4 0 5 C0 10.4 6 10.6 6 6 V5.2 H3.4"),
    "H": (6, "M0 0 V10 M6 0 V10 M0 5 H6"),
    "I": (0, "M0 0 V10"),
    "J": (4.6, "M4.6 0 V6.8 C4.6 10.6 0 10.6 0 7.4"),
    "K": (5.8, "M0 0 V10 M5.8 0 L0 6.2 M2 4 L5.8 10"),
    "L": (5, "M0 0 V10 H5"),
    "M": (7.6, "M0 10 V0 L3.8 6.4 L7.6 0 V10"),
    "N": (6, "M0 10 V0 L6 10 V0"),
    "O": (6.4, "M3.2 0 C5 0 6.4 2.2 6.4 5 C6.4 7.8 5 10 3.2 10 C1.4 10 0 7.8 0 5 C0 2.2 1.4 0 3.2 0 Z"),
    "P": (5.6, "M0 10 V0 H3 C6.4 0 6.4 5.6 3 5.6 H0"),
    "Q": (6.4, "M3.2 0 C5 0 6.4 2.2 6.4 5 C6.4 7.8 5 10 3.2 10 C1.4 10 0 7.8 0 5 C0 2.2 1.4 0 3.2 0 Z "
               "M4 7.2 L6.4 10.2"),
    "R": (5.8, "M0 10 V0 H3 C6.3 0 6.3 5.4 3 5.4 H0 M3 5.4 L5.8 10"),
    "S": (5.6, "M5.4 1.4 C4.2 -0.5 0.3 -0.4 0.3 2.6 C0.3 5.5 5.6 4.5 5.6 7.4 C5.6 10.5 1.2 10.6 0 8.5"),
    "T": (6, "M0 0 H6 M3 0 V10"),
    "U": (6, "M0 0 V6.4 C0 10.8 6 10.8 6 6.4 V0"),
    "V": (6.2, "M0 0 L3.1 10 L6.2 0"),
    "W": (8.4, "M0 0 L2 10 L4.2 2.6 L6.4 10 L8.4 0"),
    "X": (6, "M0 0 L6 10 M6 0 L0 10"),
    "Y": (6, "M0 0 L3 5.2 L6 0 M3 5.2 V10"),
    "Z": (5.8, "M0 0 H5.8 L0 10 H5.8"),
    "0": (5.6, "M2.8 0 C4.4 0 5.6 2.2 5.6 5 C5.6 7.8 4.4 10 2.8 10 C1.2 10 0 7.8 0 5 C0 2.2 1.2 0 2.8 0 Z"),
    "1": (2.6, "M0 2.2 L2.6 0 V10"),
    "2": (5.6, "M0.2 2.4 C0.8 -0.7 5.6 -0.7 5.6 2.7 C5.6 5.1 2.3 6.8 0 10 H5.8"),
    "3": (5.6, "M0.2 1.4 C1.8 -0.6 5.4 -0.3 5.4 2.6 C5.4 4.4 3.8 4.9 2.4 4.9 C4.2 4.9 5.8 5.7 5.8 7.5 "
               "C5.8 10.6 1.4 10.7 0 8.7"),
    "4": (5.8, "M4.4 10 V0 L0 6.8 H5.8"),
    "5": (5.6, "M5.4 0 H0.8 L0.3 4.6 C2.4 3.3 5.8 3.8 5.8 7 C5.8 10.6 1.4 10.6 0 8.6"),
    "6": (5.8, "M5.2 0.8 C3 -0.6 0 0.4 0 5.6 C0 10.5 5.8 10.6 5.8 7.1 C5.8 3.8 1.4 3.7 0.1 6.6"),
    "7": (5.6, "M0 0 H5.6 L2 10"),
    "8": (5.8, "M2.9 4.8 C0.5 4.8 0.5 0 2.9 0 C5.3 0 5.3 4.8 2.9 4.8 C-0.2 4.8 -0.2 10 2.9 10 "
               "C6 10 6 4.8 2.9 4.8 Z"),
    "9": (5.8, "M0.6 9.2 C2.8 10.6 5.8 9.6 5.8 4.4 C5.8 -0.5 0 -0.6 0 2.9 C0 6.2 4.4 6.3 5.7 3.4"),
    "!": (0, "M0 0 V6.4 M0 9.9 V10"),
    ".": (0, "M0 9.9 V10"),
    "/": (4, "M4 0 L0 10"),
    "-": (3.6, "M0 5.4 H3.6"),
    "+": (5, "M0 5 H5 M2.5 2.5 V7.5"),
    " ": (2.6, ""),
}

_CMD_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Z": 0}


def _tokens(d):
    num = ""
    for ch in d:
        if ch.isalpha():
            if num:
                yield float(num)
                num = ""
            yield ch
        elif ch in " ,":
            if num:
                yield float(num)
                num = ""
        elif ch == "-" and num:
            yield float(num)
            num = "-"
        else:
            num += ch
    if num:
        yield float(num)


def place_path(d, ox, oy, s):
    """Re-emit an M/L/H/V/C/Z path scaled by s and moved to (ox, oy), all absolute."""
    out = []
    toks = list(_tokens(d))
    i = 0
    cx = cy = 0.0
    while i < len(toks):
        cmd = toks[i]
        i += 1
        n = _CMD_ARGS[cmd]
        args = toks[i:i + n]
        i += n
        if cmd in ("M", "L"):
            cx, cy = args
            out.append(f"{cmd}{fmt(ox + cx * s)} {fmt(oy + cy * s)}")
        elif cmd == "H":
            cx = args[0]
            out.append(f"L{fmt(ox + cx * s)} {fmt(oy + cy * s)}")
        elif cmd == "V":
            cy = args[0]
            out.append(f"L{fmt(ox + cx * s)} {fmt(oy + cy * s)}")
        elif cmd == "C":
            p = [ox + args[k] * s if k % 2 == 0 else oy + args[k] * s for k in range(6)]
            cx, cy = args[4], args[5]
            out.append("C" + " ".join(fmt(v) for v in p))
        else:
            out.append("Z")
    return " ".join(out)


def text_metrics(s, h, weight=0.2, gap=0.16):
    """Width of the text s drawn with cap height h, and the per-glyph x offsets."""
    sc = h / 10.0
    sw = h * weight
    step_gap = sw + h * gap
    xs = []
    x = 0.0
    for i, ch in enumerate(s):
        w = GLYPHS[ch][0]
        xs.append(x)
        x += w * sc + (step_gap if ch != " " else 0.0)
    width = x - step_gap if s and s[-1] != " " else x
    return width, xs


def text_d(s, cx, cy, h, weight=0.2, gap=0.16, anchor="middle"):
    """Path data of the text centred on (cx, cy) (cy is the middle of the cap height)."""
    width, xs = text_metrics(s, h, weight, gap)
    x0 = cx - width / 2 if anchor == "middle" else (cx if anchor == "start" else cx - width)
    y0 = cy - h / 2
    sc = h / 10.0
    parts = [place_path(GLYPHS[ch][1], x0 + xs[i], y0, sc) for i, ch in enumerate(s) if GLYPHS[ch][1]]
    return " ".join(parts)


def draw_text(svg, s, cx, cy, h, fill="#ffffff", outline="#3b1d6e", weight=0.2, gap=0.16, outline_w=None,
              shadow=0.35, highlight=None, anchor="middle"):
    """Outlined stroke lettering: drop shadow, dark outline, coloured body, optional top highlight."""
    sw = h * weight
    ow = sw + (outline_w if outline_w is not None else h * 0.14)
    d = text_d(s, cx, cy, h, weight, gap, anchor)
    if shadow:
        svg.path(text_d(s, cx, cy + h * 0.07, h, weight, gap, anchor), stroke="#1a0a33", sw=ow, opacity=shadow)
    if outline:
        svg.path(d, stroke=outline, sw=ow)
    svg.path(d, stroke=fill, sw=sw)
    if highlight:
        svg.path(text_d(s, cx, cy - sw * 0.18, h, weight, gap, anchor), stroke=highlight, sw=sw * 0.32,
                 opacity=0.85)
