#!/usr/bin/env python3
"""Level generator for Gemfall.

Writes the boards of the 297 levels (assets/Maps/<Name>.txt), the classic board
(assets/Maps/classic.txt), the default progress document (assets/WorldData.xml) and the
generated curve section of docs/levels.md.

    python3 tools/levelgen/levelgen.py             regenerate everything (run from anywhere)
    python3 tools/levelgen/levelgen.py --check     validate the committed files, every board and the
                                                   whole set (a few seconds; the stamp tells whether
                                                   they are what this generator writes)
    python3 tools/levelgen/levelgen.py --check --full
                                                   the same, and regenerate into a temporary directory
                                                   and compare (minutes)
    python3 tools/levelgen/levelgen.py --selftest  run the generator's own checks only

Python 3 standard library only. The output depends on SEED and the knob tables below and on
nothing else (no clock, no environment), so the same sources always give the same files.

Board model used throughout: codes[x][y], x = column 0..6 from the left, y = row 0..8 from the
bottom. Cell codes: 0 hole, 1..3 a cell of that many layers, t*10+4 a locked cell of t layers,
t*10+5 and t*10+6 a cell of t layers under ice (two looks of ice).
"""

import argparse
import hashlib
import os
import random
import re
import statistics
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# --------------------------------------------------------------------------------------------
# Difficulty knobs. Everything that shapes the curve lives here.
# --------------------------------------------------------------------------------------------

SEED = 7129  # generation seed; change it to get a different but equally valid set of levels
MOVE_CHECK_SEED = 4421  # seed of the random jewel fills used by the move check

WORLDS = 3
LEVELS_PER_WORLD = 99

# Each band covers levels first..last (numbers within the world, 1..99). Pairs (a, b) are the
# values at the first and at the last level of the band, interpolated linearly in between.
#   shapes      board families to draw from (see SHAPE_BUILDERS); repeat one to weight it
#   cells       number of cells on the board
#   two, three  share of the cells with two / three layers
#   locks       number of locked cells; lock_t: layer counts drawn for a locked cell
#   lock_modes  where locks go: "scatter" anywhere, "low" on the lowest two cells of a column,
#               "cap" on top of a column of cells that only fills once the lock is broken
#   ice5, ice6  number of cells under the first / second look of ice; ice_t: their layer counts
#   max_layers  cap on the layer total of the board (sum of the layers of every cell)
#   seconds     wanted estimate of the playing time (see DIFFICULTY_MODEL); None: any
#   move_share  share of random fills that must offer a move (None: MIN_MOVE_SHARE_TO_ACCEPT);
#               narrow shapes offer fewer moves, and the game rebuilds a board that has none
#   stuck       share of settled fills without a move that an ordinary board may have (None:
#               MAX_STUCK_SHARE; see there); the harder levels of the sawtooth and the designs keep any
#   stuck_fills settled fills that measure that share (None: the world's WORLD_STUCK_FILLS)
#   design_stuck the share a design's board may have (None: any), met by drawing its obstacles again
#   open_digits, open  the ordinary levels whose number ends in one of these digits take the knobs
#               of `open` in place of the band's (open boards with room to swap among narrow ones)
#   asym        share of the band's ordinary boards built without mirror symmetry (lopsided
#               holes, trimmed columns, off-centre blocks; slants and terraces are lopsided anyway)
#   designs     drawn shapes from DESIGNS, placed in this order on the band's design slots (the
#               levels whose number ends in a digit of DESIGN_SLOTS); a design is drawn as it is,
#               only its layers and obstacles come from the band
#   new         the feature the band introduces (for the documentation)
#   wide        knobs that take the place of the band's on its ordinary levels whose number ends in
#               one of their `digits` (world 3's wide boards, WORLD3_WIDE); None: none
# Room to swap per world: the share of settled fills without a move that an ordinary board of the
# world may have (see MAX_STUCK_SHARE); the harder levels of the sawtooth and the designs keep any.
# World 1's open boards give up little difficulty for it, so they are held to half a percent of
# WORLD_STUCK_FILLS fills (a board of its first band that no board of its series beats keeps the
# first valid one). In worlds 2 and 3 the narrow shapes that stop play are also what makes them
# slow, so world 2 keeps any board (world 3: see below).
WORLD_STUCK = {1: 0.005, 2: 1.0, 3: 0.3}
# World 3's wide levels (WORLD3_WIDE) keep only boards that never stop in WORLD_STUCK_FILLS
# settled fills; its narrow levels, which set the world's pace, keep any (`stuck` in its bands).
WORLD_STUCK[3] = 0.0
# The wide boards of world 3: drawn from the wide families with heavy layers and obstacles and no
# wanted play time (the first valid board that never stops), on two levels in every ten.
WORLD3_WIDE = dict(digits=(2, 7), shapes=("footed", "wide_lattice", "wide_slant", "wide_sticks"),
                   cells=(46, 54), two=(0.15, 0.2), three=(0.75, 0.8), locks=(5, 8), lock_t=(2, 3),
                   lock_modes=("scatter", "cap", "cap"), ice5=(4, 7), ice6=(3, 5), ice_t=(2, 3),
                   max_layers=(130, 150), stuck=WORLD_STUCK[3], seconds=None, asym=0.5)

BAND_DEFAULTS = dict(
    shapes=("rect",),
    cells=(30, 30),
    two=(0.0, 0.0),
    three=(0.0, 0.0),
    locks=(0, 0),
    lock_t=(1,),
    lock_modes=("scatter",),
    ice5=(0, 0),
    ice6=(0, 0),
    ice_t=(1,),
    max_layers=(40, 40),
    move_share=None,
    stuck=None,
    stuck_fills=None,
    design_stuck=None,
    open_digits=(),
    open={},
    seconds=None,
    asym=0.0,
    designs=(),
    wide=None,
    new="",
)

# World 2 mixes its narrow boards with open ones: the ordinary levels whose number ends in one of
# WORLD2_OPEN_DIGITS are big boards of blocks with punched holes that leave room to swap (as do the
# designs and the full boards after the harder levels), so about half of its levels flow and are won
# fast, the other half stays slow.
WORLD2_OPEN_DIGITS = (2, 4, 7)
WORLD2_OPEN = dict(shapes=("holes", "holes", "full"), cells=(56, 60), stuck=0.001, stuck_fills=1000, seconds=None,
                   lock_modes=("scatter", "low"))

BANDS = [
    # ---- world 1: one feature at a time on small boards --------------------------------
    dict(world=1, first=1, last=8, stuck=WORLD_STUCK[1], theme="Plain small boards", new="one-layer cells",
         shapes=("rect",), cells=(20, 35), max_layers=(20, 35)),
    dict(world=1, first=9, last=20, stuck=WORLD_STUCK[1], theme="Holes in the board", new="holes, drawn shapes",
         shapes=("holes", "holes", "terrace"), cells=(26, 40), max_layers=(26, 40), asym=0.3,
         designs=("heart", "diamond", "pyramid")),
    dict(world=1, first=21, last=34, stuck=WORLD_STUCK[1], theme="Two-layer cells", new="two-layer cells (2)",
         shapes=("rect", "holes", "terrace"), cells=(28, 40), two=(0.12, 0.40), max_layers=(34, 56), asym=0.3,
         designs=("stairs", "goblet", "crown", "hourglass")),
    dict(world=1, first=35, last=48, stuck=WORLD_STUCK[1], theme="Three-layer cells", new="three-layer cells (3)",
         shapes=("rect", "holes", "blocks"), cells=(30, 42), two=(0.20, 0.30), three=(0.05, 0.18),
         max_layers=(42, 64), asym=0.3, designs=("towers", "cup", "arch", "plus", "house")),
    dict(world=1, first=49, last=55, stuck=WORLD_STUCK[1], theme="Locks", new="locks (14)",
         shapes=("rect", "holes"), cells=(32, 42), two=(0.10, 0.15), locks=(1, 4),
         lock_t=(1,), lock_modes=("low",), max_layers=(40, 56), asym=0.3, designs=("tree", "flag")),
    dict(world=1, first=56, last=62, stuck=WORLD_STUCK[1], theme="Locks on layered cells", new="layered locks (24, 34)",
         shapes=("rect", "holes"), cells=(34, 44), two=(0.10, 0.18), three=(0.0, 0.05),
         locks=(2, 5), lock_t=(1, 2, 2, 3), lock_modes=("low",), max_layers=(46, 62), asym=0.3,
         designs=("arrow",)),
    dict(world=1, first=63, last=76, stuck=WORLD_STUCK[1], theme="Ice", new="ice (15, 25, 35)",
         shapes=("rect", "holes", "terrace"), cells=(34, 44), two=(0.10, 0.20), three=(0.0, 0.06),
         ice5=(1, 7), ice_t=(1, 1, 2, 3), max_layers=(44, 62), asym=0.3,
         designs=("bridge", "castle", "bolt", "fish", "letter_t")),
    dict(world=1, first=77, last=90, stuck=WORLD_STUCK[1], theme="Ice, second look",
         new="ice, second look (16, 26, 36)",
         shapes=("rect", "holes", "blocks"), cells=(36, 46), two=(0.10, 0.20), three=(0.0, 0.06),
         ice6=(1, 7), ice_t=(1, 1, 2, 3), max_layers=(46, 64), asym=0.3,
         designs=("letter_h", "rocket", "ring", "butterfly")),
    dict(world=1, first=91, last=99, stuck=WORLD_STUCK[1], theme="World 1 finale: everything together", new="",
         shapes=("holes", "terrace"), cells=(38, 46), two=(0.18, 0.25), three=(0.05, 0.10),
         locks=(2, 4), lock_t=(1, 2, 3), lock_modes=("low",), ice5=(1, 3), ice6=(1, 3),
         ice_t=(1, 2, 3), max_layers=(54, 66), asym=0.3, designs=("bone", "tetris", "wheel")),
    # ---- world 2: narrow shapes, whose play time estimate sets the pace, among open boards -----
    dict(world=2, first=1, last=33, stuck=WORLD_STUCK[2], theme="Pillars and punched holes",
         new="locks anywhere, slants",
         shapes=("holes", "columns", "slant", "slant", "sticks", "terrace"), cells=(36, 44), two=(0.25, 0.32),
         three=(0.40, 0.50), locks=(2, 4), lock_t=(1, 2, 3), lock_modes=("scatter", "low"), ice5=(1, 4),
         ice6=(1, 3), ice_t=(1, 2, 3), max_layers=(98, 108), seconds=(156, 168), move_share=0.7, asym=0.5,
         open_digits=WORLD2_OPEN_DIGITS, open=WORLD2_OPEN, design_stuck=WORLD2_OPEN["stuck"],
         stuck_fills=WORLD2_OPEN["stuck_fills"], designs=("bold_l", "bold_e", "bold_f")),
    dict(world=2, first=34, last=66, stuck=WORLD_STUCK[2], theme="Islands", new="islands",
         shapes=("islands", "blocks", "sticks", "slant", "holes"), cells=(38, 46), two=(0.25, 0.32),
         three=(0.43, 0.53), locks=(2, 5), lock_t=(1, 2, 3), lock_modes=("scatter", "low"),
         ice5=(1, 4), ice6=(1, 4), ice_t=(1, 2, 3), max_layers=(103, 113), seconds=(162, 174), move_share=0.7,
         asym=0.5, open_digits=WORLD2_OPEN_DIGITS, open=WORLD2_OPEN, design_stuck=WORLD2_OPEN["stuck"],
         stuck_fills=WORLD2_OPEN["stuck_fills"], designs=("bold_s", "bold_p", "bold_cross", "bold_zigzag")),
    dict(world=2, first=67, last=99, stuck=WORLD_STUCK[2], theme="Columns under locks", new="columns under locks",
         shapes=("columns", "slant", "lattice", "sticks", "islands"), cells=(38, 46), two=(0.25, 0.32),
         three=(0.45, 0.55), locks=(3, 5), lock_t=(1, 2, 3), lock_modes=("cap", "cap", "scatter"),
         ice5=(1, 4), ice6=(1, 4), ice_t=(1, 2, 3), max_layers=(103, 118), seconds=(166, 178), move_share=0.7,
         asym=0.5, open_digits=WORLD2_OPEN_DIGITS, open=WORLD2_OPEN, design_stuck=WORLD2_OPEN["stuck"],
         stuck_fills=WORLD2_OPEN["stuck_fills"], designs=("bold_moon", "bold_umbrella", "bold_window")),
    # ---- world 3: everything, slow shapes, more obstacles; wide boards between them --------
    dict(world=3, first=1, last=33, stuck=1.0, theme="Mixed shapes",
         shapes=("islands", "columns", "slant", "slant", "sticks"), cells=(36, 44), two=(0.25, 0.32),
         three=(0.55, 0.70), locks=(3, 5), lock_t=(1, 2, 3), lock_modes=("scatter", "low", "cap"),
         ice5=(3, 5), ice6=(1, 3), ice_t=(1, 2, 3), max_layers=(110, 120), seconds=(176, 184), move_share=0.5,
         asym=0.5, designs=("letter_c", "letter_g", "letter_m"), wide=WORLD3_WIDE),
    dict(world=3, first=34, last=66, stuck=1.0, theme="Heavy obstacles",
         shapes=("columns", "slant", "sticks", "sticks", "islands", "lattice"), cells=(36, 46), two=(0.25, 0.32),
         three=(0.58, 0.72), locks=(4, 6), lock_t=(1, 2, 3), lock_modes=("scatter", "low", "cap"),
         ice5=(3, 6), ice6=(2, 4), ice_t=(1, 2, 3), max_layers=(112, 120), seconds=(179, 187), move_share=0.5,
         asym=0.5, designs=("seven", "frame", "ladder", "heart"), wide=WORLD3_WIDE),
    dict(world=3, first=67, last=99, stuck=1.0, theme="Lattices", new="lattices",
         shapes=("lattice", "lattice", "slant", "sticks", "columns"), cells=(36, 46), two=(0.25, 0.32),
         three=(0.60, 0.75), locks=(4, 6), lock_t=(1, 2, 3), lock_modes=("scatter", "low", "cap"),
         ice5=(3, 5), ice6=(2, 4), ice_t=(1, 2, 3), max_layers=(114, 120), seconds=(180, 187), move_share=0.5,
         asym=0.5, designs=("pillars", "bands", "arrow"), wide=WORLD3_WIDE),
]

# The sawtooth: within every band, each SAWTOOTH_EVERY-th level of a world is a harder one and the
# level after it an easier one, so the curve breathes instead of climbing steadily.
#   HARD_KNOBS  per world, what a harder level changes: `more_seconds` on top of the band's wanted
#               seconds, `more_cells` on top of its cell count, `more_two` / `more_three` on top of
#               its shares of layered cells and `more_layers` on its layer cap, `shapes` and
#               `move_share` in place of the band's; world 1, which has no wanted seconds, gets its
#               own `seconds` pair over the world (its one-layer boards are cleared fast on any
#               shape, so its harder levels bring layers early)
#   EASY_KNOBS  the easier level after it: a full or nearly full board (`cells` a range of cell
#               counts, holes punched anywhere), with the band's layers and obstacles
SAWTOOTH_EVERY = 10
HARD_KNOBS = {
    1: dict(seconds=(150, 165), shapes=("columns", "lattice", "slant", "islands"), move_share=0.6, more_cells=6,
            more_two=0.35, more_three=0.15, more_layers=40, stuck=1.0),
    2: dict(more_seconds=16, shapes=("lattice", "columns", "slant"), stuck=1.0),
    3: dict(more_seconds=9, shapes=("lattice", "columns", "slant"), stuck=1.0),
}
EASY_KNOBS = dict(shapes=("full",), cells=(60, 63))

# Design slots: the levels (number within the world) whose last digit is listed carry the band's
# designs, in order.
DESIGN_SLOTS = {1: (3, 5, 7), 2: (5,), 3: (5,)}

# Deliberate pairs: levels that share a cell shape on purpose (a design met again later, with other
# layers and obstacles). Every other level has a shape of its own.
SHAPE_PAIRS = (("113", "365"),)

