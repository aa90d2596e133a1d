#!/usr/bin/env python3
"""Fails on an include in src/ that reaches up the game's layers.

The layers, bottom to top (docs/ARCHITECTURE.md draws them):
  platform < standins < services < board < progress < play < scenes < sim
and src/main.cpp, src/web_main.cpp on top. A file may include its own layer
and the ones under it. An include names its folder ("board/Jewel.hpp"), so an
include without one, or into a folder that is no layer, fails too.

Usage: python3 tools/check_layers.py [SRC_DIR]   (default: src next to tools/)
Exit 0 when every include holds, else 1 with one line per include (file:line).
"""
import pathlib
import re
import sys

LAYERS = ["platform", "standins", "services", "board", "progress", "play", "scenes", "sim"]
TOP = len(LAYERS)  # the executables' own files straight under src/
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".cpp", ".hpp", ".h", ".cc", ".inl"}


def rank_of_file(src, path):
    parts = path.relative_to(src).parts
    if len(parts) == 1:
        return TOP
    return LAYERS.index(parts[0]) if parts[0] in LAYERS else None


def faults(src):
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCES and p.is_file()):
        here = rank_of_file(src, path)
        name = path.relative_to(src.parent)
        if here is None:
            yield f"{name}: the folder {path.relative_to(src).parts[0]}/ is no layer"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            folder = target.split("/", 1)[0] if "/" in target else None
            if folder is None:
                yield f"{name}:{number}: {target} names no layer"
            elif folder not in LAYERS:
                yield f"{name}:{number}: {target} is in no layer"
            elif LAYERS.index(folder) > here:
                layer = LAYERS[here] if here < TOP else "the top"
                yield f"{name}:{number}: {target} goes up from {layer} to {folder}"


def main():
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    found = list(faults(src))
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} includes break the layers ({' < '.join(LAYERS)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
