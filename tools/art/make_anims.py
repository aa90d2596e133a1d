#!/usr/bin/env python3
"""Writes the animation clips and controllers under assets/anim/ (run: python3 tools/art/make_anims.py).

Format: docs/asset-formats.md. Which object each controller sits on, and with which scale, is listed
in docs/art.md. Clips that act on objects the game places or scales itself leave those properties
alone (a track sets the local value outright).
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "anim")

JEWEL_TYPES = [0, 1, 2, 3, 4, 5, 6, 9]
CELL_SCALE = (1.98, 1.945)  # the game's scale of every cell object


def track(path, prop, keys):
    return {"path": path, "prop": prop, "keys": [list(k) for k in keys]}


def clip(length, tracks, loop=False):
    return {"length": length, "loop": loop, "tracks": tracks}


def controller(states, default):
    return {"param": "state", "default": default, "states": {str(k): v for k, v in states.items()}}


def one_shot(name):
    """Controller that plays a single clip from its default state (effects, break animations)."""
    return controller({0: name}, 0)


# ---------------------------------------------------------------------------------------------
# Jewel: the animator sits on the jewel's child "Render"; path "" is Render itself. Render rests at
# local position (0, 0), scale (1, 1). The jewel object is scaled 1.6, so 0.1 local = 0.16 board units.

def jewel_clips():
    clips = {}
    rest_pose = [track("", "position", [(0, 0, 0)]), track("", "scale", [(0, 1, 1)]),
                 track("", "rotation", [(0, 0)]), track("", "alpha", [(0, 1)])]
    clips["jewel_rest"] = clip(0.05, rest_pose)
    push = 0.1
    for name, (dx, dy) in (("up", (0, push)), ("down", (0, -push)), ("left", (-push, 0)), ("right", (push, 0))):
        clips[f"jewel_nudge_{name}"] = clip(0.2, [
            track("", "position", [(0, 0, 0), (0.07, dx, dy), (0.11, dx, dy), (0.2, 0, 0)]),
            track("", "scale", [(0, 1, 1), (0.07, 0.94, 0.94), (0.2, 1, 1)]),
        ])
    clips["jewel_hint"] = clip(0.9, [
        track("", "scale", [(0, 1, 1), (0.45, 1.16, 1.16), (0.9, 1, 1)]),
        track("", "rotation", [(0, 0), (0.22, 7), (0.45, 0), (0.67, -7), (0.9, 0)]),
    ], loop=True)
    # landing bounce: squash on impact with the bottom edge kept in place, then settle
    clips["jewel_land"] = clip(0.25, [
        track("", "scale", [(0, 1.16, 0.8), (0.08, 0.92, 1.1), (0.16, 1.04, 0.97), (0.25, 1, 1)]),
        track("", "position", [(0, 0, -0.06), (0.08, 0, 0.03), (0.16, 0, -0.01), (0.25, 0, 0)]),
        track("", "rotation", [(0, 0)]),
        track("", "alpha", [(0, 1)]),
    ])
    # burst: swell, swap to the burst frames of the jewel's colour, grow and fade; the scale falls
    # to 0 at the end so looks parented to Render vanish with it. The object is removed at 0.5 s.
    for t in JEWEL_TYPES:
        clips[f"jewel_burst_{t}"] = clip(0.45, [
            track("", "scale", [(0, 1, 1), (0.07, 1.25, 1.25), (0.3, 1.55, 1.55), (0.45, 0, 0)]),
            track("", "sprite", [(0, f"jewel/{t}"), (0.07, f"fx/burst_{t}_1"), (0.16, f"fx/burst_{t}_2"), (0.27, f"fx/burst_{t}_3")]),
            track("", "alpha", [(0, 1), (0.2, 1), (0.42, 0)]),
            track("", "rotation", [(0, 0), (0.45, 40)]),
        ])
    states = {t: f"jewel_burst_{t}" for t in JEWEL_TYPES}
    states.update({10: "jewel_nudge_up", 11: "jewel_nudge_down", 12: "jewel_nudge_left", 13: "jewel_nudge_right",
                   100: "jewel_rest", 101: "jewel_hint", 103: "jewel_land"})
    return clips, {"jewel": controller(states, 100)}


# ---------------------------------------------------------------------------------------------
# Cells and obstacles

def cell_clips():
    sx, sy = CELL_SCALE
    pop = [(0, sx, sy), (0.06, sx * 1.08, sy * 1.08), (0.3, sx, sy)]
    clips = {}
    for name, nxt in (("redtoblue", "cell/blue"), ("bluetogray", "cell/gray"), ("graytotranf", "cell/clear")):
        clips[name] = clip(0.3, [
            track("", "sprite", [(0, "cell/flash"), (0.09, nxt)]),
            track("", "scale", pop),
            track("", "color", [(0, 1, 1, 1, 1)]),
        ])
    # obstacle breaks: default state of a disabled animator; the game enables it and removes the
    # object 0.5 s later. Time 0 shows the intact look. The thin ice is scaled by the game, so the
    # ice clips leave the scale alone; the lock and the frost keep the template's scale 1.
    clips["lock_break"] = clip(0.5, [
        track("", "sprite", [(0, "obstacle/lock"), (0.12, "obstacle/lock_break_1"), (0.26, "obstacle/lock_break_2")]),
        track("", "rotation", [(0, 0), (0.04, -12), (0.08, 10), (0.12, -6), (0.16, 0)]),
        track("", "scale", [(0, 1, 1), (0.12, 1.08, 1.08), (0.5, 1.25, 1.25)]),
        track("", "alpha", [(0, 1), (0.26, 1), (0.48, 0)]),
    ])
    for name in ("ice", "frost"):
        clips[f"{name}_break"] = clip(0.5, [
            track("", "sprite", [(0, f"obstacle/{name}"), (0.08, f"obstacle/{name}_break_1"),
                                 (0.22, f"obstacle/{name}_break_2")]),
            track("", "rotation", [(0, 0), (0.04, 4), (0.08, -4), (0.12, 0)]),
            track("", "alpha", [(0, 1), (0.22, 1), (0.48, 0)]),
        ])
    ctrls = {n: one_shot(n) for n in ("lock_break", "ice_break", "frost_break")}
    return clips, ctrls


# ---------------------------------------------------------------------------------------------
# Board effects and looks

def flicker(prefix, frames, length, step):
    keys, t, i = [], 0.0, 0
    while t < length - 1e-9:
        keys.append((round(t, 3), f"{prefix}_{frames[i % len(frames)]}"))
        t += step
        i += 1
    return keys


def fx_clips():
    clips = {
        "blast": clip(0.5, [
            track("", "sprite", [(0, "fx/blast_1"), (0.12, "fx/blast_2"), (0.3, "fx/blast_3")]),
            track("", "scale", [(0, 0.35, 0.35), (0.12, 0.95, 0.95), (0.5, 1.1, 1.1)]),
            track("", "alpha", [(0, 1), (0.3, 0.9), (0.5, 0)]),
        ]),
        "row_bolt": clip(0.4, [
            track("", "sprite", flicker("fx/row_bolt", [1, 2], 0.4, 0.05)),
            track("", "scale", [(0, 0.3, 1.4), (0.06, 1, 1.2), (0.2, 1, 1), (0.4, 1, 0.2)]),
            track("", "alpha", [(0, 1), (0.25, 1), (0.4, 0)]),
        ]),
        "column_bolt": clip(0.4, [
            track("", "sprite", flicker("fx/column_bolt", [1, 2], 0.4, 0.05)),
            track("", "scale", [(0, 1.4, 0.3), (0.06, 1.2, 1), (0.2, 1, 1), (0.4, 0.2, 1)]),
            track("", "alpha", [(0, 1), (0.25, 1), (0.4, 0)]),
        ]),
        "strike": clip(0.5, [
            track("", "sprite", flicker("fx/strike", [1, 2], 0.5, 0.06)),
            track("", "scale", [(0, 0.8, 0.2), (0.06, 1.1, 1.05), (0.14, 1, 1)]),
            track("", "alpha", [(0, 1), (0.3, 1), (0.5, 0)]),
        ]),
        # score popup: the game places the popup itself, so the rise acts on its child "Render"
        "popup_rise": clip(0.5, [
            track("Render", "position", [(0, 0, 0), (0.5, 0, 0.55)]),
            track("Render", "scale", [(0, 0.4, 0.4), (0.08, 1.2, 1.2), (0.16, 1, 1), (0.5, 0.9, 0.9)]),
            track("Render", "alpha", [(0, 1), (0.3, 1), (0.5, 0)]),
        ]),
        "flying_star": clip(0.8, [
            track("", "rotation", [(0, 0), (0.8, -360)]),
            track("", "scale", [(0, 1, 1), (0.4, 1.18, 1.18), (0.8, 1, 1)]),
        ], loop=True),
        "star_spin": clip(3.0, [
            track("", "rotation", [(0, 0), (3.0, -360)]),
            track("", "scale", [(0, 1, 1), (0.75, 1.08, 1.08), (1.5, 1, 1), (2.25, 1.08, 1.08), (3.0, 1, 1)]),
        ], loop=True),
        "star_glow_pulse": clip(1.2, [
            track("", "alpha", [(0, 0.6), (0.6, 1), (1.2, 0.6)]),
            track("", "scale", [(0, 1, 1), (0.6, 1.15, 1.15), (1.2, 1, 1)]),
        ], loop=True),
        "select_pulse": clip(0.8, [
            track("", "alpha", [(0, 1), (0.4, 0.55), (0.8, 1)]),
            track("", "scale", [(0, 1, 1), (0.4, 1.04, 1.04), (0.8, 1, 1)]),
        ], loop=True),
        # looks under a jewel's Render: the game sets their scale (bomb, colour bomb) or rotation
        # (row/column lightning), so those clips keep off those properties.
        "bomb_pulse": clip(0.7, [
            track("", "color", [(0, 1, 1, 1, 1), (0.35, 1, 0.78, 0.55, 1), (0.7, 1, 1, 1, 1)]),
        ], loop=True),
        "colour_bomb_spin": clip(2.4, [
            track("", "rotation", [(0, 0), (2.4, -360)]),
        ], loop=True),
        "clock_tick": clip(1.0, [
            track("", "rotation", [(0, 0), (0.05, 10), (0.1, -8), (0.15, 6), (0.2, 0), (1.0, 0)]),
        ], loop=True),
        "lightning_pulse": clip(0.36, [
            track("", "alpha", [(0, 1), (0.12, 0.55), (0.18, 1), (0.24, 0.7), (0.36, 1)]),
        ], loop=True),
    }
    one = ["blast", "row_bolt", "column_bolt", "strike", "popup_rise", "flying_star", "star_spin",
           "star_glow_pulse", "select_pulse", "bomb_pulse", "colour_bomb_spin", "clock_tick", "lightning_pulse"]
    ctrls = {n: one_shot(n) for n in one}
    return clips, ctrls


# ---------------------------------------------------------------------------------------------
# Screens

def ui_clips():
    clips = {
        # level intro: unparented copies removed after 2.0 s; the clips hold them on screen
        "intro_banner": clip(2.0, [
            track("", "position", [(0, 7.5, 1.1), (0.35, -0.15, 1.1), (0.45, 0, 1.1), (1.6, 0, 1.1), (1.95, -7.5, 1.1)]),
            track("", "scale", [(0, 1, 1), (0.35, 1, 1), (0.42, 1.08, 0.92), (0.52, 1, 1)]),
        ]),
        "intro_number": clip(2.0, [
            track("", "position", [(0, -7.5, -0.4), (0.1, -7.5, -0.4), (0.45, 0.15, -0.4), (0.55, 0, -0.4),
                                   (1.6, 0, -0.4), (1.95, 7.5, -0.4)]),
            track("", "scale", [(0, 1, 1), (0.45, 1, 1), (0.55, 1.12, 0.9), (0.7, 1, 1)]),
        ]),
        "no_moves": clip(2.5, [
            track("", "scale", [(0, 0.2, 0.2), (0.18, 1.12, 1.12), (0.28, 0.96, 0.96), (0.36, 1, 1), (2.2, 1, 1),
                                (2.45, 1.15, 0.1)]),
            track("", "alpha", [(0, 0), (0.12, 1), (2.2, 1), (2.45, 0)]),
            track("", "rotation", [(0, -6), (0.18, 2), (0.36, 0)]),
        ]),
        "button_press": clip(0.15, [
            track("", "scale", [(0, 1, 1), (0.06, 0.9, 0.9), (0.15, 1, 1)]),
        ]),
        "gold_star_pop": clip(0.35, [
            track("", "scale", [(0, 0, 0), (0.2, 1.3, 1.3), (0.35, 1, 1)]),
            track("", "rotation", [(0, -120), (0.25, 8), (0.35, 0)]),
        ]),
        "title_breathe": clip(3.0, [
            track("", "scale", [(0, 1, 1), (1.5, 1.04, 1.04), (3.0, 1, 1)]),
        ], loop=True),
        "panel_pop": clip(0.3, [
            track("", "scale", [(0, 0.6, 0.6), (0.18, 1.06, 1.06), (0.3, 1, 1)]),
        ]),
    }
    ctrls = {n: one_shot(n) for n in clips}
    return clips, ctrls


def write(name, parts):
    clips, ctrls = {}, {}
    for c, k in parts:
        clips.update(c)
        ctrls.update(k)
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump({"clips": clips, "controllers": ctrls}, f, indent=1)
        f.write("\n")
    return clips, ctrls


def main():
    sprites = set()
    with open(os.path.join(ROOT, "assets", "sprites", "index.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                sprites.add(line.split()[0])
    every_clip, every_ctrl = {}, {}
    for name, parts in (("jewel", [jewel_clips()]), ("cell", [cell_clips()]), ("fx", [fx_clips()]),
                        ("ui", [ui_clips()])):
        c, k = write(name, parts)
        dup = (set(c) & set(every_clip)) | (set(k) & set(every_ctrl))
        if dup:
            raise SystemExit(f"names used twice across files: {sorted(dup)}")
        every_clip.update(c)
        every_ctrl.update(k)
    # every controller state names a clip, every sprite key names a sprite, keys run in time order
    for cname, ctrl in every_ctrl.items():
        for state, cl in ctrl["states"].items():
            if cl not in every_clip:
                raise SystemExit(f"controller {cname} state {state}: no clip {cl}")
    for cname, cl in every_clip.items():
        for tr in cl["tracks"]:
            times = [k[0] for k in tr["keys"]]
            if times != sorted(times) or times[-1] > cl["length"] + 1e-9:
                raise SystemExit(f"clip {cname}: keys out of order or past the end")
            if tr["prop"] == "sprite":
                missing = [k[1] for k in tr["keys"] if k[1] not in sprites]
                if missing:
                    raise SystemExit(f"clip {cname}: unknown sprites {missing}")
    print(f"wrote {len(every_clip)} clips and {len(every_ctrl)} controllers to {OUT}")


if __name__ == "__main__":
    main()