# Per-level corrections found by measuring (tools/levelgen/measure.py) where a level's first board
# played too easy or too hard for its place in the curve:
#   RETUNE  seconds added to the level's wanted play time
#   RESEED  the level draws its boards from this other seeded series (a harder level of the
#           sawtooth usually asks for more than any board reaches, so it keeps the slowest one
#           of its series, and another series gives another board)
RETUNE = {"264": -24, "279": -16, "348": -8, "364": -8, "368": -16, "382": -8, "398": -8}
RESEED = {"110": 1, "130": 7, "140": 2, "150": 6, "160": 3, "170": 1, "180": 2, "190": 2, "210": 2, "230": 1,
          "250": 1, "260": 3, "264": 1, "270": 2, "280": 11, "290": 4, "309": 2, "310": 2, "320": 3, "330": 4,
          "340": 1, "348": 1, "364": 1, "370": 5, "382": 1, "390": 3, "398": 1}

# world 2: each narrow level draws its board from the series that puts it in its place in the curve
# (won on 55% to 95% of the seeds, a harder level on at most 90%) and that is won with two or more
# stars at least once
RESEED.update({"201": 4, "206": 2, "208": 5, "209": 1, "213": 2, "216": 9, "218": 1, "219": 2, "220": 2, "223": 1,
               "226": 13, "230": 4, "233": 1, "236": 5, "238": 1, "240": 3, "243": 7, "246": 2, "248": 1, "249": 2,
               "250": 0, "256": 0, "258": 0, "259": 5, "260": 0, "263": 0, "266": 0, "268": 5, "269": 1, "273": 4,
               "276": 2, "278": 1, "279": 2, "280": 1, "283": 6, "286": 4, "288": 3, "289": 3, "290": 1, "293": 12,
               "296": 2, "298": 7, "299": 2})
# world 3: its wide boards are always won, so its median rests on the narrow levels; those that came
# out won on 95% of the seeds or more, and the harder levels that lost their place in the sawtooth,
# draw from a series won on 65% to 90% (the one that stops least where several are); 383 from one it
# wins more than half the time
RESEED.update({"301": 6, "304": 7, "316": 2, "328": 11, "329": 5, "333": 1, "350": 3, "359": 4, "360": 0,
               "363": 11, "380": 0, "383": 10, "384": 11, "386": 1})

# What the check demands of the whole set (see docs/levels.md, "Variety").
MIN_DESIGNS = 30  # named designs in use
MAX_DESIGN_USES = 2  # levels per design
MAX_SHAPE_PAIRS = 10
MIN_SHAPE_DISTANCE = 6  # cells by which the shapes of any two levels differ (full boards among themselves,
#                        which differ only in their few holes, and shape pairs excepted)
MIN_ASYMMETRIC_SHARE = {2: 1 / 3, 3: 1 / 3}  # share of a world's boards that are not mirror-symmetric
FULL_CELLS = 60  # a board of this many cells or more is full or nearly full
MIN_FULL_BOARDS = 5  # per world

# Estimated play time. The autoplayer's greedy bot clears open boards fast whatever their layers
# (big boards give long chains and many power-ups), so layers and obstacles only slow it down on
# boards where few lines of three pass each cell. The estimate is a linear fit of the median
# playing time (seconds of the level clock used, 200 s = out of time) that `gemfall sim --bot
# greedy --seeds 1-20` needed on the ~500 slower boards (100 s or more) of ~1200 measured boards
# of every family; see docs/levels.md. Term -> weight; `seconds` in a band is the wanted
# estimate, and a board is kept only within SECONDS_TOLERANCE of it.
DIFFICULTY_MODEL = dict(
    base=116.68,
    cells=-0.399,
    layers=0.138,  # layer total
    obstacles=0.429,  # locks and ice
    row_share=62.59,  # share of the cells on a horizontal line of three
    lines=-83.14,  # lines of three through a cell, on average
    links=97.18,  # neighbouring cell pairs per cell
    single=-83.52,  # share of the cells on exactly one line of three
    column_height=3.724,  # cells per column that has cells, on average
    column_work=0.761,  # layers and obstacles on cells on no horizontal line of three
    upright=91.68,  # share of the cells with no neighbour cell in their row
)
SECONDS_TOLERANCE = 5.0

JITTER = 0.12  # relative random spread around the interpolated counts
MIN_MOVE_SHARE_TO_ACCEPT = 0.8  # generator keeps a board only if this share of fills has a move
# Boards at rest in play hold no run of three, and each one without a move stops play with "no more
# moves" (3.5 s, and the rebuild throws away every bomb and lightning). The generator keeps a board
# only if at most this share of STUCK_FILLS such fills, obstacles in place, has no move (unless its
# band sets `stuck`); 1.0 keeps any. The share is reported per world in docs/levels.md; measured
# games stop several times as often as it says (the greedy bot leaves boards with fewer moves than
# a random settled fill has), so boards that flow need it at about 0.
STUCK_FILLS = 100
# A game makes some 40 to 60 moves, so a board that stops on 1% of them stops about once a game:
# the world that keeps only boards with room to swap tells that apart with more fills.
WORLD_STUCK_FILLS = {1: 1000}
WORLD_STUCK_FILLS[3] = 200
MAX_STUCK_SHARE = 1.0
MAX_ATTEMPTS = 200  # boards tried per level before giving up

# Validation limits (every committed board must pass these).
MOVE_FILLS = 50  # random fills per board for the move check
MIN_MOVE_FILLS = 1  # at least this many fills must offer a move
MIN_PLAIN_CELLS = 12  # cells without obstacle: enough for matches to happen
MIN_PLAIN_SHARE = 0.6  # and at least this share of all cells
MAX_LAYER_TOTAL = 160  # hard cap on the layer total of any board
LEVEL_COLOURS = 6  # jewel colours of level mode
CLASSIC_COLOURS = 7  # jewel colours of classic mode

# --------------------------------------------------------------------------------------------
# Board basics
# --------------------------------------------------------------------------------------------

W, H = 7, 9
LEVEL_COUNT = WORLDS * LEVELS_PER_WORLD

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAPS_DIR = os.path.join("assets", "Maps")
WORLD_DATA = os.path.join("assets", "WorldData.xml")
LEVELS_DOC = os.path.join("docs", "levels.md")
SHEETS = [os.path.join("docs", "levels-world%d.png" % (w + 1)) for w in range(WORLDS)]
CURVE_BEGIN = "<!-- levelgen:curve:begin (generated by tools/levelgen/levelgen.py, do not edit) -->"
CURVE_END = "<!-- levelgen:curve:end -->"


def level_name(index):
    """Name of record index (0..296): world digit + two-digit level number within the world."""
    world, number = divmod(index, LEVELS_PER_WORLD)
    return "%d%02d" % (world + 1, number + 1)


def empty_board():
    return [[0] * H for _ in range(W)]


def board_from_mask(mask):
    codes = empty_board()
    for x, y in mask:
        codes[x][y] = 1
    return codes


def positions():
    return [(x, y) for x in range(W) for y in range(H)]


def inside(x, y):
    return 0 <= x < W and 0 <= y < H


def is_cell(code):
    return code >= 1


def is_obstacle(code):
    return code > 9


def is_lock(code):
    return code >= 11 and code % 10 == 4


def layers_of(code):
    """Layers a cell keeps once its obstacle is gone."""
    return code // 10 if code > 9 else max(code, 0)


def code_allowed(code):
    if code in (0, 1, 2, 3):
        return True
    return 1 <= code // 10 <= 3 and 4 <= code % 10 <= 6


def cells_of(codes):
    return [(x, y) for x, y in positions() if is_cell(codes[x][y])]


def layer_total(codes):
    return sum(layers_of(codes[x][y]) for x, y in positions())


def mirror(p):
    return (W - 1 - p[0], p[1])


# --------------------------------------------------------------------------------------------
# Map file text
# --------------------------------------------------------------------------------------------


def format_map(codes):
    """Nine lines of seven tab-separated codes, top row first, each line ended by a line feed."""
    lines = []
    for y in range(H - 1, -1, -1):
        lines.append("\t".join(str(codes[x][y]) for x in range(W)))
    return "\n".join(lines) + "\n"


def parse_map(text):
    """Strict reader for the committed files: returns (codes, problems)."""
    problems = []
    if "\r" in text:
        problems.append("carriage return found: line endings must be line feeds only")
    if not text.endswith("\n") or text.endswith("\n\n"):
        problems.append("the file must end with exactly one line feed")
    lines = text.rstrip("\n").split("\n")
    if len(lines) != H:
        problems.append("expected %d lines, found %d" % (H, len(lines)))
    codes = empty_board()
    for k, line in enumerate(lines[:H]):
        fields = line.split("\t")
        if len(fields) != W:
            problems.append("line %d: expected %d tab-separated fields, found %d" % (k + 1, W, len(fields)))
        for x, field in enumerate(fields[:W]):
            if not field.strip().lstrip("+-").isdigit() or field != field.strip():
                problems.append("line %d field %d: %r is not a plain integer" % (k + 1, x + 1, field))
                continue
            codes[x][H - 1 - k] = int(field)
    return codes, problems


# --------------------------------------------------------------------------------------------
# Move finder: a faithful port of the game's hint search (class Supporter in the game).
# V is the snapshot virtualjewel[x][y]: jewel type, or -1 for no jewel / obstacle cell.
# A move is ((x0, y0), (x1, y1)): the jewel to move and the jewel it swaps with.
# --------------------------------------------------------------------------------------------

COLOUR_BOMB = 9


class MoveFinder:
    def __init__(self, virtual_jewels):
        self.v = virtual_jewels

    def find(self):
        """MoveSupportObject: column by column, bottom to top, first hit wins."""
        for x in range(W):
            for y in range(H):
                if self.v[x][y] >= 0:
                    found = self.position_checker(x, y)
                    if found is not None:
                        return found
        return None

    def position_checker(self, x, y):
        for partner in self.same(x, y):
            found = self.y_checker(partner, x, y)
            if found is not None:
                return found
            found = self.x_checker(partner, x, y)
            if found is not None:
                return found
        return self.jump_checker(x, y)

    def same(self, x, y):
        candidates = [(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)]
        candidates = [c for c in candidates if inside(*c)]
        if self.v[x][y] == COLOUR_BOMB:
            return candidates
        return [c for c in candidates if self.v[c[0]][c[1]] == self.v[x][y]]

    def y_checker(self, partner, x, y):
        """Extends the pair (x, y) + partner along the row."""
        v, t = self.v, self.v[x][y]
        if t == COLOUR_BOMB:
            if x + 1 <= W - 1 and v[x + 1][y] >= 0:
                return ((x, y), (x + 1, y))
            if x - 1 >= 0 and v[x - 1][y] >= 0:
                return ((x, y), (x - 1, y))
        if x < partner[0] and x + 2 <= W - 1:
            g = x + 2
            if v[g][y] < 0:
                return None
            if y - 1 >= 0 and v[g][y - 1] == t:
                return ((g, y), (g, y - 1))
            if y + 1 <= H - 1 and v[g][y + 1] == t:
                return ((g, y), (g, y + 1))
            if x + 3 <= W - 1 and v[x + 3][y] == t:
                return ((g, y), (x + 3, y))
            return None
        if x > partner[0] and x - 2 >= 0:
            g = x - 2
            if v[g][y] < 0:
                return None
            if y - 1 >= 0 and v[g][y - 1] == t:
                return ((g, y), (g, y - 1))
            if y + 1 <= H - 1 and v[g][y + 1] == t:
                return ((g, y), (g, y + 1))
            if x - 3 >= 0 and v[x - 3][y] == t:
                return ((g, y), (x - 3, y))
            return None
        return None

    def x_checker(self, partner, x, y):
        """Extends the pair (x, y) + partner along the column."""
        v, t = self.v, self.v[x][y]
        if t == COLOUR_BOMB:
            if y + 1 <= H - 1 and v[x][y + 1] >= 0:
                return ((x, y), (x, y + 1))
            if y - 1 >= 0 and v[x][y - 1] >= 0:
                return ((x, y), (x, y - 1))
        if y < partner[1] and y + 2 <= H - 1:
            g = y + 2
            if v[x][g] < 0:
                return None
            if x - 1 >= 0 and v[x - 1][g] == t:
                return ((x, g), (x - 1, g))
            if x + 1 <= W - 1 and v[x + 1][g] == t:
                return ((x, g), (x + 1, g))
            if y + 3 <= H - 1 and v[x][y + 3] == t:
                return ((x, g), (x, y + 3))
            return None
        if y > partner[1] and y - 2 >= 0:
            g = y - 2
            if v[x][g] < 0:
                return None
            if x - 1 >= 0 and v[x - 1][g] == t:
                return ((x, g), (x - 1, g))
            if x + 1 <= W - 1 and v[x + 1][g] == t:
                return ((x, g), (x + 1, g))
            if y - 3 >= 0 and v[x][y - 3] == t:
                return ((x, g), (x, y - 3))
            return None
        return None

    def same_jump(self, x, y):
        candidates = [(x - 1, y - 1), (x + 1, y + 1), (x + 1, y - 1), (x - 1, y + 1)]
        return [c for c in candidates if inside(*c) and self.v[c[0]][c[1]] == self.v[x][y]]

    def jump_checker(self, x, y):
        """Drops (x, y) into the cell between two diagonal partners."""
        diagonal = self.same_jump(x, y)
        if len(diagonal) < 2:
            return None
        for i in range(len(diagonal)):
            for j in range(i + 1, len(diagonal)):
                a, b = diagonal[i], diagonal[j]
                if (a[0] + b[0]) / 2.0 == x and (a[1] + b[1]) / 2.0 == y:
                    continue  # opposite corners: no single swap lines them up
                m = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
                if self.v[m[0]][m[1]] >= 0:
                    return ((x, y), m)
        return None


def fill_like_board_build(codes, rng, colours):
    """The jewels of a freshly built board: each column from the top down, every cell gets a
    random colour, and the column stops at its topmost lock (cells under a lock stay empty).
    Returns the move finder's snapshot: the type, or -1 for no jewel and for obstacle cells."""
    snapshot = [[-1] * H for _ in range(W)]
    for x in range(W):
        for y in range(H - 1, -1, -1):
            code = codes[x][y]
            if not is_cell(code):
                continue
            jewel = rng.randrange(colours)
            if not is_obstacle(code):
                snapshot[x][y] = jewel
            if is_lock(code):
                break
    return snapshot


def settled_fill(codes, rng, colours):
    """The jewels of a board at rest in play: filled like a built board, but no run of three is
    left standing (a colour that would complete one with the two above it or the two to its left
    is drawn again), since every run has been cleared before the player looks for a swap."""
    snapshot = [[-1] * H for _ in range(W)]
    for x in range(W):
        for y in range(H - 1, -1, -1):
            code = codes[x][y]
            if not is_cell(code):
                continue
            if is_lock(code):
                break
            if is_obstacle(code):
                continue
            while True:
                jewel = rng.randrange(colours)
                row = x >= 2 and snapshot[x - 1][y] == jewel == snapshot[x - 2][y]
                column = y + 2 < H and snapshot[x][y + 1] == jewel == snapshot[x][y + 2]
                if not row and not column:
                    break
            snapshot[x][y] = jewel
    return snapshot


def stuck_share(codes, seed, colours=LEVEL_COLOURS, fills=None, limit=1.0):
    """Share of settled fills (out of STUCK_FILLS) in which the move finder finds no move: how
    often the board would stop play with "no more moves" and be rebuilt. Counting stops as soon
    as the share is sure to lie above `limit`."""
    fills = fills or STUCK_FILLS
    rng = random.Random(seed)
    stuck = 0
    for _ in range(fills):
        if MoveFinder(settled_fill(codes, rng, colours)).find() is None:
            stuck += 1
            if stuck > limit * fills + 1e-9:
                break
    return stuck / fills


def move_fills(codes, seed, colours=LEVEL_COLOURS, fills=MOVE_FILLS):
    """Number of random fills (out of `fills`) on which the move finder finds a move."""
    rng = random.Random(seed)
    found = 0
    for _ in range(fills):
        if MoveFinder(fill_like_board_build(codes, rng, colours)).find() is not None:
            found += 1
    return found


# --------------------------------------------------------------------------------------------
# Board rules shared by the validation and the shape builder
# --------------------------------------------------------------------------------------------


