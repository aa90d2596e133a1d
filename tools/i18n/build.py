#!/usr/bin/env python3
"""Turns the catalogues po/LANG.po into what the game reads, under an asset
root: i18n/LANG.json (the language's texts, its plural rule) and, for the
languages whose letters DejaVu lacks, fonts/cjk-LANG.otf (Noto Sans CJK Bold
cut down to the characters that language's catalogue uses). Fails when a
catalogue uses a character its font has no glyph for.

  python3 tools/i18n/build.py --out build/assets     the tables and fonts
  python3 tools/i18n/build.py --check                the glyph check alone
"""
import argparse
import glob
import json
import os
import re
import sys

# Debian's python3-polib and python3-fonttools, also from another python3.
sys.path.append("/usr/lib/python3/dist-packages")
import polib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
PO = os.path.join(REPO, "po")
DEJAVU = ["/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
# The face of the collection that draws each language as its readers expect.
CJK_FACE = {"ja": 0, "ko": 1, "zh_CN": 2}

# The plural rules the game knows (src/platform/Translate.cpp), by gettext's
# expression with the spaces taken out.
RULES = {
    "(n!=1)": "n!=1",
    "n!=1": "n!=1",
    "(n>1)": "n>1",
    "n>1": "n>1",
    "0": "0",
    "(n%10==1&&n%100!=11?0:n%10>=2&&n%10<=4&&(n%100<10||n%100>=20)?1:2)": "slavic",
}


def languages():
    return sorted(os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(PO, "*.po")))


def plural_rule(po, lang):
    forms = po.metadata.get("Plural-Forms", "")
    m = re.search(r"plural\s*=\s*(.*?);?\s*$", forms)
    expr = re.sub(r"\s+", "", m.group(1)).rstrip(";") if m else ""
    if expr not in RULES:
        sys.exit(f"i18n: po/{lang}.po: the game knows no plural rule {forms!r}")
    return RULES[expr]


def table(lang):
    po = polib.pofile(os.path.join(PO, lang + ".po"))
    messages, plurals = {}, {}
    for e in po:
        if e.obsolete or not e.translated():
            continue
        key = (e.msgctxt + "\x04" if e.msgctxt else "") + e.msgid
        if e.msgid_plural:
            plurals[key] = [e.msgstr_plural[i] for i in sorted(e.msgstr_plural)]
        else:
            messages[key] = e.msgstr
    return {"language": lang, "plural": plural_rule(po, lang), "messages": messages, "plurals": plurals}


def characters(tab):
    text = "".join(tab["messages"].values()) + "".join("".join(f) for f in tab["plurals"].values())
    # Digits and signs a number or a name may bring to a text ("{n}", a player's name).
    return sorted(set(text + "0123456789,.-+/:() " + "".join(map(chr, range(0x21, 0x7F)))) - {"\n"})


def cmap_of(path, face=0):
    from fontTools.ttLib import TTFont
    font = TTFont(path, fontNumber=face, lazy=True)
    return set(font.getBestCmap())


def missing_glyphs(lang, chars):
    """Characters of a language's texts its font cannot draw."""
    if lang in CJK_FACE:
        have = cmap_of(NOTO_CJK, CJK_FACE[lang])
        return [c for c in chars if ord(c) not in have]
    lacks = []
    for path in DEJAVU:
        have = cmap_of(path)
        lacks += [c for c in chars if ord(c) not in have and c not in lacks]
    return lacks


def cut_cjk(lang, chars, out_path):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    font = TTFont(NOTO_CJK, fontNumber=CJK_FACE[lang])
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # drawn large and smooth; hints are most of a CJK font's bytes
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars] + [0xFFFD])
    sub.subset(font)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    font.save(out_path)


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as fh:
            if fh.read() == data:
                return
    with open(path, "wb") as fh:
        fh.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="the asset root to write i18n/ and fonts/ under")
    ap.add_argument("--check", action="store_true", help="only check that every character has a glyph")
    args = ap.parse_args()
    bad = False
    for lang in languages():
        tab = table(lang)
        chars = characters(tab)
        lacks = missing_glyphs(lang, chars)
        if lacks:
            bad = True
            print(f"i18n: po/{lang}.po uses characters its font has no glyph for: "
                  + " ".join(f"{c!r} U+{ord(c):04X}" for c in lacks), file=sys.stderr)
            continue
        if args.out:
            data = json.dumps(tab, ensure_ascii=False, sort_keys=True, indent=0).encode("utf-8")
            write_if_changed(os.path.join(args.out, "i18n", lang + ".json"), data)
            if lang in CJK_FACE:
                target = os.path.join(args.out, "fonts", f"cjk-{lang}.otf")
                stamp = target + ".chars"
                wanted = "".join(chars)
                if not (os.path.exists(target) and os.path.exists(stamp) and open(stamp, encoding="utf-8").read() == wanted):
                    cut_cjk(lang, chars, target)
                    with open(stamp, "w", encoding="utf-8") as fh:
                        fh.write(wanted)
    if bad:
        sys.exit(1)
    print(f"i18n: {len(languages())} languages" + (f" into {args.out}" if args.out else ", every glyph there"))


if __name__ == "__main__":
    main()
