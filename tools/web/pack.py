#!/usr/bin/env python3
"""Packs the game's asset roots into one file for the browser, gemfall.data:
a 4-byte little-endian length N, N bytes of JSON index
{"files": [{"path": ..., "offset": ..., "size": ...}]}, then the files' bytes
(offsets count from the end of the index). Paths are relative to the asset root.

Inputs: the committed assets folder and the sounds folder of a native build
(music/*.wav, sound/*.wav). The music tracks are encoded to MP3 with lame, as
the WAVs alone would be larger than the whole first download should be;
effects stay WAV (short, and decoded at once without a codec).

With --later FILE the sounds (music and effects) go into a second pack of the
same form, which the page fetches after the home screen is drawn; the first pack's index lists
those files under "later" (path and size), so the game finds them at once and
the page knows what is still coming."""
import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def walk(root):
    """Every file below root as (relative path with '/', absolute path), sorted."""
    out = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(base, name)
            out.append((os.path.relpath(full, root).replace(os.sep, "/"), full))
    return out


def encode_mp3(wav, cache_dir):
    """The MP3 of a WAV (kept in cache_dir by the WAV's hash, so a rebuild
    with unchanged music does not encode again)."""
    with open(wav, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    cached = os.path.join(cache_dir, digest + ".mp3")
    if not os.path.exists(cached):
        if shutil.which("lame") is None:
            sys.exit("pack: lame is needed to encode the music (apt-get install lame)")
        tmp = cached + ".tmp"
        subprocess.run(["lame", "--quiet", "--preset", "96", "-m", "m", wav, tmp], check=True)
        os.replace(tmp, cached)
    with open(cached, "rb") as f:
        return f.read()


def collect(assets, sounds, cache_dir):
    files = {}
    for rel, full in walk(assets):
        with open(full, "rb") as f:
            files[rel] = f.read()
    for rel, full in walk(sounds):
        # The text tables of the languages (tools/i18n/build.py), a few kB each.
        if rel.startswith("i18n/") and rel.endswith(".json"):
            with open(full, "rb") as f:
                files[rel] = f.read()
        if not rel.endswith(".wav"):
            continue
        if rel.startswith("music/"):
            files[rel[:-4] + ".mp3"] = encode_mp3(full, cache_dir)
        elif rel.startswith("sound/"):
            with open(full, "rb") as f:
                files[rel] = f.read()
    return files


def pack(files, later=None):
    index, blobs, offset = [], [], 0
    for path in sorted(files):
        data = files[path]
        index.append({"path": path, "offset": offset, "size": len(data)})
        blobs.append(data)
        offset += len(data)
    head = {"files": index}
    if later:
        head["later"] = [{"path": p, "size": len(later[p])} for p in sorted(later)]
    head = json.dumps(head, separators=(",", ":")).encode()
    return struct.pack("<I", len(head)) + head + b"".join(blobs)


def write(path, blob):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(blob)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--assets", default="assets", help="the committed asset folder")
    ap.add_argument("--sounds", required=True, help="a native build's generated assets (music/, sound/)")
    ap.add_argument("--out", required=True, help="the pack file to write")
    ap.add_argument("--cache", default=None, help="where encoded music is kept between builds")
    ap.add_argument("--later", default=None, help="a second pack for the sounds, fetched after the first frame")
    args = ap.parse_args()
    for need in ("music/home.wav", "music/play.wav"):
        if not os.path.exists(os.path.join(args.sounds, need)):
            sys.exit(f"pack: {args.sounds} has no {need}: build the native game first (it synthesizes the sounds)")
    cache = args.cache or os.path.join(tempfile.gettempdir(), "gemfall-web-music")
    os.makedirs(cache, exist_ok=True)
    files = collect(args.assets, args.sounds, cache)
    later = {}
    if args.later:
        later = {p: files.pop(p) for p in [p for p in files if p.startswith(("music/", "sound/"))]}
        blob = pack(later)
        write(args.later, blob)
        print(f"pack: {len(later)} files, {len(blob)} bytes -> {args.later}")
    blob = pack(files, later)
    write(args.out, blob)
    print(f"pack: {len(files)} files, {len(blob)} bytes -> {args.out}")


if __name__ == "__main__":
    main()