def on_line_of_three(p, member):
    """True when p lies on three consecutive positions of a row or column that all pass `member`."""
    x, y = p
    for dx, dy in ((1, 0), (0, 1)):
        for start in (-2, -1, 0):
            line = [(x + (start + k) * dx, y + (start + k) * dy) for k in range(3)]
            if all(inside(*q) and member(q) for q in line):
                return True
    return False


def unmatchable_cells(codes):
    """Cells that no line of three can ever pass through (holes end every run)."""
    return [p for p in cells_of(codes) if not on_line_of_three(p, lambda q: is_cell(codes[q[0]][q[1]]))]


def thin_columns(codes):
    """Columns with exactly one cell: the star piece placed there could never fall onto the
    column's lowest cell, so the win would hang on a sideways swap."""
    return [x for x in range(W) if sum(1 for y in range(H) if is_cell(codes[x][y])) == 1]


def filled_positions(codes):
    """Cells that receive jewels while the current locks stand."""
    filled = set()
    for x in range(W):
        for y in range(H - 1, -1, -1):
            if is_cell(codes[x][y]):
                filled.add((x, y))
                if is_lock(codes[x][y]):
                    break
    return filled


def side_neighbours(p):
    x, y = p
    return [q for q in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)) if inside(*q)]


def stuck_obstacles(codes):
    """Obstacles that can never be broken. An obstacle breaks when a jewel on a side neighbour is
    destroyed; a jewel is destroyed reliably only in a run of three plain cells that hold
    jewels, and cells under a lock hold none until the lock is gone. Breaks are applied until
    nothing changes; whatever obstacle is left is stuck."""
    cur = [col[:] for col in codes]
    changed = True
    while changed:
        changed = False
        filled = filled_positions(cur)

        def matchable(q):
            return q in filled and not is_obstacle(cur[q[0]][q[1]])

        breakers = {q for q in filled if matchable(q) and on_line_of_three(q, matchable)}
        for p in cells_of(cur):
            if is_obstacle(cur[p[0]][p[1]]) and any(q in breakers for q in side_neighbours(p)):
                cur[p[0]][p[1]] //= 10
                changed = True
    return [p for p in cells_of(cur) if is_obstacle(cur[p[0]][p[1]])]


def unreachable_cells(codes):
    """Cells that a jewel entering its column above row 8 cannot reach. A falling jewel goes
    straight down, passing holes and resting jewels; only a lock stops it (nothing falls
    through a lock and nothing is refilled below one)."""
    unreachable = []
    for x in range(W):
        blocked = False
        for y in range(H - 1, -1, -1):
            if is_cell(codes[x][y]) and blocked:
                unreachable.append((x, y))
            if is_lock(codes[x][y]):
                blocked = True
    return unreachable


def without_locks(codes):
    return [[layers_of(c) if is_lock(c) else c for c in col] for col in codes]


def locks_without_free_side(codes):
    """Locks whose every side neighbour is a hole or another lock."""
    bad = []
    for p in cells_of(codes):
        if is_lock(codes[p[0]][p[1]]):
            free = [q for q in side_neighbours(p) if is_cell(codes[q[0]][q[1]]) and not is_lock(codes[q[0]][q[1]])]
            if not free:
                bad.append(p)
    return bad


def components(cells):
    cells = set(cells)
    seen, count = set(), 0
    for start in sorted(cells):
        if start in seen:
            continue
        count += 1
        stack = [start]
        seen.add(start)
        while stack:
            p = stack.pop()
            for q in side_neighbours(p):
                if q in cells and q not in seen:
                    seen.add(q)
                    stack.append(q)
    return count


def lines_through(p, codes):
    """(row lines, column lines): lines of three cells through p in its row and in its column."""
    x, y = p
    row = sum(1 for s in (-2, -1, 0) if all(inside(x + s + k, y) and is_cell(codes[x + s + k][y]) for k in range(3)))
    col = sum(1 for s in (-2, -1, 0) if all(inside(x, y + s + k) and is_cell(codes[x][y + s + k]) for k in range(3)))
    return row, col


def board_measures(codes):
    """The shape and load figures the play time estimate is made of."""
    cells = cells_of(codes)
    n = max(1, len(cells))
    through = [lines_through(p, codes) for p in cells]
    links = sum(1 for x, y in cells for q in ((x + 1, y), (x, y + 1)) if inside(*q) and is_cell(codes[q[0]][q[1]]))
    heights = [sum(1 for y in range(H) if is_cell(codes[x][y])) for x in range(W)]
    upright = [p for p in cells if not any(inside(q, p[1]) and is_cell(codes[q][p[1]]) for q in (p[0] - 1, p[0] + 1))]
    return dict(
        cells=len(cells),
        layers=layer_total(codes),
        obstacles=sum(1 for x, y in cells if is_obstacle(codes[x][y])),
        row_share=sum(1 for r, _ in through if r) / n,
        lines=sum(r + c for r, c in through) / n,
        links=links / n,
        single=sum(1 for r, c in through if r + c == 1) / n,
        column_height=statistics.mean([h for h in heights if h] or [0]),
        column_work=sum(layers_of(codes[x][y]) + (1 if is_obstacle(codes[x][y]) else 0)
                        for (x, y), (r, _) in zip(cells, through) if r == 0),
        upright=len(upright) / n,
    )


def estimate_seconds(codes):
    """Estimated seconds of the level clock the greedy autoplayer needs (can exceed 200)."""
    m = board_measures(codes)
    return DIFFICULTY_MODEL["base"] + sum(w * m[k] for k, w in DIFFICULTY_MODEL.items() if k != "base")


# --------------------------------------------------------------------------------------------
# Validation of one board
# --------------------------------------------------------------------------------------------


def validate(codes, move_seed, colours=LEVEL_COLOURS):
    """Returns (problems, figures). An empty problem list means the board is fit to ship."""
    problems = []
    bad_codes = sorted({codes[x][y] for x, y in positions() if not code_allowed(codes[x][y])})
    if bad_codes:
        problems.append("codes outside 0, 1, 2, 3, t*10+u (t 1..3, u 4..6): %s" % bad_codes)
    cells = cells_of(codes)
    plain = [p for p in cells if not is_obstacle(codes[p[0]][p[1]])]
    if not cells:
        problems.append("no cell at all")
    if len(plain) < MIN_PLAIN_CELLS or len(plain) < MIN_PLAIN_SHARE * len(cells):
        problems.append("too few plain cells: %d of %d" % (len(plain), len(cells)))
    for p in unreachable_cells(without_locks(codes)):
        problems.append("cell %s cannot be reached by falling jewels even with the locks gone" % (p,))
    for p in locks_without_free_side(codes):
        problems.append("lock at %s has no side neighbour cell that is not a lock" % (p,))
    for p in stuck_obstacles(codes):
        problems.append("obstacle at %s can never be broken" % (p,))
    for p in unmatchable_cells(codes):
        problems.append("cell %s lies on no line of three cells" % (p,))
    for x in thin_columns(codes):
        problems.append("column %d has a single cell" % x)
    total = layer_total(codes)
    if total > MAX_LAYER_TOTAL:
        problems.append("layer total %d above %d" % (total, MAX_LAYER_TOTAL))
    found = move_fills(codes, move_seed, colours)
    if found < MIN_MOVE_FILLS:
        problems.append("no possible move in any of %d random fills" % MOVE_FILLS)
    figures = dict(cells=len(cells), plain=len(plain), layers=total, move_share=found / MOVE_FILLS)
    return problems, figures


# --------------------------------------------------------------------------------------------
# Shapes. A builder takes the wanted cell count, the level's random generator and whether the
# board is to be mirror-symmetric about its centre column.
# --------------------------------------------------------------------------------------------

# Named designs, drawn top row first ('#' cell, '.' hole). Each is drawn as it is; a lopsided one
# met a second time is drawn mirrored.
DESIGNS = {
    "diamond": ["...#...", "..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###..",
                "...#..."],
    "hourglass": ["#######", "#######", ".#####.", "..###..", "..###..", "..###..", ".#####.", "#######",
                  "#######"],
    "ring": ["#######", "#######", "##...##", "##...##", "##...##", "##...##", "##...##", "#######",
             "#######"],
    "wheel": ["#######", "#######", "##.#.##", "##.#.##", "#######", "##.#.##", "##.#.##", "#######",
             "#######"],
    "plus": ["..###..", "..###..", "..###..", "#######", "#######", "#######", "..###..", "..###..",
             "..###.."],
    "towers": ["##...##", "##...##", "##...##", "##.#.##", "#######", "#######", "#######", ".#####.",
               "..###.."],
    "arch": ["#######", "#######", "#######", "###.###", "##...##", "##...##", "##...##", "##...##",
             "##...##"],
    "cup": ["##...##", "##...##", "##...##", "##...##", "##...##", "#######", "#######", "#######",
            ".#####."],
    "pyramid": ["...#...", "..###..", "..###..", ".#####.", ".#####.", "#######", "#######", "#######",
                "#######"],
    "cross": ["..###..", "..###..", "#######", "#######", "..###..", "..###..", "..###..", "..###..",
             "..###.."],
    "bands": [".......", "#######", "#######", "#######", ".......", "#######", "#######", "#######",
              "#######"],
    "pillars": ["##.#.##", "##.#.##", "##.#.##", "#######", "#######", "#######", "##.#.##", "##.#.##",
                "##.#.##"],
    "butterfly": ["##...##", "###.###", "#######", ".#####.", "..###..", ".#####.", "#######", "###.###",
                  "##...##"],
    "bridge": ["###.###", "###.###", "###.###", "#######", "#######", "###.###", "###.###", "###.###",
               "###.###"],
    "heart": [".##.##.", "#######", "#######", "#######", ".#####.", ".#####.", "..###..", "..###..",
              "...#..."],
    "arrow": ["...#...", "...##..", "...###.", "#######", "#######", "#######", "...###.", "...##..",
              "...#..."],
    "stairs": [".....##", ".....##", "...####", "...####", ".######", ".######", "#######", "#######",
               "#######"],
    "zigzag": ["####...", ".####..", "..####.", "...####", "...####", "..####.", ".####..", "####...",
               "###...."],
    "letter_l": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######",
                 "#######"],
    "letter_t": ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..",
                 "..###.."],
    "letter_e": ["#######", "#######", "##.....", "##.....", "######.", "######.", "##.....", "#######",
                 "#######"],
    "letter_f": ["#######", "#######", "##.....", "##.....", "######.", "######.", "##.....", "##.....",
                 "##....."],
    "letter_h": ["##...##", "##...##", "###.###", "#######", "#######", "###.###", "##...##", "##...##",
                 "##...##"],
    "letter_s": ["#######", "#######", "##.....", "##.....", "#######", ".....##", ".....##", "#######",
                 "#######"],
    "letter_p": ["######.", "#######", "##...##", "##...##", "#######", "######.", "##.....", "##.....",
                 "##....."],
    "letter_c": [".######", "#######", "#######", "###....", "###....", "###....", "#######", "#######",
                 ".######"],
    "letter_g": [".######", "#######", "###....", "###....", "###.###", "###.###", "###.###", "#######",
                 ".######"],
    "letter_m": ["#.....#", "##...##", "###.###", "#######", "#######", "###.###", "###.###", "###.###",
                 "###.###"],
    "frame": [".#####.", "#######", "###.###", "###.###", "###.###", "###.###", "###.###", "#######",
              ".#####."],
    "window": ["#######", "#..#..#", "#..#..#", "#..#..#", "#######", "#..#..#", "#..#..#", "#..#..#",
               "#######"],
    "moon": ["..####.", ".####..", "###....", "###....", "###....", "###....", "###....", ".####..",
             "..####."],
    "flag": ["#######", "#######", "#######", "#######", "##.....", "##.....", "##.....", "##.....",
             "##....."],
    "house": ["...#...", "..###..", ".#####.", "#######", "#######", "##...##", "##...##", "##...##",
              "#######"],
    "tree": ["...#...", "..###..", ".#####.", "..###..", ".#####.", "#######", "#######", "..###..",
             "..###.."],
    "crown": [".......", ".......", "#..#..#", "##.#.##", "#######", "#######", "#######", "#######",
              "#######"],
    "fish": [".......", ".......", "..###.#", "#######", "#######", "#######", "..###.#", ".......",
             "......."],
    "goblet": ["#######", "#######", "#######", ".#####.", "..###..", "..###..", "..###..", ".#####.", ".#####."],
    "bolt": ["...####", "..####.", ".####..", "#######", "#######", "..####.", ".####..", "####...",
             "###...."],
    "rocket": ["...#...", "..###..", "..###..", "..###..", "..###..", ".#####.", "#######", "##.#.##",
               "#..#..#"],
    "bone": [".......", "##...##", "###.###", "#######", "#######", "#######", "###.###", "##...##", "......."],
    "seven": ["#######", "#######", "#######", "....###", "...###.", "..###..", ".###...", ".###...",
              ".###..."],
    "umbrella": ["...#...", ".#####.", "#######", "#######", "...#...", "...#...", ".#.#...", ".#.#...",
                 ".###..."],
    "ladder": ["##...##", "#######", "#######", "##...##", "##...##", "#######", "#######", "##...##",
               "##...##"],
    "castle": ["#.#.#.#", "#######", "#######", "##...##", "##...##", "##...##", "#######", "#######",
               "#######"],
    "tetris": ["...####", "...####", "...####", "...###.", "###....", "####...", "#######", "..#####", "..#####"],
    # world 2 designs: letters and signs drawn with strokes three or four cells wide
    "bold_l": ["####...", "####...", "####...", "####...", "####...", "####...", "#######", "#######", "#######"],
    "bold_e": ["#######", "#######", "###....", "######.", "######.", "###....", "#######", "#######", "#######"],
    "bold_f": ["#######", "#######", "####...", "######.", "######.", "####...", "####...", "####...", "####..."],
    "bold_s": ["#######", "#######", "####...", "####...", "#######", "...####", "...####", "#######", "#######"],
    "bold_p": ["######.", "#######", "###.###", "###.###", "#######", "######.", "####...", "####...", "####..."],
    "bold_cross": ["..###..", "..###..", "#######", "#######", "#######", "..###..", "..###..", "..###..",
                   "..###.."],
    "bold_zigzag": ["#####..", ".#####.", "..#####", "..#####", "..#####", ".#####.", "#####..", "#####..",
                    "####..."],
    "bold_moon": ["..#####", ".#####.", "#####..", "####...", "####...", "####...", "#####..", ".#####.",
                  "..#####"],
    "bold_umbrella": ["...#...", ".#####.", "#######", "#######", "#######", "..###..", "..###..", "#####..",
                      "#####.."],
    "bold_window": ["#######", "#######", "##...##", "#######", "#######", "#######", "##...##", "#######",
                    "#######"],
}


def design_mask(rows):
    return frozenset((x, H - 1 - k) for k, row in enumerate(rows) for x, ch in enumerate(row) if ch == "#")


def mirrored(mask):
    return frozenset(mirror(p) for p in mask)


def rect_mask(w, h, y0, x0=None):
    x0 = (W - w) // 2 if x0 is None else x0
    return frozenset((x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h))


def is_symmetric(mask):
    return all(mirror(p) in mask for p in mask)


def shape_ok(mask, keep_components=None):
    """A shape every cell of which can be matched and cleared, with no single-cell column."""
    if not mask:
        return False
    codes = board_from_mask(mask)
    if unmatchable_cells(codes) or thin_columns(codes):
        return False
    if keep_components is not None and components(mask) != keep_components:
        return False
    return True


# Stamps punched out of a shape (offsets from an anchor); on a symmetric board together with
# their mirror image.
STAMPS = [
    [(0, 0)],
    [(0, 0), (0, 1)],
    [(0, 0), (1, 0)],
    [(0, 0), (1, 0), (0, 1), (1, 1)],
    [(0, 0), (1, 0), (0, 1)],
    [(0, 0), (0, 1), (0, 2)],
]


def punch_to(mask, target, rng, keep_components=True, tolerance=1, tries=300, sym=True):
    """Punches holes until the shape has about `target` cells, keeping it valid."""
    mask = frozenset(mask)
    wanted_components = components(mask) if keep_components else None
    for _ in range(tries):
        if len(mask) <= target + tolerance:
            break
        candidate = mask - stamp_cut(rng, sym)
        if len(candidate) == len(mask) or len(candidate) < target - tolerance:
            continue
        if shape_ok(candidate, wanted_components):
            mask = candidate
    return mask


