#!/usr/bin/env python3
"""Finds every text the game shows a player in the sources (the calls
gf::tr("..."), gf::trLater("..."), gf::trf("...", n), gf::trc("context", "...")
and gf::trn("singular", "plural", n)) and writes the catalogue template
po/gemfall.pot from them.

  python3 tools/i18n/extract.py            write po/gemfall.pot
  python3 tools/i18n/extract.py --check    fail when a text of the sources is
                                           missing from po/gemfall.pot or from
                                           a language's catalogue
"""
import argparse
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
POT = os.path.join(REPO, "po", "gemfall.pot")

STRING = r'"((?:[^"\\]|\\.)*)"'
CALL = re.compile(r'\b(trLater|trf|trc|trn|tr)\(\s*' + STRING + r'(?:\s*,\s*' + STRING + r')?')


def unescape(s):
    return bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def sources():
    for pattern in ("src/**/*.cpp", "src/**/*.hpp"):
        yield from sorted(glob.glob(os.path.join(REPO, pattern), recursive=True))


def extract():
    """Messages in order of first use: (context, msgid, plural) -> ["file:line", ...]."""
    found = {}
    for path in sources():
        rel = os.path.relpath(path, REPO)
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        for m in CALL.finditer(text):
            fn, first, second = m.group(1), unescape(m.group(2)), m.group(3)
            # A call on a variable (tr(caption)) has no literal: its texts are marked where written.
            if fn == "trc":
                if second is None:
                    continue
                key = (first, unescape(second), None)
            elif fn == "trn":
                if second is None:
                    continue
                key = (None, first, unescape(second))
            else:
                key = (None, first, None)
            line = text.count("\n", 0, m.start()) + 1
            found.setdefault(key, []).append(f"{rel}:{line}")
    return found


def quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def pot_text(found):
    out = ['# The texts Gemfall shows its players.', '# Made by tools/i18n/extract.py; do not edit by hand.',
           'msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"',
           '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"', '']
    for (ctx, msgid, plural), where in found.items():
        out.append("#: " + " ".join(sorted(set(where))))
        if "{n}" in msgid or (plural and "{n}" in plural):
            out.append("#. {n} is a number, grouped as the language groups digits")
        if ctx:
            out.append("msgctxt " + quote(ctx))
        out.append("msgid " + quote(msgid))
        if plural is not None:
            out.append("msgid_plural " + quote(plural))
            out += ['msgstr[0] ""', 'msgstr[1] ""']
        else:
            out.append('msgstr ""')
        out.append("")
    return "\n".join(out)


def check(found):
    sys.path.append("/usr/lib/python3/dist-packages")  # Debian's python3-polib, also from another python3
    import polib
    problems = []
    pot = polib.pofile(POT)
    have = {(e.msgctxt, e.msgid) for e in pot}
    for (ctx, msgid, _), where in found.items():
        if (ctx, msgid) not in have:
            problems.append(f"{where[0]}: {msgid!r} is not in po/gemfall.pot (run tools/i18n/extract.py)")
    used = {(ctx, msgid) for ctx, msgid, _ in found}
    for e in pot:
        if (e.msgctxt, e.msgid) not in used:
            problems.append(f"po/gemfall.pot: {e.msgid!r} is used nowhere (run tools/i18n/extract.py)")
    for path in sorted(glob.glob(os.path.join(REPO, "po", "*.po"))):
        po = polib.pofile(path)
        done = {(e.msgctxt, e.msgid) for e in po if e.translated() and not e.obsolete}
        for ctx, msgid in sorted(used - done, key=str):
            problems.append(f"{os.path.relpath(path, REPO)}: no translation of {msgid!r}")
    for p in problems:
        print(p, file=sys.stderr)
    return not problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    found = extract()
    if args.check:
        sys.exit(0 if check(found) else 1)
    with open(POT, "w", encoding="utf-8") as fh:
        fh.write(pot_text(found))
    print(f"extract: {len(found)} texts in {os.path.relpath(POT, REPO)}")


if __name__ == "__main__":
    main()