def stamp_cut(rng, sym):
    stamp = rng.choice(STAMPS)
    ax, ay = rng.randrange(W), rng.randrange(H)
    cut = {(ax + dx, ay + dy) for dx, dy in stamp}
    return cut | {mirror(p) for p in cut} if sym else cut


def vary(mask, rng, sym, tries=60):
    """The shape with one more stamp punched out (another shape of about the same kind), or None."""
    for _ in range(tries):
        candidate = frozenset(mask) - stamp_cut(rng, sym)
        if 0 < len(mask) - len(candidate) <= 4 and shape_ok(candidate, components(mask)):
            return candidate
    return None


def lopsided(mask, rng, tries=40):
    """Takes the symmetry off a shape: shortens a few columns at the top or bottom, or punches a
    hole on one side only, keeping the shape valid."""
    mask = frozenset(mask)
    wanted = components(mask)
    for _ in range(tries):
        if not is_symmetric(mask) and rng.random() < 0.5:
            break
        x = rng.randrange(W)
        column = sorted(y for (cx, y) in mask if cx == x)
        if not column or rng.random() < 0.3:
            candidate = mask - stamp_cut(rng, False)
        else:
            k = rng.randint(1, 3)
            cut = column[:k] if rng.random() < 0.5 else column[-k:]
            candidate = mask - {(x, y) for y in cut}
        if candidate != mask and shape_ok(candidate, wanted):
            mask = candidate
    return mask


def rect_shape(target, rng, sym=True):
    options = []
    for w in (5, 7) if sym else (4, 5, 6, 7):
        for h in range(4, H + 1):
            options.append((abs(w * h - target), rng.random(), w, h))
    options.sort()
    _, _, w, h = rng.choice(options[:2])
    free = H - h
    y0 = free // 2 + (rng.choice((-1, 0, 0, 1)) if free >= 2 else 0)
    x0 = None if sym else rng.randint(0, W - w)
    return rect_mask(w, h, max(0, min(free, y0)), x0)


def holes_shape(target, rng, sym=True):
    bases = []
    for w in (5, 7):
        for h in range(5, H + 1):
            if w * h >= target + 4:
                bases.append((w * h, rng.random(), w, h))
    bases.sort()
    _, _, w, h = rng.choice(bases[:3]) if bases else (0, 0, W, H)
    free = H - h
    x0 = None if sym or w == W else rng.randint(0, W - w)
    mask = rect_mask(w, h, free // 2 + (rng.choice((0, 1)) if free % 2 else 0), x0)
    return punch_to(mask, target, rng, keep_components=True, sym=sym)


def _island_layouts():
    layouts = []
    for y0 in range(0, 3):
        for y1 in range(5, H):
            sides = {(x, y) for x in (0, 1, 2, 4, 5, 6) for y in range(y0, y1 + 1)}
            layouts.append(frozenset(sides))
            thin = {(x, y) for x in (0, 1, 5, 6) for y in range(y0, y1 + 1)}
            for c0 in range(y0, y1 - 1):
                for c1 in range(c0 + 2, y1 + 1):
                    layouts.append(frozenset(thin | {(3, y) for y in range(c0, c1 + 1)}))
    for bottom_h in (2, 3, 4):
        for top_h in (2, 3, 4):
            for gap in (1, 2):
                if bottom_h + gap + top_h > H:
                    continue
                for wb in (5, 7):
                    for wt in (5, 7):
                        mask = set(rect_mask(wb, bottom_h, 0)) | set(rect_mask(wt, top_h, H - top_h))
                        layouts.append(frozenset(mask))
    for h in (3, 4):
        corners = {(x, y) for x in (0, 1, 2, 4, 5, 6) for y in list(range(h)) + list(range(H - h, H))}
        layouts.append(frozenset(corners))
        layouts.append(frozenset(corners | {(3, y) for y in range(h, H - h)}))
        layouts.append(frozenset(corners | {(x, 4) for x in range(W)}))
    return [m for m in layouts if components(m) >= 2 and shape_ok(m)]


def _column_layouts():
    pillar_sets = [(0, 1, 3, 5, 6), (0, 2, 4, 6), (1, 3, 5), (0, 1, 2, 4, 5, 6), (0, 2, 3, 4, 6), (0, 1, 5, 6)]
    layouts = []
    for pillars in pillar_sets:
        for base in (0, 1, 2, 3):
            for outer_top in range(5, H):
                for inner_top in range(5, H):
                    mask = {(x, y) for x in range(W) for y in range(base)}
                    for x in pillars:
                        top = outer_top if x in (0, 1, 5, 6) else inner_top
                        mask |= {(x, y) for y in range(top + 1)}
                    layouts.append(frozenset(mask))
    # pillars hanging from a top bar
    for pillars in pillar_sets:
        for bar in (2, 3):
            for bottom in range(0, 3):
                mask = {(x, y) for x in range(W) for y in range(H - bar, H)}
                for x in pillars:
                    mask |= {(x, y) for y in range(bottom, H)}
                layouts.append(frozenset(mask))
    unique = sorted(set(layouts), key=lambda m: sorted(m))
    return [m for m in unique if shape_ok(m)]


ISLAND_LAYOUTS = _island_layouts()
COLUMN_LAYOUTS = _column_layouts()


def pick_near(layouts, target, rng, keep_components, sym=True):
    ranked = sorted(layouts, key=lambda m: (abs(len(m) - target) if len(m) >= target else 2 * (target - len(m)),
                                            sorted(m)))
    mask = rng.choice(ranked[:10])
    if not sym:
        mask = lopsided(mask, rng)
    return punch_to(mask, target, rng, keep_components=keep_components, sym=sym)


def islands_shape(target, rng, sym=True):
    return pick_near(ISLAND_LAYOUTS, target, rng, keep_components=True, sym=sym)


def columns_shape(target, rng, sym=True):
    return pick_near(COLUMN_LAYOUTS, target, rng, keep_components=True, sym=sym)


def full_shape(target, rng, sym=True):
    return punch_to(frozenset(positions()), target, rng, keep_components=True, sym=sym, tolerance=0)


# Column sets of a lattice: pillars one cell wide where a hole separates them, two wide where two
# are side by side. A repeated set is weighted; the last ones are lopsided.
LATTICE_PILLARS = [(0, 2, 4, 6), (1, 3, 5), (0, 3, 6), (0, 1, 3, 5, 6), (0, 2, 3, 4, 6), (1, 2, 4, 5),
                   (0, 1, 5, 6), (0, 2, 4, 6), (1, 3, 5)]
LATTICE_PILLARS_LOPSIDED = [(0, 1, 3, 5), (0, 2, 3, 5, 6), (1, 3, 4, 6), (0, 2, 5, 6), (0, 1, 3, 6), (1, 2, 4, 6)]
LATTICE_BARS = (0, 0, 1, 1, 2)  # number of cross bars, weighted


def _pillars_board(cells, target, rng, sym):
    """A drawn set of pillars and bars made a board: lopsided where it need not be symmetric, then
    punched to the target; None when it is no board or too small (the caller draws again)."""
    mask = frozenset(cells)
    if not sym:
        mask = lopsided(mask, rng)
    if shape_ok(mask) and len(mask) >= target - 2:
        return punch_to(mask, target, rng, keep_components=True, sym=sym)
    return None


def lattice_shape(target, rng, sym=True):
    """Pillars joined by a few cross bars: most cells lie on a single line of three, so only a
    few swaps match anywhere and the board clears slowly."""
    for _ in range(60):
        pillars = rng.choice(LATTICE_PILLARS if sym else LATTICE_PILLARS_LOPSIDED)
        bottom, top = rng.choice((0, 0, 0, 1)), rng.choice((7, 8, 8, 8))
        mask = {(x, y) for x in pillars for y in range(bottom, top + 1)}
        rows = rng.sample(range(bottom, top + 1), rng.choice(LATTICE_BARS))
        lo, hi = (0, W - 1) if rng.random() < 0.6 else (min(pillars), max(pillars))
        for y in rows:
            mask |= {(x, y) for x in range(lo, hi + 1)}
            if rng.random() < 0.35 and y + 1 <= top:
                mask |= {(x, y + 1) for x in range(lo, hi + 1)}
        board = _pillars_board(mask, target, rng, sym)
        if board is not None:
            return board
    return columns_shape(target, rng, sym)


def _runs_for(target, rng, low=3, high=H):
    """Column run lengths (each low..high) adding up to about `target`."""
    runs = [low] * W
    for _ in range(max(0, target - low * W)):
        open_ = [x for x in range(W) if runs[x] < high]
        if not open_:
            break
        runs[rng.choice(open_)] += 1
    return runs


def slant_shape(target, rng, sym=True):
    """A diagonal: every column holds one run of cells, each run higher than the one to its left
    (or lower); a symmetric slant is a chevron. Either a solid band or pillars with holes between
    them (a flight of pillars, which clears slowly: few lines of three cross it). Runs three or
    more high keep every cell on a line of three."""
    if rng.random() < 0.6:
        pillars = rng.choice(LATTICE_PILLARS if sym else LATTICE_PILLARS + LATTICE_PILLARS_LOPSIDED)
    else:
        pillars = tuple(range(W))
    share = max(3, min(H, int(round(target / len(pillars)))))
    runs = {x: max(3, min(H, share + rng.choice((-1, 0, 0, 1)))) for x in pillars}
    if sym:
        runs = {x: runs.get(min(x, W - 1 - x), runs[x]) for x in pillars}
    slope = rng.choice((0.5, 0.75, 1.0, 1.0, 1.25)) * rng.choice((1, -1))
    mask = set()
    steps = {x: (min(x, W - 1 - x) if sym else x) for x in pillars}
    lows = {x: slope * steps[x] for x in pillars}
    shift = min(lows.values())
    for x in pillars:
        y0 = max(0, min(H - runs[x], int(round(lows[x] - shift + rng.choice((0, 0, 1)) * (not sym)))))
        mask |= {(x, y) for y in range(y0, y0 + runs[x])}
    return punch_to(frozenset(mask), target, rng, keep_components=True, sym=sym)


def terrace_shape(target, rng, sym=True):
    """Columns standing on the floor (or hanging from the top row) at different heights: stairs
    when sorted, a skyline when not; a symmetric terrace is a hill or a valley."""
    runs = _runs_for(target, rng, 3, H)
    order = rng.random()
    if order < 0.35:
        runs.sort(reverse=rng.random() < 0.5)
    if sym:
        half = sorted(runs[:4], reverse=rng.random() < 0.5)
        runs = half + half[:3][::-1]
    hanging = rng.random() < 0.3
    mask = set()
    for x, run in enumerate(runs):
        ys = range(H - run, H) if hanging else range(run)
        mask |= {(x, y) for y in ys}
    return punch_to(frozenset(mask), target, rng, keep_components=True, sym=sym)


def blocks_shape(target, rng, sym=True):
    """Two or three separate blocks placed off centre."""
    for _ in range(80):
        count = rng.choice((2, 2, 3))
        mask, total = set(), 0
        for _ in range(count):
            w, h = rng.randint(3, 5), rng.randint(2, 5)
            x0, y0 = rng.randint(0, W - w), rng.randint(0, H - h)
            block = {(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)}
            halo = {q for p in block for q in side_neighbours(p)}
            if halo & mask:
                break
            mask |= block
            total += 1
        if total != count:
            continue
        if sym:
            mask |= {mirror(p) for p in mask}
        mask = frozenset(mask)
        if components(mask) >= 2 and shape_ok(mask) and len(mask) >= target - 4:
            return punch_to(mask, target, rng, keep_components=True, sym=sym)
    return islands_shape(target, rng, sym)


def sticks_shape(target, rng, sym=True):
    """Separate sticks: upright ones one or two cells wide and three or more high, lying ones two
    high and three or more long, none touching another."""
    def size():
        if rng.random() < 0.6:
            return rng.choice((1, 1, 2)), rng.randint(3, H)
        return rng.randint(3, W), 2

    mask = separate_sticks(target, rng, sym, size)
    return mask if mask is not None else lattice_shape(target, rng, sym)


def separate_sticks(target, rng, sym, size):
    """Sticks of the sizes size() draws, none touching another; None when no try makes a board."""
    for _ in range(80):
        mask = set()
        for _ in range(40):
            if len(mask) >= target:
                break
            w, h = size()
            x0, y0 = rng.randint(0, W - w), rng.randint(0, H - h)
            stick = {(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)}
            if sym:
                stick |= {mirror(p) for p in stick}
            halo = {q for p in stick for q in side_neighbours(p)} | stick
            if halo & mask:
                continue
            mask |= stick
        mask = frozenset(mask)
        if components(mask) >= 2 and shape_ok(mask) and len(mask) >= target - 4:
            return punch_to(mask, target, rng, keep_components=True, sym=sym)
    return None


SHAPE_BUILDERS = dict(rect=rect_shape, holes=holes_shape, islands=islands_shape, columns=columns_shape,
                      full=full_shape, lattice=lattice_shape, slant=slant_shape, terrace=terrace_shape,
                      blocks=blocks_shape, sticks=sticks_shape)


# ---- world 3's shapes: the narrow looks drawn with strokes three cells wide ---------------------
# Boards whose every part is one or two cells wide stop play with "no more moves" every few moves.
# These keep a look (pillars, a lattice, sticks, a diagonal) but give most of their cells a block at
# least three wide to swap in; what makes them slow is the narrow parts they keep (a pillar's top,
# a bar's end) and the layers and obstacles put on them.

# Column sets of wide pillars: runs of three cells side by side, with a narrow pillar in between.
WIDE_PILLARS = [(0, 1, 2, 4, 5, 6), (0, 1, 5, 6), (0, 1, 3, 5, 6), (1, 2, 4, 5), (0, 2, 3, 4, 6), (2, 3, 4),
                (0, 1, 2, 3, 4, 5, 6)]
WIDE_PILLARS_LOPSIDED = [(0, 1, 2, 4, 5), (0, 1, 2, 5, 6), (1, 2, 3, 5, 6), (0, 1, 2, 3, 5, 6), (0, 2, 3, 4),
                         (0, 1, 3, 4, 5)]


def _column_heights(pillars, low, rng, sym):
    tops = {x: rng.randint(low, H - 1) for x in pillars}
    if sym:
        tops = {x: tops.get(min(x, W - 1 - x), tops[x]) for x in pillars}
    return tops


def footed_shape(target, rng, sym=True):
    """Pillars of different heights standing on a floor of two to four full rows, or hanging from
    a ceiling of them: the floor always leaves a swap, the pillars' tops are slow to clear."""
    for _ in range(60):
        pillars = rng.choice(WIDE_PILLARS[:-1] if sym else WIDE_PILLARS[:-1] + WIDE_PILLARS_LOPSIDED)
        foot = rng.choice((2, 3, 3, 4))
        tops = _column_heights(pillars, foot + 2, rng, sym)
        mask = {(x, y) for x in range(W) for y in range(foot)}
        for x in pillars:
            mask |= {(x, y) for y in range(tops[x] + 1)}
        if rng.random() < 0.35:
            mask = {(x, H - 1 - y) for x, y in mask}
        board = _pillars_board(mask, target, rng, sym)
        if board is not None:
            return board
    return holes_shape(target, rng, sym)


def wide_lattice_shape(target, rng, sym=True):
    """Wide pillars joined by one or two cross bars two or three rows high."""
    for _ in range(60):
        pillars = rng.choice(WIDE_PILLARS[:-1] if sym else WIDE_PILLARS_LOPSIDED)
        bottom, top = rng.choice((0, 0, 1)), rng.choice((7, 8, 8))
        mask = {(x, y) for x in pillars for y in range(bottom, top + 1)}
        for _ in range(rng.choice((1, 1, 2))):
            high = rng.choice((2, 3))
            y0 = rng.randint(bottom, top + 1 - high)
            mask |= {(x, y) for x in range(W) for y in range(y0, y0 + high)}
        board = _pillars_board(mask, target, rng, sym)
        if board is not None:
            return board
    return footed_shape(target, rng, sym)


def wide_sticks_shape(target, rng, sym=True):
    """Separate sticks three cells thick: upright ones three wide, lying ones three high, none
    touching another, with a pillar of one or two cells now and then."""
    def size():
        roll = rng.random()
        if roll < 0.45:
            return 3, rng.randint(4, H)
        if roll < 0.85:
            return rng.randint(4, W), 3
        return rng.choice((1, 2)), rng.randint(3, 5)

    mask = separate_sticks(target, rng, sym, size)
    return mask if mask is not None else wide_lattice_shape(target, rng, sym)


def wide_slant_shape(target, rng, sym=True):
    """A solid diagonal band, every column a run of four to seven cells, each higher (or lower)
    than the one beside it; a symmetric one is a chevron."""
    share = max(4, min(H - 2, int(round(target / W))))
    runs = {x: max(4, min(H - 2, share + rng.choice((-1, 0, 0, 1)))) for x in range(W)}
    if sym:
        runs = {x: runs[min(x, W - 1 - x)] for x in range(W)}
    slope = rng.choice((0.5, 0.5, 0.75, 1.0)) * rng.choice((1, -1))
    steps = {x: (min(x, W - 1 - x) if sym else x) for x in range(W)}
    lows = {x: slope * steps[x] for x in range(W)}
    shift = min(lows.values())
    mask = set()
    for x in range(W):
        y0 = max(0, min(H - runs[x], int(round(lows[x] - shift))))
        mask |= {(x, y) for y in range(y0, y0 + runs[x])}
    return punch_to(frozenset(mask), target, rng, keep_components=True, sym=sym)


SHAPE_BUILDERS.update(footed=footed_shape, wide_lattice=wide_lattice_shape, wide_sticks=wide_sticks_shape,
                      wide_slant=wide_slant_shape)

# --------------------------------------------------------------------------------------------
# Features: layers, locks and ice. On a symmetric shape they go on mirror-image pairs of cells
# so the board stays symmetric; on a lopsided one cell by cell.
# --------------------------------------------------------------------------------------------

LAYER_PATTERNS = ("scatter", "core", "bottom", "top", "frame", "rows")


def orbits_of(mask):
    seen, orbits = set(), []
    paired = is_symmetric(mask)
    for p in sorted(mask):
        if p in seen:
            continue
        orbit = tuple(sorted({p, mirror(p)})) if paired else (p,)
        seen.update(orbit)
        orbits.append(orbit)
    return orbits


def order_orbits(orbits, pattern, rng, mask):
    cx = sum(p[0] for p in mask) / len(mask)
    cy = sum(p[1] for p in mask) / len(mask)
    rows = set(rng.sample(range(H), 3))

    def border(p):
        return sum(1 for q in side_neighbours(p) if q in mask) + (4 - len(side_neighbours(p)))

    keys = {
        "scatter": lambda o: 0,
        "core": lambda o: abs(o[0][0] - cx) + abs(o[0][1] - cy),
        "bottom": lambda o: o[0][1],
        "top": lambda o: -o[0][1],
        "frame": lambda o: border(o[0]),
        "rows": lambda o: 0 if o[0][1] in rows else 1,
    }
    key = keys[pattern]
    return [o for _, _, o in sorted((key(o), rng.random(), o) for o in orbits)]


def take_orbits(ordered, count, used):
    """Takes orbits in order until `count` cells are covered, skipping used cells and preferring
    orbits that do not overshoot."""
    chosen, need = [], count
    rest = []
    for orbit in ordered:
        if need <= 0:
            break
        if any(p in used for p in orbit):
            continue
        if len(orbit) <= need:
            chosen.append(orbit)
            used.update(orbit)
            need -= len(orbit)
        else:
            rest.append(orbit)
    if need > 0 and rest:
        chosen.append(rest[0])
        used.update(rest[0])
    return chosen


def lock_candidates(mode, orbits, rng, mask):
    def cells_below(p):
        return sum(1 for y in range(p[1]) if (p[0], y) in mask)

    if mode == "low":
        pool = [o for o in orbits if cells_below(o[0]) <= 1]
    elif mode == "cap":
        pool = [o for o in orbits if o[0][1] >= 3 and cells_below(o[0]) >= 2]
    else:
        pool = list(orbits)
    rng.shuffle(pool)
    if mode == "cap":
        pool.sort(key=lambda o: -cells_below(o[0]))
    return pool


def band_of(index):
    world, number = index // LEVELS_PER_WORLD + 1, index % LEVELS_PER_WORLD + 1
    for band in BANDS:
        if band["world"] == world and band["first"] <= number <= band["last"]:
            full = dict(BAND_DEFAULTS)
            full.update(band)
            return full
    raise SystemExit("levelgen: no band covers world %d level %d" % (world, number))


def knobs_for(index, rng):
    """The band's knob values interpolated for this level, with a little random spread."""
    band = band_of(index)
    number = index % LEVELS_PER_WORLD + 1
    span = max(1, band["last"] - band["first"])
    progress = (number - band["first"]) / span
    if is_wide(index):
        band = dict(band)
        band.update(band["wide"])
    knobs = dict(band)
    if role_of(index) == "plain" and number % 10 in band["open_digits"]:
        knobs.update(band["open"])
    for key in ("cells", "two", "three", "locks", "ice5", "ice6", "max_layers"):
        a, b = knobs[key]
        value = a + (b - a) * progress
        if key != "max_layers":
            value *= 1 + rng.uniform(-JITTER, JITTER)
        knobs[key] = value
    if knobs["seconds"] is not None:
        a, b = knobs["seconds"]
        knobs["seconds"] = a + (b - a) * progress
    knobs["cells"] = max(18, min(W * H, int(round(knobs["cells"]))))
    knobs["max_layers"] = int(round(knobs["max_layers"]))
    role = role_of(index)
    if role == "hard":
        hard = HARD_KNOBS.get(band["world"], {})
        if "seconds" in hard:
            a, b = hard["seconds"]
            knobs["seconds"] = a + (b - a) * (number - 1) / (LEVELS_PER_WORLD - 1)
        elif knobs["seconds"] is not None:
            knobs["seconds"] += hard.get("more_seconds", 0)
        for key in ("shapes", "move_share", "stuck", "stuck_fills"):
            if key in hard:
                knobs[key] = hard[key]
        knobs["cells"] = min(W * H, knobs["cells"] + hard.get("more_cells", 0))
        for key in ("two", "three"):
            knobs[key] = min(1.0, knobs[key] + hard.get("more_" + key, 0.0))
        knobs["max_layers"] += hard.get("more_layers", 0)
    elif role == "easy":
        lo, hi = EASY_KNOBS["cells"]
        knobs.update(shapes=EASY_KNOBS["shapes"], cells=rng.randint(lo, hi), seconds=None, asym=1.0)
    elif role == "design":
        knobs["seconds"] = None
    if knobs["seconds"] is not None:
        knobs["seconds"] += RETUNE.get(level_name(index), 0)
    return knobs


def is_wide(index):
    """True for an ordinary level that its band's `wide` knobs draw as a wide board."""
    band = band_of(index)
    number = index % LEVELS_PER_WORLD + 1
    return band["wide"] is not None and role_of(index) == "plain" and number % 10 in band["wide"]["digits"]


def role_of(index):
    """"hard" (every SAWTOOTH_EVERY-th level), "easy" (the level after it), "design" (a design
    slot with a design) or "plain"."""
    number = index % LEVELS_PER_WORLD + 1
    if number % SAWTOOTH_EVERY == 0:
        return "hard"
    if number % SAWTOOTH_EVERY == 1 and number > SAWTOOTH_EVERY:
        return "easy"
    if design_slot(index) is not None:
        return "design"
    return "plain"


def design_slot(index):
    """The design the band puts on this level, or None."""
    band = band_of(index)
    world, number = index // LEVELS_PER_WORLD + 1, index % LEVELS_PER_WORLD + 1
    digits = [d for d in DESIGN_SLOTS.get(world, ()) if d not in (0, 1)]  # 0 and 1 belong to the sawtooth
    slots = [n for n in range(band["first"], band["last"] + 1) if n % 10 in digits]
    if number in slots and slots.index(number) < len(band["designs"]):
        return band["designs"][slots.index(number)]
    return None


def design_plan():
    """{level index: (design, drawn mirrored)}: a lopsided design met again is drawn mirrored."""
    plan, uses = {}, {}
    for index in range(LEVEL_COUNT):
        name = design_slot(index)
        if name is not None:
            if name not in DESIGNS:
                raise SystemExit("levelgen: level %s names the unknown design %r" % (level_name(index), name))
            seen = uses.get(name, 0)
            uses[name] = seen + 1
            plan[index] = (name, seen % 2 == 1 and not is_symmetric(design_mask(DESIGNS[name])))
    return plan


def reserved_designs():
    """The shapes of every design level: the other levels keep their distance from them."""
    return {design_shape(*d) for d in design_plan().values()}


def shape_bits(mask):
    return sum(1 << (x * H + y) for x, y in mask)


def near_any(mask, others):
    """True when the shape lies within MIN_SHAPE_DISTANCE cells of one of `others`, a list of
    (shape bits, full) (two full boards may lie closer)."""
    bits, full = shape_bits(mask), len(mask) >= FULL_CELLS
    return any(bin(bits ^ o).count("1") < MIN_SHAPE_DISTANCE and not (full and o_full) for o, o_full in others)


def design_shape(name, flipped):
    mask = design_mask(DESIGNS[name])
    return mirrored(mask) if flipped else mask


def place_features(mask, knobs, rng):
    layers = {p: 1 for p in mask}
    units = {}
    orbits = orbits_of(mask)
    used = set()

    order = order_orbits(orbits, rng.choice(LAYER_PATTERNS), rng, mask)
    for orbit in take_orbits(order, int(round(knobs["three"] * len(mask))), used):
        for p in orbit:
            layers[p] = 3
    for orbit in take_orbits(order, int(round(knobs["two"] * len(mask))), used):
        for p in orbit:
            layers[p] = 2

    taken = set()
    lock_count = int(round(knobs["locks"]))
    if lock_count:
        pool = lock_candidates(rng.choice(knobs["lock_modes"]), orbits, rng, mask)
        for orbit in take_orbits(pool, lock_count, taken):
            t = rng.choice(knobs["lock_t"])
            for p in orbit:
                layers[p], units[p] = t, 4
    for unit, key in ((5, "ice5"), (6, "ice6")):
        count = int(round(knobs[key]))
        if count:
            order = order_orbits(orbits, rng.choice(("scatter", "rows", "bottom", "core", "top")), rng, mask)
            for orbit in take_orbits(order, count, taken):
                t = rng.choice(knobs["ice_t"])
                for p in orbit:
                    layers[p], units[p] = t, unit

    cap_layers(layers, units, orbits, knobs["max_layers"], rng)
    codes = empty_board()
    for p in mask:
        codes[p[0]][p[1]] = layers[p] * 10 + units[p] if p in units else layers[p]
    drop_stuck_obstacles(codes)
    return codes


def drop_stuck_obstacles(codes):
    """Takes away the obstacles that could never be broken (on narrow shapes many would be);
    their cells keep their layers. The rules are mirror-symmetric, so the board stays so too."""
    while True:
        stuck = set(stuck_obstacles(codes)) | set(locks_without_free_side(codes))
        if not stuck:
            return
        for x, y in stuck:
            codes[x][y] = layers_of(codes[x][y])


def cap_layers(layers, units, orbits, cap, rng):
    """Wears layers off (plain cells first, thickest first) until the total fits the cap."""
    while sum(layers.values()) > cap:
        plain = [o for o in orbits if o[0] not in units and layers[o[0]] > 1]
        covered = [o for o in orbits if o[0] in units and layers[o[0]] > 1]
        pool = plain or covered
        if not pool:
            return
        top = max(layers[o[0]] for o in pool)
        orbit = rng.choice([o for o in pool if layers[o[0]] == top])
        for p in orbit:
            layers[p] -= 1


# --------------------------------------------------------------------------------------------
# Levels
# --------------------------------------------------------------------------------------------


def move_seed_of(index):
    return MOVE_CHECK_SEED * 1000 + index


def generate_level(index, made):
    """Tries seeded boards for the level and keeps the first that passes every validation and,
    where the level asks for a play time, lies within SECONDS_TOLERANCE of it; when none does,
    the valid board closest to the wanted time. `made` maps the names of the levels made so far
    to their shapes: a level takes a shape no other level has, except the second level of a pair
    in SHAPE_PAIRS, which takes its partner's."""
    name = level_name(index)
    taken = set(made.values())
    others = [(shape_bits(m), len(m) >= FULL_CELLS) for m in set(made.values()) | reserved_designs()]
    fixed, family = None, None
    partner = {b: a for a, b in SHAPE_PAIRS}.get(name)
    design = design_plan().get(index)
    if partner is not None:
        if partner not in made:
            raise SystemExit("levelgen: pair %s/%s: the first level of a pair must come first" % (partner, name))
        fixed, family = made[partner], "pair of %s" % partner
    if design is not None:
        if fixed is not None and fixed != design_shape(*design):
            raise SystemExit("levelgen: level %s is a design and a pair of another shape" % name)
        fixed, family = design_shape(*design), design[0]
        if fixed in taken and partner is None:
            raise SystemExit("levelgen: design %s of level %s was already used as drawn; name the pair in "
                             "SHAPE_PAIRS" % (design[0], name))
    closest, fallback = None, None
    for attempt in range(MAX_ATTEMPTS):
        rng = random.Random(SEED * 1000000 + index * 1000 + attempt + RESEED.get(name, 0) * 1000000000)
        knobs = knobs_for(index, rng)
        if fixed is not None:
            mask = fixed
        else:
            family = rng.choice(knobs["shapes"])
            sym = rng.random() >= knobs["asym"]
            mask = SHAPE_BUILDERS[family](knobs["cells"], rng, sym)
            if mask in taken:
                mask = vary(mask, rng, sym)
            if mask is None or mask in taken or not shape_ok(mask) or abs(len(mask) - knobs["cells"]) > 6:
                continue
            if near_any(mask, others):
                continue
            if role_of(index) == "easy" and len(mask) < FULL_CELLS:
                continue
        codes = place_features(mask, knobs, rng)
        seconds = estimate_seconds(codes)
        miss = abs(seconds - knobs["seconds"]) if knobs["seconds"] is not None else 0.0
        if closest is not None and miss >= closest[0]:
            continue
        limit = knobs["stuck"] if knobs["stuck"] is not None else MAX_STUCK_SHARE
        if role_of(index) == "design":
            # a design is drawn as it is; only its obstacles could give way
            limit = knobs["design_stuck"] if knobs["design_stuck"] is not None else 1.0
        fills = knobs["stuck_fills"] or WORLD_STUCK_FILLS.get(index // LEVELS_PER_WORLD + 1, STUCK_FILLS)
        flows = limit >= 1.0 or stuck_share(codes, move_seed_of(index), fills=fills, limit=limit) <= limit + 1e-9
        if not flows and fallback is not None:
            continue
        problems, figures = validate(codes, move_seed_of(index))
        if problems or figures["move_share"] < (knobs["move_share"] or MIN_MOVE_SHARE_TO_ACCEPT):
            continue
        figures.update(family=family, attempt=attempt, seconds=seconds, role=role_of(index),
                       wanted=knobs["seconds"], symmetric=is_symmetric(mask), fills=fills)
        if not flows:
            # kept only when no board of the series leaves room enough to swap
            fallback = (miss, codes, figures)
            continue
        closest = (miss, codes, figures)
        if miss <= SECONDS_TOLERANCE:
            break
    closest = closest or fallback
    if closest is None:
        raise SystemExit("levelgen: no valid board for level %s after %d attempts; loosen the knobs of its band"
                         % (name, MAX_ATTEMPTS))
    made[name] = frozenset(cells_of(closest[1]))
    closest[2]["stuck_share"] = stuck_share(closest[1], move_seed_of(index), fills=closest[2].pop("fills"))
    return closest[1], closest[2]


def classic_board():
    return [[1] * H for _ in range(W)]


def world_data_text():
    """The default progress document: level 1 unlocked, everything else locked, no stars, no score."""
    lines = [
        '<?xml version="1.0" encoding="utf-16"?>',
        '<WorldMap xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
        ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">',
        "  <Maps>",
    ]
    for index in range(LEVEL_COUNT):
        lines.append('    <Map Level="%d" Name="%s" Locked="%s" Stars="0" HightScore="0" />'
                     % (index + 1, level_name(index), "true" if index == 0 else "false"))
    lines += ["  </Maps>", "  <key>DATA</key>", "</WorldMap>"]
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------------------------
# Level features, for the documentation
# --------------------------------------------------------------------------------------------

FEATURES = [
    ("holes", "holes inside the board"),
    ("two", "two-layer cells"),
    ("three", "three-layer cells"),
    ("lock1", "locks 14"),
    ("lock23", "locks 24 / 34"),
    ("ice5", "ice 15 / 25 / 35"),
    ("ice6", "ice 16 / 26 / 36"),
    ("islands", "islands"),
    ("capped", "columns under locks (a lock with two or more cells below it)"),
    ("full", "all 63 positions are cells"),
]


def features_of(codes):
    cells = cells_of(codes)
    xs, ys = [p[0] for p in cells], [p[1] for p in cells]
    box = [(x, y) for x in range(min(xs), max(xs) + 1) for y in range(min(ys), max(ys) + 1)]

    def count(test):
        return sum(1 for x, y in cells if test(codes[x][y]))

    capped = sum(1 for x, y in cells
                 if is_lock(codes[x][y]) and sum(1 for b in range(y) if is_cell(codes[x][b])) >= 2)
    return dict(
        holes=sum(1 for x, y in box if not is_cell(codes[x][y])),
        two=count(lambda c: layers_of(c) == 2),
        three=count(lambda c: layers_of(c) == 3),
        lock1=count(lambda c: c == 14),
        lock23=count(lambda c: c in (24, 34)),
        ice5=count(lambda c: is_obstacle(c) and c % 10 == 5),
        ice6=count(lambda c: is_obstacle(c) and c % 10 == 6),
        islands=components(cells) - 1,
        capped=capped,
        full=1 if len(cells) == W * H else 0,
    )


def median_text(values):
    m = statistics.median(values)
    return ("%d" % m) if m == int(m) else ("%.1f" % m)


def curve_section(levels):
    """Markdown generated from the bands and the boards themselves."""
    out = [CURVE_BEGIN, "", "### Bands (from the knob table)", ""]
    out.append("| World | Levels | Theme | New | Shapes | Cells | 2 / 3 layers (% of cells) | Locks | Ice (5 / 6) "
               "| Layer cap | Wanted seconds |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for b in BANDS:
        band = dict(BAND_DEFAULTS)
        band.update(b)
        out.append("| %d | %s-%s | %s | %s | %s | %d-%d | %d-%d / %d-%d | %d-%d | %d-%d / %d-%d | %d-%d | %s |" % (
            band["world"], level_name((band["world"] - 1) * LEVELS_PER_WORLD + band["first"] - 1),
            level_name((band["world"] - 1) * LEVELS_PER_WORLD + band["last"] - 1), band["theme"],
            band["new"] or "-", shapes_text(band["shapes"]), band["cells"][0], band["cells"][1],
            round(100 * band["two"][0]), round(100 * band["two"][1]), round(100 * band["three"][0]),
            round(100 * band["three"][1]), band["locks"][0],
            band["locks"][1], band["ice5"][0], band["ice5"][1], band["ice6"][0], band["ice6"][1],
            band["max_layers"][0], band["max_layers"][1],
            "%d-%d" % band["seconds"] if band["seconds"] is not None else "-"))
    out += ["", "### First appearance of each feature (level name; number of levels that have it)", ""]
    out.append("| Feature | World 1 | World 2 | World 3 |")
    out.append("|---|---|---|---|")
    for key, label in FEATURES:
        row = [label]
        for world in range(WORLDS):
            with_it = [lv for lv in levels[world * LEVELS_PER_WORLD:(world + 1) * LEVELS_PER_WORLD]
                       if lv["features"][key] > 0]
            row.append("%s (%d)" % (with_it[0]["name"], len(with_it)) if with_it else "-")
        out.append("| " + " | ".join(row) + " |")
    out += ["", "### Summary per world", ""]
    out.append("| World | Cells min / median / max | Layer total min / median / max | 2-layer cells | "
               "3-layer cells | Locks | Ice 5 | Ice 6 | Move found in fills (min / median) | "
               "Settled fills without a move (median / max) | Estimated seconds (median) |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for world in range(WORLDS):
        chunk = levels[world * LEVELS_PER_WORLD:(world + 1) * LEVELS_PER_WORLD]
        out.append(world_summary_row("%d" % (world + 1), chunk))
    out += ["", "### Shapes per world", ""]
    out.append("| World | Distinct cell shapes | Not mirror-symmetric | Full or nearly full (%d+ cells) | "
               "Named designs | Families of the other boards |" % FULL_CELLS)
    out.append("|---|---|---|---|---|---|")
    for world in range(WORLDS):
        chunk = levels[world * LEVELS_PER_WORLD:(world + 1) * LEVELS_PER_WORLD]
        families = {}
        for lv in chunk:
            if lv["role"] != "design" and not lv["family"].startswith("pair"):
                families[lv["family"]] = families.get(lv["family"], 0) + 1
        out.append("| %d | %d | %d | %d | %d | %s |" % (
            world + 1, len({lv["shape"] for lv in chunk}), sum(1 for lv in chunk if not lv["symmetric"]),
            sum(1 for lv in chunk if lv["cells"] >= FULL_CELLS), sum(1 for lv in chunk if lv["role"] == "design"),
            ", ".join("%s %d" % (f, n) for f, n in sorted(families.items(), key=lambda kv: (-kv[1], kv[0])))))
    out += ["", "### Named designs (level; a second level draws a lopsided design mirrored)", ""]
    uses = {}
    for index, (design, flipped) in sorted(design_plan().items()):
        uses.setdefault(design, []).append(level_name(index) + (" mirrored" if flipped else ""))
    out.append(", ".join("%s %s" % (d, " and ".join(v)) for d, v in sorted(uses.items())) + ".")
    out.append("")
    out.append("Shape pairs (levels that share a cell shape on purpose): %s." % (
        ", ".join("%s and %s" % p for p in SHAPE_PAIRS) or "none"))
    out += ["", "### Curve in groups of 11 levels", ""]
    out.append("| Levels | Cells min / median / max | Layer total min / median / max | Locks | Ice | "
               "Move found in fills (min) | Estimated seconds min / median / max |")
    out.append("|---|---|---|---|---|---|---|")
    for start in range(0, LEVEL_COUNT, 11):
        chunk = levels[start:start + 11]
        cells = [lv["cells"] for lv in chunk]
        totals = [lv["layers"] for lv in chunk]
        locks = sum(lv["features"]["lock1"] + lv["features"]["lock23"] for lv in chunk)
        ice = sum(lv["features"]["ice5"] + lv["features"]["ice6"] for lv in chunk)
        seconds = [round(lv["seconds"]) for lv in chunk]
        out.append("| %s-%s | %d / %s / %d | %d / %s / %d | %d | %d | %d%% | %d / %s / %d |" % (
            chunk[0]["name"], chunk[-1]["name"], min(cells), median_text(cells), max(cells), min(totals),
            median_text(totals), max(totals), locks, ice, round(100 * min(lv["move_share"] for lv in chunk)),
            min(seconds), median_text(seconds), max(seconds)))
    out += ["", CURVE_END]
    return "\n".join(out)


def shapes_text(shapes):
    """Board families with their weight, in the order of first mention."""
    names = sorted(set(shapes), key=shapes.index)
    return ", ".join(n if shapes.count(n) == 1 else "%s x%d" % (n, shapes.count(n)) for n in names)


def world_summary_row(label, chunk):
    cells = [lv["cells"] for lv in chunk]
    totals = [lv["layers"] for lv in chunk]
    shares = [lv["move_share"] for lv in chunk]

    def total(key):
        return sum(lv["features"][key] for lv in chunk)

    stuck = [100 * lv["stuck_share"] for lv in chunk]
    return "| %s | %d / %s / %d | %d / %s / %d | %d | %d | %d | %d | %d | %d%% / %d%% | %s%% / %d%% | %s |" % (
        label, min(cells), median_text(cells), max(cells), min(totals), median_text(totals), max(totals),
        total("two"), total("three"), total("lock1") + total("lock23"), total("ice5"), total("ice6"),
        round(100 * min(shares)), round(100 * statistics.median(shares)), median_text(stuck), max(stuck),
        median_text([round(lv["seconds"]) for lv in chunk]))


# --------------------------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------------------------


def generate_all():
    """Returns (files, levels): relative path -> text for every map and the progress document,
    and one figure record per level."""
    files, levels, made = {}, [], {}
    for index in range(LEVEL_COUNT):
        codes, figures = generate_level(index, made)
        name = level_name(index)
        files[os.path.join(MAPS_DIR, name + ".txt")] = format_map(codes)
        figures.update(name=name, features=features_of(codes), shape=shape_of(codes))
        levels.append(figures)
    files[os.path.join(MAPS_DIR, "classic.txt")] = format_map(classic_board())
    files[WORLD_DATA] = world_data_text()
    return files, levels


def replace_curve(doc_text, section):
    begin, end = doc_text.find(CURVE_BEGIN), doc_text.find(CURVE_END)
    if begin < 0 or end < begin:
        raise SystemExit("levelgen: %s lacks the curve markers:\n  %s\n  %s"
                         % (LEVELS_DOC, CURVE_BEGIN, CURVE_END))
    return doc_text[:begin] + section + doc_text[end + len(CURVE_END):]


def read_text(path):
    with open(path, "r", encoding="utf-8", newline="") as f:
        return f.read()


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


# --------------------------------------------------------------------------------------------
# Variety of the whole set, the measured curve and the contact sheets
# --------------------------------------------------------------------------------------------


def shape_of(codes):
    return frozenset(cells_of(codes))


def variety_problems(boards):
    """What the whole set must keep true, on the boards in level order: no two alike, a shape of
    their own except the pairs of SHAPE_PAIRS (never two levels in a row), enough lopsided and
    full boards, and the named designs drawn where the bands put them."""
    problems = []
    names = [level_name(i) for i in range(len(boards))]
    if len(SHAPE_PAIRS) > MAX_SHAPE_PAIRS:
        problems.append("%d shape pairs named, at most %d" % (len(SHAPE_PAIRS), MAX_SHAPE_PAIRS))
    problems += sharing_problems(names, boards, SHAPE_PAIRS)
    problems += nearness_problems(names, boards, SHAPE_PAIRS)
    for world in range(WORLDS):
        chunk = boards[world * LEVELS_PER_WORLD:(world + 1) * LEVELS_PER_WORLD]
        lopsided_count = sum(1 for codes in chunk if not is_symmetric(shape_of(codes)))
        share = MIN_ASYMMETRIC_SHARE.get(world + 1, 0.0)
        if lopsided_count < share * len(chunk) - 1e-9:
            problems.append("world %d: %d boards are not mirror-symmetric, at least %d wanted"
                            % (world + 1, lopsided_count, -(-share * len(chunk) // 1)))
        full = sum(1 for codes in chunk if len(cells_of(codes)) >= FULL_CELLS)
        if full < MIN_FULL_BOARDS:
            problems.append("world %d: %d full or nearly full boards (%d cells or more), at least %d wanted"
                            % (world + 1, full, FULL_CELLS, MIN_FULL_BOARDS))
    uses = {}
    for index, (design, flipped) in sorted(design_plan().items()):
        if index >= len(boards):
            continue
        uses[design] = uses.get(design, 0) + 1
        if shape_of(boards[index]) != design_shape(design, flipped):
            problems.append("level %s should be the design %s%s" % (names[index], design,
                                                                    " (mirrored)" if flipped else ""))
    for design, count in sorted(uses.items()):
        if count > MAX_DESIGN_USES:
            problems.append("design %s is used by %d levels, at most %d" % (design, count, MAX_DESIGN_USES))
    if len(uses) < MIN_DESIGNS:
        problems.append("%d named designs in use, at least %d wanted" % (len(uses), MIN_DESIGNS))
    return problems


def wide_problems(boards):
    """The wide levels are there to leave room to swap: each must offer a move in as many of its
    world's settled fills as its `wide` knobs ask (the generator keeps another board only when
    none of its series does)."""
    problems = []
    for index, codes in enumerate(boards):
        if not is_wide(index):
            continue
        world = index // LEVELS_PER_WORLD + 1
        limit = band_of(index)["wide"]["stuck"]
        fills = WORLD_STUCK_FILLS.get(world, STUCK_FILLS)
        share = stuck_share(codes, move_seed_of(index), fills=fills, limit=limit)
        if share > limit + 1e-9:
            problems.append("level %s is a wide board but %d of %d settled fills (or more) offer no move, at "
                            "most %d allowed" % (level_name(index), round(share * fills), fills, round(limit * fills)))
    return problems


def sharing_problems(names, boards, shape_pairs):
    """Boards alike, shapes shared outside the named pairs, one shape twice in a row."""
    problems = []
    pairs = {frozenset(p) for p in shape_pairs}
    by_board, by_shape = {}, {}
    for name, codes in zip(names, boards):
        by_board.setdefault(format_map(codes), []).append(name)
        by_shape.setdefault(shape_of(codes), []).append(name)
    for group in by_board.values():
        if len(group) > 1:
            problems.append("levels %s have the same board" % ", ".join(group))
    for group in by_shape.values():
        if len(group) > 1 and not (len(group) == 2 and frozenset(group) in pairs):
            problems.append("levels %s share a cell shape and are no pair of SHAPE_PAIRS" % ", ".join(group))
    for a, b in shape_pairs:
        if a not in names or b not in names or shape_of(boards[names.index(a)]) != shape_of(boards[names.index(b)]):
            problems.append("shape pair %s/%s: the two levels do not share a shape" % (a, b))
    for i in range(1, len(boards)):
        if shape_of(boards[i]) == shape_of(boards[i - 1]):
            problems.append("levels %s and %s in a row have the same shape" % (names[i - 1], names[i]))
    return problems


def nearness_problems(names, boards, shape_pairs):
    """Shapes that differ by fewer than MIN_SHAPE_DISTANCE cells (one hole more or less is no other
    board to a player), but for two full boards and the named pairs."""
    pairs = {frozenset(p) for p in shape_pairs}
    shapes = [shape_of(codes) for codes in boards]
    bits = [shape_bits(m) for m in shapes]
    problems = []
    for i in range(len(boards)):
        for j in range(i + 1, len(boards)):
            if frozenset((names[i], names[j])) in pairs or shapes[i] == shapes[j]:
                continue  # the same shape is reported (or allowed) by sharing_problems
            if min(len(shapes[i]), len(shapes[j])) >= FULL_CELLS:
                continue
            apart = bin(bits[i] ^ bits[j]).count("1")
            if apart < MIN_SHAPE_DISTANCE:
                problems.append("levels %s and %s differ by only %d cells (at least %d wanted)"
                                % (names[i], names[j], apart, MIN_SHAPE_DISTANCE))
    return problems


def boards_fingerprint(map_texts):
    """A short digest of the 297 level boards in order, written beside the measured table so the
    check can tell a table measured on other boards."""
    digest = hashlib.sha256()
    for text in map_texts:
        digest.update(text.encode("utf-8"))
    return digest.hexdigest()[:16]


# The generator stamps its curve section with a digest of its own source and one of what it wrote,
# so the check can tell committed files that this generator wrote without writing them all again.
STAMP = re.compile(r"^Written by the generator `([0-9a-f]{16})`; the boards, the progress document and this "
                   r"section digest to `([0-9a-f]{16})`\.\n\n", re.M)
GENERATOR_SOURCES = ("levelgen.py", "sheet.py")


def generator_digest():
    """A digest of the generator's own source: another generator may write other files."""
    digest = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for name in GENERATOR_SOURCES:
        with open(os.path.join(here, name), "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()[:16]


def output_rels():
    """The files the generator writes besides the documentation, in a fixed order."""
    return [os.path.join(MAPS_DIR, level_name(i) + ".txt") for i in range(LEVEL_COUNT)] + \
        [os.path.join(MAPS_DIR, "classic.txt"), WORLD_DATA]


def outputs_digest(texts, section):
    """A digest of the written files (texts in output_rels order) and the curve section without
    its stamp."""
    digest = hashlib.sha256()
    for text in texts + [STAMP.sub("", section)]:
        digest.update(text.encode("utf-8"))
        digest.update(b"\0")
    return digest.hexdigest()[:16]


def stamped(section, files):
    """The curve section with the stamp line before its end marker."""
    line = "Written by the generator `%s`; the boards, the progress document and this section digest to `%s`.\n" % (
        generator_digest(), outputs_digest([files[rel] for rel in output_rels()], section))
    at = section.rfind(CURVE_END)
    return section[:at] + line + "\n" + section[at:]


def curve_of(doc_text):
    begin, end = doc_text.find(CURVE_BEGIN), doc_text.find(CURVE_END)
    return doc_text[begin:end + len(CURVE_END)] if 0 <= begin < end else None


def stamp_problems(root):
    """The committed files must be what this generator writes: its stamp in docs/levels.md names
    this very source and the committed files digest to what it wrote."""
    doc_path = os.path.join(root, LEVELS_DOC)
    section = curve_of(read_text(doc_path)) if os.path.isfile(doc_path) else None
    found = STAMP.search(section or "")
    if found is None:
        return ["%s has no stamped curve section (run the generator)" % LEVELS_DOC]
    if found.group(1) != generator_digest():
        return ["the committed files were written by another version of the generator (run the generator)"]
    texts = []
    for rel in output_rels():
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            return ["%s: missing (run the generator)" % rel]
        texts.append(read_text(path))
    if found.group(2) != outputs_digest(texts, section):
        return ["the maps, %s or the curve section of %s differ from what the generator wrote (run the "
                "generator)" % (WORLD_DATA, LEVELS_DOC)]
    maps = os.path.join(root, MAPS_DIR)
    wanted = {os.path.basename(rel) for rel in output_rels() if rel.startswith(MAPS_DIR)}
    return ["%s: not produced by the generator" % os.path.join(MAPS_DIR, extra)
            for extra in sorted(os.listdir(maps)) if extra not in wanted]


MEASURED_ROW = re.compile(r"^\| (\d{3}) \| (\d+)%", re.M)
# A row of the measured table: level, win rate, median score, time left and stars, wins with 1 / 2 / 3
# stars, notices per game, the most in one game, and the seconds they stopped play.
MEASURED_FULL_ROW = re.compile(r"^\| (\d{3}) \| (\d+)%(?: \([^)|]*\))? \| -?\d+ \| -?[\d.]+ \| \d+ \| "
                               r"(\d+) / (\d+) / (\d+) \| ([\d.]+) \| (\d+) \| [\d.]+ \|$", re.M)
FINGERPRINT = re.compile(r"Boards measured: `([0-9a-f]+)`")


def measured_rates(doc_text):
    """{level name: win rate} from the measured table of docs/levels.md."""
    return {name: int(rate) / 100 for name, rate in MEASURED_ROW.findall(doc_text)}


def measured_problems(doc_text, map_texts):
    """The measured table must be of these boards and every curve rule must hold in it."""
    import measure  # the rules live with the measuring tool

    found = FINGERPRINT.search(doc_text)
    if not found:
        return ["%s has no measured table (run tools/levelgen/measure.py)" % LEVELS_DOC]
    if found.group(1) != boards_fingerprint(map_texts):
        return ["the measured table of %s was measured on other boards (run tools/levelgen/measure.py)"
                % LEVELS_DOC]
    rows = {found[0]: found[1:] for found in MEASURED_FULL_ROW.findall(doc_text)}
    summaries = {}
    for i in range(LEVEL_COUNT):
        if level_name(i) in rows:
            rate, one, two, three, mean_notices, max_notices = rows[level_name(i)]
            summaries[i + 1] = dict(win_rate=int(rate) / 100, wins_by_stars=[int(one), int(two), int(three)],
                                    mean_notices=float(mean_notices), max_notices=int(max_notices))
    if len(summaries) != LEVEL_COUNT:
        return ["the measured table of %s lacks %d levels, or their stars and notices (run "
                "tools/levelgen/measure.py)" % (LEVELS_DOC, LEVEL_COUNT - len(summaries))]
    if not measure.all_enforced():
        flow_failing, flow_world = measure.flow_rules(summaries, only_unenforced=True)
        print("levelgen: note: where not enforced, the notice and star rules are missed by %d levels%s"
              % (len(flow_failing), "".join("; " + p for p in flow_world)))
    failing, world_problems = measure.check_rules(summaries)
    return ["measured: level %s %s" % (level_name(lv - 1), why) for lv, why in sorted(failing.items())] + \
        ["measured: " + p for p in world_problems]


def sheet_label(index, codes):
    design = design_plan().get(index)
    if design is not None:
        return design[0].replace("letter_", "letter ")
    cells = cells_of(codes)
    parts = components(cells)
    return "%d cells%s" % (len(cells), " %d parts" % parts if parts > 1 else "")


def sheet_files(map_texts, rates):
    """{path: PNG bytes}: one contact sheet per world."""
    import sheet

    out = {}
    for world in range(WORLDS):
        levels = []
        for index in range(world * LEVELS_PER_WORLD, (world + 1) * LEVELS_PER_WORLD):
            codes, _ = parse_map(map_texts[index])
            name = level_name(index)
            levels.append(dict(codes=codes, name=name, label=sheet_label(index, codes), role=role_of(index),
                               rate=rates.get(name)))
        out[SHEETS[world]] = sheet.world_sheet(world + 1, levels)
    return out


def write_sheets(root, map_texts, doc_text):
    for rel, data in sheet_files(map_texts, measured_rates(doc_text)).items():
        with open(os.path.join(root, rel), "wb") as f:
            f.write(data)


def compare_sheets(expected, root):
    import sheet

    problems = []
    for rel, data in sorted(expected.items()):
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            problems.append("%s: missing (run the generator)" % rel)
            continue
        with open(path, "rb") as f:
            if sheet.png_pixels(f.read()) != sheet.png_pixels(data):
                problems.append("%s: differs from the drawn sheet (run the generator)" % rel)
    return problems


def level_map_texts(files):
    return [files[os.path.join(MAPS_DIR, level_name(i) + ".txt")] for i in range(LEVEL_COUNT)]


def write_outputs(root, files, section, doc_template):
    maps = os.path.join(root, MAPS_DIR)
    if os.path.isdir(maps):
        wanted = {os.path.basename(p) for p in files if p.startswith(MAPS_DIR)}
        for stale in sorted(os.listdir(maps)):
            if stale.endswith(".txt") and stale not in wanted:
                os.remove(os.path.join(maps, stale))
    for rel, text in files.items():
        write_text(os.path.join(root, rel), text)
    doc = replace_curve(doc_template, stamped(section, files))
    write_text(os.path.join(root, LEVELS_DOC), doc)
    write_sheets(root, level_map_texts(files), doc)


def validate_committed(root):
    """Validates every committed board file on its own; returns a list of problem lines."""
    problems = []
    names = [level_name(i) for i in range(LEVEL_COUNT)]
    for index, name in enumerate(names + ["classic"]):
        rel = os.path.join(MAPS_DIR, name + ".txt")
        if not os.path.isfile(os.path.join(root, rel)):
            problems.append("%s: missing" % rel)
            continue
        codes, text_problems = parse_map(read_text(os.path.join(root, rel)))
        colours = CLASSIC_COLOURS if name == "classic" else LEVEL_COLOURS
        board_problems, _ = validate(codes, move_seed_of(index), colours)
        problems += ["%s: %s" % (rel, p) for p in text_problems + board_problems]
    problems += ["%s: %s" % (WORLD_DATA, p) for p in check_world_data(read_text(os.path.join(root, WORLD_DATA)))]
    return problems


def check_world_data(text):
    problems = []
    if not text.startswith('<?xml version="1.0" encoding="utf-16"?>\n'):
        problems.append("declaration must read <?xml version=\"1.0\" encoding=\"utf-16\"?>")
    body = text.split("?>", 1)[-1]
    try:
        root = ElementTree.fromstring(body)
    except ElementTree.ParseError as error:
        return problems + ["not well-formed XML: %s" % error]
    records = root.findall("./Maps/Map")
    if root.tag != "WorldMap" or len(records) != LEVEL_COUNT:
        problems.append("expected WorldMap/Maps with %d Map records, found %d" % (LEVEL_COUNT, len(records)))
    for index, record in enumerate(records):
        if list(record.attrib) != ["Level", "Name", "Locked", "Stars", "HightScore"]:
            problems.append("record %d: attributes out of order: %s" % (index, list(record.attrib)))
        if record.get("Level") != str(index + 1) or record.get("Name") != level_name(index):
            problems.append("record %d: Level/Name %s/%s" % (index, record.get("Level"), record.get("Name")))
    if records and records[0].get("Locked") != "true":
        problems.append("level 1 must be unlocked")
    return problems


def compare_trees(expected_root, actual_root, rels):
    problems = []
    for rel in rels:
        a, b = os.path.join(expected_root, rel), os.path.join(actual_root, rel)
        if not os.path.isfile(b):
            problems.append("%s: missing (run the generator)" % rel)
        elif read_text(a) != read_text(b):
            problems.append("%s: differs from the generated file (run the generator)" % rel)
    maps = os.path.join(actual_root, MAPS_DIR)
    if os.path.isdir(maps):
        wanted = {os.path.basename(r) for r in rels if r.startswith(MAPS_DIR)}
        for extra in sorted(os.listdir(maps)):
            if extra not in wanted:
                problems.append("%s: not produced by the generator" % os.path.join(MAPS_DIR, extra))
    return problems


def run_check(full=False):
    """Validates the committed files, every board, the whole set and the measured table. The
    stamp stands in for writing everything again; `full` also regenerates and compares."""
    problems = ["self-check: %s" % p for p in self_check()]
    doc_path = os.path.join(REPO, LEVELS_DOC)
    doc = read_text(doc_path) if os.path.isfile(doc_path) else ""
    if full:
        files, levels = generate_all()
        with tempfile.TemporaryDirectory() as tmp:
            try:
                write_outputs(tmp, files, curve_section(levels), doc)
            except SystemExit as error:
                problems.append(str(error))
            problems += compare_trees(tmp, REPO, sorted(files) + [LEVELS_DOC])
    problems += stamp_problems(REPO)
    problems += validate_committed(REPO)
    committed = [read_text(os.path.join(REPO, MAPS_DIR, level_name(i) + ".txt")) for i in range(LEVEL_COUNT)
                 if os.path.isfile(os.path.join(REPO, MAPS_DIR, level_name(i) + ".txt"))]
    if len(committed) == LEVEL_COUNT:
        problems += variety_problems([parse_map(text)[0] for text in committed])
        problems += wide_problems([parse_map(text)[0] for text in committed])
        problems += measured_problems(doc, committed)
        problems += compare_sheets(sheet_files(committed, measured_rates(doc)), REPO)
    print("levelgen: checked %d boards%s" % (len(committed), " and regenerated them" if full else ""))
    if problems:
        for p in problems:
            print("levelgen: FAIL " + p, file=sys.stderr)
        return 1
    print("levelgen: committed files match the generator and every board passes validation")
    return 0


def run_generate():
    problems = self_check()
    if problems:
        for p in problems:
            print("levelgen: self-check FAIL " + p, file=sys.stderr)
        return 1
    files, levels = generate_all()
    doc_path = os.path.join(REPO, LEVELS_DOC)
    if not os.path.isfile(doc_path):
        raise SystemExit("levelgen: %s is missing" % doc_path)
    write_outputs(REPO, files, curve_section(levels), read_text(doc_path))
    shares = [lv["move_share"] for lv in levels]
    print("levelgen: wrote %d maps, %s and the curve of %s; move found in %d%%..%d%% of fills" % (
        len(files) - 1, WORLD_DATA, LEVELS_DOC, round(100 * min(shares)), round(100 * max(shares))))
    return 0


# --------------------------------------------------------------------------------------------
# Self-check: the generator's own tests
# --------------------------------------------------------------------------------------------


def board_from_rows(rows):
    """Rows of codes, top row first (as in the map file)."""
    codes = empty_board()
    for k, row in enumerate(rows):
        for x, code in enumerate(row):
            codes[x][H - 1 - k] = code
    return codes


def snapshot_with(background, placed):
    """Move-finder snapshot filled from `background` (a pattern that offers no move by itself),
    overwritten by `placed` {(x, y): type}."""
    v = [[-1] * H for _ in range(W)]
    for x in range(W):
        for y in range(H):
            v[x][y] = background(x, y)
    for (x, y), t in placed.items():
        v[x][y] = t
    return v


def no_move_background(x, y):
    # five filler types (10..14) laid so that no two equal ones touch, even diagonally
    return 10 + ((x + 2 * y) % 5)


def self_check():
    problems = []

    def expect(condition, message):
        if not condition:
            problems.append(message)

    # names
    for index, name in ((0, "101"), (98, "199"), (99, "201"), (197, "299"), (198, "301"), (296, "399")):
        expect(level_name(index) == name,
               "level %d should be named %s, got %s" % (index + 1, name, level_name(index)))

    # every level lies in exactly one band
    for index in range(LEVEL_COUNT):
        world, number = index // LEVELS_PER_WORLD + 1, index % LEVELS_PER_WORLD + 1
        owners = [b for b in BANDS if b["world"] == world and b["first"] <= number <= b["last"]]
        expect(len(owners) == 1, "level %s lies in %d bands" % (level_name(index), len(owners)))

    # map text: top line is row 8, line feeds, one trailing line feed, round trip
    codes = empty_board()
    codes[0][8], codes[6][0], codes[3][4] = 34, 25, 2
    text = format_map(codes)
    expect(text.split("\n")[0].split("\t")[0] == "34", "first field of the first line must be (0, 8)")
    expect(text.endswith("25\n") and not text.endswith("\n\n") and text.count("\n") == H, "one line feed per line")
    back, bad = parse_map(text)
    expect(back == codes and not bad, "map text must read back unchanged")
    expect(parse_map(text.replace("\n", "\r\n"))[1], "carriage returns must be reported")
    expect(parse_map(text.replace("\t", " ", 1))[1], "a missing tab must be reported")

    # move finder on a background without moves
    bg = snapshot_with(no_move_background, {})
    expect(MoveFinder(bg).find() is None, "the filler background must have no move")
    v = snapshot_with(no_move_background, {(2, 4): 0, (3, 4): 0, (4, 5): 0, (4, 4): 1})
    expect(MoveFinder(v).find() == ((4, 4), (4, 5)), "pair + third above the gap: %s" % (MoveFinder(v).find(),))
    v = snapshot_with(no_move_background, {(2, 4): 0, (4, 4): 0, (3, 4): 1, (3, 5): 0})
    expect(MoveFinder(v).find() == ((3, 5), (3, 4)), "jump into the gap: %s" % (MoveFinder(v).find(),))
    v = snapshot_with(no_move_background, {(2, 3): 0, (4, 5): 0, (3, 4): 0})
    expect(MoveFinder(v).find() is None, "opposite diagonal partners give no move")
    v = snapshot_with(no_move_background, {(3, 4): 9})
    expect(MoveFinder(v).find() == ((3, 4), (4, 4)), "colour bomb swaps with its right neighbour")
    v = snapshot_with(no_move_background, {(2, 4): 0, (3, 4): 0, (4, 4): -1, (4, 5): 0})
    expect(MoveFinder(v).find() is None, "the gap cell must hold a movable jewel")
    v = snapshot_with(no_move_background, {(3, 1): 0, (3, 2): 0, (3, 4): 0})
    expect(MoveFinder(v).find() == ((3, 3), (3, 4)), "column pair + jewel beyond the gap")

    # the board fill stops at the topmost lock and hides obstacle jewels
    codes = board_from_mask(frozenset(positions()))
    codes[2][4], codes[5][6] = 14, 25
    snap = fill_like_board_build(codes, random.Random(1), 6)
    expect(all(snap[2][y] == -1 for y in range(5)) and snap[2][5] >= 0, "nothing below a lock at fill time")
    expect(snap[5][6] == -1 and snap[5][5] >= 0, "ice hides its jewel from the move finder only")

    # validations catch what they are meant to catch
    good = board_from_mask(rect_mask(5, 5, 2))
    expect(not validate(good, 1)[0], "a plain 5 x 5 board is valid: %s" % validate(good, 1)[0])
    bad = [col[:] for col in good]
    bad[3][4] = 13
    expect(any("codes outside" in p for p in validate(bad, 1)[0]), "code 13 must be refused")
    bad = [col[:] for col in good]
    bad[1][6] = bad[2][6] = bad[3][6] = bad[4][6] = bad[5][6] = 14
    bad[1][5] = bad[2][5] = bad[3][5] = bad[4][5] = bad[5][5] = 14
    expect(any("can never be broken" in p for p in validate(bad, 1)[0]), "a double lock row over a block is stuck")
    lonely = board_from_rows([[0] * 7] * 6 + [[0, 0, 0, 1, 0, 0, 0]] * 2 + [[0, 0, 14, 14, 14, 0, 0]])
    expect(any("lock at (2, 0) has no side" in p for p in validate(lonely, 1)[0]), "a lock among holes and locks")
    walled = board_from_mask(rect_mask(5, 5, 2))
    walled[2][6], walled[4][6], walled[3][5] = 14, 14, 14
    expect(not any("no side neighbour" in p for p in validate(walled, 1)[0]), "lock with a free side is fine")
    boxed = board_from_rows([[0, 0, 0, 1, 0, 0, 0]] * 3 + [[0, 0, 0, 0, 0, 0, 0]] * 6)
    boxed[3][8] = 14
    expect(any("(3, 8) can never be broken" in p for p in validate(boxed, 1)[0]),
           "a lock whose only neighbour lies under it can never be broken")
    stub = board_from_mask(rect_mask(5, 5, 2) | {(0, 8), (0, 7)})
    expect(any("(0, 8) lies on no line of three" in p for p in validate(stub, 1)[0]), "an unmatchable cell")
    single = board_from_mask(rect_mask(5, 5, 2) | {(0, 4)})
    expect(any("column 0 has a single cell" in p for p in validate(single, 1)[0]), "a single-cell column")
    three = board_from_rows([[0] * 7] * 8 + [[0, 0, 1, 1, 1, 0, 0]])
    expect(move_fills(three, 5) == 0, "three cells alone leave no jewel to swap in")
    iced = board_from_mask(rect_mask(5, 5, 2))
    for x, y in rect_mask(5, 5, 2):
        iced[x][y] = 15
    expect(any("too few plain" in p for p in validate(iced, 1)[0]), "an all-ice board is refused")
    expect(move_fills(board_from_rows([[1, 0, 1, 0, 1, 0, 1]] * 9), 5) > 0, "columns alone admit moves")

    # obstacles that could never be broken are taken away, their layers stay
    stuck = board_from_mask(rect_mask(5, 5, 2))
    for x in range(1, 6):
        stuck[x][6], stuck[x][5] = 24, 34
    drop_stuck_obstacles(stuck)
    expect(not stuck_obstacles(stuck) and not locks_without_free_side(stuck), "stuck obstacles must go")
    expect(layer_total(stuck) == 25 - 10 + 5 * 2 + 5 * 3, "dropping an obstacle keeps the cell's layers")
    kept = board_from_mask(rect_mask(5, 5, 2))
    kept[3][2], kept[1][6] = 14, 25
    drop_stuck_obstacles(kept)
    expect(kept[3][2] == 14 and kept[1][6] == 25, "obstacles that can be broken stay")

    # the play time estimate ranks narrow shapes above open ones
    pillars = board_from_rows([[3, 0, 3, 0, 3, 0, 3]] * 9)
    open_board = board_from_rows([[2] * 7] * 9)
    expect(estimate_seconds(pillars) > estimate_seconds(open_board) + 60,
           "pillars %.0f s must be far slower than a full board %.0f s"
           % (estimate_seconds(pillars), estimate_seconds(open_board)))
    for band in BANDS:
        if band.get("seconds") is not None:
            expect(len(band["seconds"]) == 2 and band["seconds"][0] <= band["seconds"][1],
                   "band %d/%d: seconds must be a (first, last) pair" % (band["world"], band["first"]))

    # lattices are symmetric and valid
    rng = random.Random(3)
    for target in (34, 40, 46):
        mask = lattice_shape(target, rng)
        expect(is_symmetric(mask) and shape_ok(mask), "lattice of %d cells must be symmetric and valid" % target)

    # designs are valid as drawn and mirrored, and distinct from one another
    for name in sorted(DESIGNS):
        rows = DESIGNS[name]
        expect(len(rows) == H and all(len(r) == W for r in rows), "design %s must be %d rows of %d" % (name, H, W))
        mask = design_mask(rows)
        expect(shape_ok(mask) and shape_ok(mirrored(mask)), "design %s must be valid as drawn" % name)
    drawn = [design_mask(DESIGNS[n]) for n in sorted(DESIGNS)]
    expect(len(set(drawn) | set(mirrored(m) for m in drawn if not is_symmetric(m))) ==
           len(drawn) + sum(1 for m in drawn if not is_symmetric(m)), "two designs have the same shape")

    # every builder gives valid shapes, and lopsided ones when asked
    rng = random.Random(5)
    for family, builder in sorted(SHAPE_BUILDERS.items()):
        lopsided_seen = False
        for target in (30, 40, 46):
            mask = builder(target, rng, True)
            expect(shape_ok(mask), "%s shape of %d cells must be valid" % (family, target))
            expect(family == "blocks" or is_symmetric(mask), "%s shape asked symmetric must be so" % family)
            mask = builder(target, rng, False)
            expect(shape_ok(mask), "lopsided %s shape of %d cells must be valid" % (family, target))
            lopsided_seen = lopsided_seen or not is_symmetric(mask)
        expect(lopsided_seen or family == "full", "%s never gives a lopsided shape" % family)
    expect(ISLAND_LAYOUTS and COLUMN_LAYOUTS, "island and column layouts must exist")

    # sharing of boards and shapes
    plain = board_from_mask(rect_mask(5, 5, 2))
    layered = [col[:] for col in plain]
    layered[3][4] = 2
    other = board_from_mask(rect_mask(5, 6, 2))
    cases = [
        (["a", "b", "c"], [plain, other, layered], (), ["a, c share a cell shape"]),
        (["a", "b", "c"], [plain, other, layered], (("a", "c"),), []),
        (["a", "b"], [plain, layered], (("a", "b"),), ["a and b in a row"]),
        (["a", "b", "c"], [plain, other, plain], (("a", "c"),), ["a, c have the same board"]),
        (["a", "b", "c"], [plain, other, layered], (("a", "b"),), ["pair a/b", "a, c share"]),
    ]
    for names, boards, pairs, wanted in cases:
        found = sharing_problems(names, boards, pairs)
        expect(all(any(w in p for p in found) for w in wanted) and (wanted or not found),
               "sharing of %s with pairs %s: %s" % (names, pairs, found))

    near = board_from_mask(rect_mask(5, 5, 2) - {(1, 2)})
    expect(any("differ by only 1 cells" in p for p in nearness_problems(["a", "b"], [plain, near], ())),
           "a shape one hole away from another must be reported")
    expect(not nearness_problems(["a", "b"], [plain, near], (("a", "b"),)), "a named pair may be near")
    expect(not nearness_problems(["a", "b"], [board_from_mask(frozenset(positions())),
                                              board_from_mask(frozenset(positions()) - {(0, 0)})], ()),
           "two full boards may differ by a hole")
    expect(not nearness_problems(["a", "b"], [plain, board_from_mask(rect_mask(5, 7, 1))], ()),
           "a 5 x 5 and a 5 x 7 board are far enough")
    designs = [design_shape(*d) for d in design_plan().values()]
    expect(all(bin(shape_bits(a) ^ shape_bits(b)).count("1") >= MIN_SHAPE_DISTANCE
               for i, a in enumerate(designs) for b in designs[i + 1:] if a != b), "two designs lie too close")

    # the measured rules, the sawtooth included (the rules live with measure.py)
    import measure

    def rates(change=None):
        out = {}
        for index in range(LEVEL_COUNT):
            world, role = index // LEVELS_PER_WORLD, role_of(index)
            rate = [1.0, 0.9, 0.8][world]
            if role == "hard":
                rate = [0.95, 0.7, 0.6][world]
            elif role == "easy" and role_of(index - 1) == "hard":
                rate = 1.0
            out[index + 1] = dict(win_rate=(change or {}).get(level_name(index), rate), wins_by_stars=[10, 8, 2],
                                  mean_notices=0.2, max_notices=2)
        return out

    for change, wanted in (({}, []), ({"120": 1.0}, ["120", "121"]), ({"331": 0.7}, ["331"]), ({"150": 0.85}, ["150"]),
                           ({"244": 0.45}, ["244"]), ({"390": 0.8}, ["390"])):
        failing, world_problems = measure.check_rules(rates(change))
        expect(sorted(level_name(lv - 1) for lv in failing) == wanted and not world_problems,
               "measured rules with %s: %s %s" % (change, failing, world_problems))
    flat = rates({level_name(i): 0.9 for i in range(LEVELS_PER_WORLD, 2 * LEVELS_PER_WORLD)
                  if role_of(i) not in ("hard", "easy")})
    for i in range(2 * LEVELS_PER_WORLD, LEVEL_COUNT):
        if role_of(i) not in ("hard", "easy"):
            flat[i + 1]["win_rate"] = 0.9
    expect(measure.check_rules(flat)[1], "a world as easy as the one before it must be reported")

    # the notices and stars of the measured table: (what changes, levels reported, world problems)
    def with_games(levels, **figures):
        out = rates()
        for index in levels:
            out[index + 1].update(figures)
        return out

    world2 = range(LEVELS_PER_WORLD, 2 * LEVELS_PER_WORLD)
    for summaries, wanted, world_wanted in (
            (with_games([5], mean_notices=2.0, max_notices=6), [], 0),
            (with_games([5], mean_notices=2.05), [level_name(5)], 0),
            (with_games([205], max_notices=7), [level_name(205)], 0),
            (with_games([105], wins_by_stars=[18, 0, 0]), [level_name(105)], 0),
            (with_games([105], wins_by_stars=[0, 0, 0], win_rate=0.5), [level_name(105)], 0),
            (with_games(range(50), mean_notices=0.55), [], 1),
            (with_games(range(49), mean_notices=0.55), [], 0),
            (with_games(world2, wins_by_stars=[14, 6, 0]), [], 1),
            (with_games(world2, wins_by_stars=[12, 6, 0]), [], 0)):
        failing, world_problems = measure.flow_rules(summaries)
        expect(sorted(level_name(lv - 1) for lv in failing) == wanted and len(world_problems) == world_wanted,
               "notice and star rules, wanted %s and %d world problems: %s %s"
               % (wanted, world_wanted, failing, world_problems))

    # a rule of notices and stars fails the check only in the worlds where it is enforced
    saved = dict(measure.FLOW_RULES_ENFORCED)
    try:
        missing = with_games([5, 205], mean_notices=2.5)
        for worlds, wanted in (((), []), ((1,), [level_name(5)]), ((1, 2, 3), [level_name(5), level_name(205)])):
            measure.FLOW_RULES_ENFORCED.update({rule: worlds for rule in measure.FLOW_RULES})
            failing, world_problems = measure.check_rules(missing)
            expect(sorted(level_name(lv - 1) for lv in failing) == wanted and not world_problems,
                   "notices enforced in worlds %s: %s %s" % (worlds, failing, world_problems))
        measure.FLOW_RULES_ENFORCED.update({rule: (2,) for rule in measure.FLOW_RULES})
        expect(len(measure.check_rules(with_games(world2, wins_by_stars=[14, 6, 0]))[1]) == 1,
               "a world's star share enforced there must fail the check")
    finally:
        measure.FLOW_RULES_ENFORCED.clear()
        measure.FLOW_RULES_ENFORCED.update(saved)

    # the stamp tells the generator's own files from any change to them
    with tempfile.TemporaryDirectory() as tmp:
        files = {rel: "%s\n" % rel for rel in output_rels()}
        section = CURVE_BEGIN + "\n\nthe curve\n\n" + CURVE_END
        for rel, text in files.items():
            write_text(os.path.join(tmp, rel), text)
        write_text(os.path.join(tmp, LEVELS_DOC), "# Levels\n\n" + stamped(section, files) + "\n\nmore\n")
        expect(not stamp_problems(tmp), "the generator's own files: %s" % stamp_problems(tmp))
        for rel, text in ((output_rels()[7], "1\n"), (WORLD_DATA, "<x/>"),
                          (LEVELS_DOC, read_text(os.path.join(tmp, LEVELS_DOC)).replace("the curve", "a curve")),
                          (os.path.join(MAPS_DIR, "extra.txt"), "1\n")):
            path = os.path.join(tmp, rel)
            before = read_text(path) if os.path.isfile(path) else None
            write_text(path, text)
            expect(stamp_problems(tmp), "a change to %s must fail the stamp" % rel)
            if before is None:
                os.remove(path)
            else:
                write_text(path, before)
        expect(not stamp_problems(tmp), "restored files: %s" % stamp_problems(tmp))

    # settled fills hold no run of three and no jewel under a lock; a board of one-cell-wide
    # pillars is stuck far more often than a block
    pillars = board_from_mask(design_mask(["#.#.#.#"] * H))
    locked = board_from_mask(rect_mask(5, 6, 0))
    locked[3][5] = 14
    rng = random.Random(3)
    for _ in range(20):
        fill = settled_fill(locked, rng, LEVEL_COLOURS)
        runs = [p for p in positions() if fill[p[0]][p[1]] >= 0 and any(
            all(inside(p[0] + k * dx, p[1] + k * dy) and fill[p[0] + k * dx][p[1] + k * dy] == fill[p[0]][p[1]]
                for k in (1, 2)) for dx, dy in ((1, 0), (0, 1)))]
        expect(not runs, "a settled fill holds runs of three at %s" % runs)
        expect(all(fill[3][y] == -1 for y in range(6)), "a settled fill put jewels on or under a lock")
    expect(stuck_share(pillars, 1) > 0.2 and stuck_share(board_from_mask(rect_mask(6, 6, 0)), 1) <= 0.02,
           "stuck shares: pillars %s, a 6 x 6 block %s" % (stuck_share(pillars, 1),
                                                          stuck_share(board_from_mask(rect_mask(6, 6, 0)), 1)))

    # open levels: an ordinary level whose number ends in one of its band's open digits takes the
    # knobs of `open`; every other level, and the sawtooth and designs on those digits, the band's
    def names_index(name):
        return (int(name[0]) - 1) * LEVELS_PER_WORLD + int(name[1:]) - 1

    for name, wanted in (("202", WORLD2_OPEN["shapes"]), ("247", WORLD2_OPEN["shapes"]),
                         ("203", band_of(names_index("203"))["shapes"]), ("201", band_of(names_index("201"))["shapes"]),
                         ("221", EASY_KNOBS["shapes"]), ("220", HARD_KNOBS[2]["shapes"]),
                         ("102", band_of(names_index("102"))["shapes"]), ("303", band_of(names_index("303"))["shapes"]),
                         ("302", WORLD3_WIDE["shapes"])):
        shapes = knobs_for(names_index(name), random.Random(1))["shapes"]
        expect(shapes == wanted, "level %s draws from %s, not %s" % (name, shapes, wanted))

    # progress document
    doc = world_data_text()
    expect(not check_world_data(doc), "progress document: %s" % check_world_data(doc))
    expect('<Map Level="100" Name="201" Locked="false" Stars="0" HightScore="0" />' in doc, "record of level 100")
    expect(doc.count('Locked="true"') == 1, "only level 1 is unlocked")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description="Generate the Gemfall level boards and default progress.")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true", help="verify committed files and validate every board")
    mode.add_argument("--selftest", action="store_true", help="run the generator's own checks")
    parser.add_argument("--full", action="store_true",
                        help="with --check: also regenerate everything and compare (minutes)")
    args = parser.parse_args(argv)
    if args.full and not args.check:
        parser.error("--full goes with --check")
    if args.selftest:
        problems = self_check()
        for p in problems:
            print("levelgen: self-check FAIL " + p, file=sys.stderr)
        print("levelgen: self-check %s" % ("failed" if problems else "passed"))
        return 1 if problems else 0
    if args.check:
        return run_check(full=args.full)
    return run_generate()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
