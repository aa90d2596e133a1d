#!/usr/bin/env python3
"""Writes the browser bundle of the game, a folder of static files:
index.html and its scripts, gemfall.wasm (shrunk by wasm-opt when binaryen is
installed), gemfall.data and gemfall-sounds.data (tools/web/pack.py), the two
fonts, the web app manifest with icons rasterized from the game's icon art,
the service worker with the bundle's version and every file's content hash
written into it, and a brotli and a gzip copy of every file that shrinks, for
servers that send them.

  python3 tools/web/assemble.py --wasm build-web/gemfall.wasm --sounds build/assets [--out build-web/site]
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
WEB = os.path.join(REPO, "web")
FONTS = {"DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}
# Latin letters, punctuation and the signs a score or a level name may hold.
FONT_UNICODES = "U+0000-00FF,U+0131,U+0152-0153,U+0160-0161,U+0178,U+017D-017E,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC,U+2122,U+2190-2193,U+2605-2606,U+FFFD"
PAGE_FILES = ["index.html", "main.js", "wasi.js", "gl.js", "glworker.js", "audio.js", "input.js", "pictures.js", "screen.js", "manifest.webmanifest"]
ICON_ART = os.path.join(REPO, "assets", "sprites", "ui", "icon.svg")


def run(cmd):
    subprocess.run(cmd, check=True)


def copy_wasm(src, dst, keep_names=False):
    if shutil.which("wasm-opt"):
        # With its names kept (-g), a profile of the page names the game's
        # functions; the code is the same as the shipped one's.
        strip = ["-g"] if keep_names else ["--strip-debug"]
        try:
            run(["wasm-opt", "-Oz", *strip, "--strip-producers", src, "-o", dst])
            return "wasm-opt -Oz " + strip[0]
        except subprocess.CalledProcessError:
            print("assemble: wasm-opt failed; the wasm is shipped as built", file=sys.stderr)
    shutil.copyfile(src, dst)
    return "as built"


def subsetter():
    """The command that runs fontTools' subsetter (python3-fonttools), or None."""
    if shutil.which("pyftsubset"):
        return ["pyftsubset"]
    for py in ("/usr/bin/python3", sys.executable):
        if os.path.exists(py) and subprocess.run([py, "-c", "import fontTools.subset"],
                                                 capture_output=True).returncode == 0:
            return [py, "-m", "fontTools.subset"]
    return None


def catalogue_letters(generated, langs):
    """The letters the text tables of these languages use beyond ASCII, as a list
    of unicodes for the subsetter."""
    letters = set()
    for lang in langs:
        path = os.path.join(generated, "i18n", lang + ".json")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as fh:
            table = json.load(fh)
        for text in list(table["messages"].values()) + [f for forms in table["plurals"].values() for f in forms]:
            letters.update(c for c in text if ord(c) > 0x7E)
    return ",".join(f"U+{ord(c):04X}" for c in sorted(letters))


def language_fonts(out, generated, cut):
    """The fonts a language needs beyond every visit's Latin, fetched by the page
    only when the game speaks it: DejaVu's Cyrillic for Russian, and the CJK
    languages' Noto fonts that the native build cut to their catalogues' letters."""
    cyrillic = catalogue_letters(generated, ["ru"])
    for name, src in FONTS.items():
        dst = os.path.join(out, name.replace(".ttf", "-Cyrillic.ttf"))
        if cut and cyrillic:
            subprocess.run(cut + [src, f"--unicodes={cyrillic}", "--layout-features=*", "--name-IDs=*",
                                  "--notdef-outline", f"--output-file={dst}"], check=True, stderr=subprocess.DEVNULL)
        else:
            shutil.copyfile(src, dst)
    for lang in ("ja", "ko", "zh_CN"):
        src = os.path.join(generated, "fonts", f"cjk-{lang}.otf")
        if not os.path.exists(src):
            sys.exit(f"assemble: {src} is missing: build the native game first (it cuts the CJK fonts)")
        shutil.copyfile(src, os.path.join(out, f"cjk-{lang}.otf"))


def fonts(out, generated):
    cut = subsetter()
    if cut is None:
        print("assemble: python3-fonttools is not installed; the fonts are shipped whole", file=sys.stderr)
    # Every visit's fonts: Latin, and the accented letters of the Latin-script languages.
    latin = catalogue_letters(generated, ["es", "pt_BR", "fr", "de", "it", "tr", "id"])
    unicodes = FONT_UNICODES + ("," + latin if latin else "")
    for name, src in FONTS.items():
        if not os.path.exists(src):
            sys.exit(f"assemble: {src} is missing (apt-get install fonts-dejavu-core)")
        dst = os.path.join(out, name)
        if cut:
            subprocess.run(cut + [src, f"--unicodes={unicodes}", "--layout-features=*",
                 "--name-IDs=*", "--notdef-outline", f"--output-file={dst}"], check=True,
                           stderr=subprocess.DEVNULL)
        else:
            shutil.copyfile(src, dst)


def maskable_art():
    """The icon art shrunk into the middle 80% of a full-bleed square of its own
    purple: a launcher that cuts the icon to a circle or a squircle cuts only
    background."""
    with open(ICON_ART, encoding="utf-8") as fh:
        art = fh.read()
    inner = art[art.index(">", art.index("<svg")) + 1:art.rindex("</svg>")]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
            '<defs><linearGradient id="maskable-bg" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8d3fd1"/><stop offset="1" stop-color="#3a1a7a"/></linearGradient></defs>'
            '<rect width="256" height="256" fill="url(#maskable-bg)"/>'
            f'<g transform="translate(25.6 25.6) scale(0.8)">{inner}</g></svg>')


def icons(out):
    if not shutil.which("rsvg-convert"):
        sys.exit("assemble: rsvg-convert is needed for the icons (apt-get install librsvg2-bin)")
    maskable = os.path.join(out, "icon-maskable.svg.tmp")
    with open(maskable, "w", encoding="utf-8") as fh:
        fh.write(maskable_art())
    try:
        for size in (192, 512):
            run(["rsvg-convert", "-w", str(size), "-h", str(size), ICON_ART, "-o",
                 os.path.join(out, f"icon-{size}.png")])
            run(["rsvg-convert", "-w", str(size), "-h", str(size), maskable, "-o",
                 os.path.join(out, f"icon-maskable-{size}.png")])
    finally:
        os.remove(maskable)


def on_demand(name):
    """A language's own font: fetched (and kept offline) only for that language."""
    return name.startswith("cjk-") or name.endswith("-Cyrillic.ttf")


def content_hash(path):
    with open(path, "rb") as fh:
        return hashlib.sha256(fh.read()).hexdigest()[:16]


def service_worker(out):
    """sw.js with every file of the bundle and its content hash, and a version
    made from them: any change gives a new cache, and the new worker fetches
    only the files whose hash changed."""
    files = sorted(f for f in os.listdir(out) if f != "sw.js" and os.path.isfile(os.path.join(out, f)))
    # The page is kept as "./", the address it is opened at.
    hashes = {("./" + f if f != "index.html" else "./"): content_hash(os.path.join(out, f)) for f in files
              if not on_demand(f)}
    wanted = {"./" + f: content_hash(os.path.join(out, f)) for f in files if on_demand(f)}
    with open(os.path.join(WEB, "sw.js"), encoding="utf-8") as fh:
        text = fh.read()
    h = hashlib.sha256(text.encode())
    for name in sorted({**hashes, **wanted}):
        h.update(f"{name}\0{({**hashes, **wanted})[name]}\0".encode())
    version = h.hexdigest()[:16]
    text = text.replace('"__GEMFALL_VERSION__"', json.dumps(version))
    text = text.replace('{ "__GEMFALL_FILES__": "" }', json.dumps(dict(sorted(hashes.items())), indent=1))
    text = text.replace('{ "__GEMFALL_ON_DEMAND__": "" }', json.dumps(dict(sorted(wanted.items())), indent=1))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as fh:
        fh.write(text)
    return version, files


def brotli_compressor():
    """A function that brotli-compresses bytes (python3-brotli or the brotli
    command), or None."""
    try:
        import brotli  # python3-brotli
        return lambda data: brotli.compress(data, quality=11)
    except ImportError:
        pass
    if shutil.which("brotli"):
        return lambda data: subprocess.run(["brotli", "-c", "-q", "11", "-"], input=data, check=True,
                                           capture_output=True).stdout
    return None


def compress(out, files):
    """A .br and a .gz copy beside each file that they make at least 5% smaller
    (the server picks one by the browser's Accept-Encoding)."""
    br = brotli_compressor()
    if br is None:
        print("assemble: no brotli (apt-get install python3-brotli); gzip copies only", file=sys.stderr)
    sizes = {"raw": 0, "br": 0, "gz": 0}
    for f in files:
        path = os.path.join(out, f)
        with open(path, "rb") as fh:
            data = fh.read()
        sizes["raw"] += len(data)
        for ext, pack in (("br", br), ("gz", lambda d: gzip.compress(d, 9, mtime=0))):
            small = pack(data) if pack else None
            if small is not None and len(small) <= len(data) * 0.95:
                with open(path + "." + ext, "wb") as fh:
                    fh.write(small)
                # The server sends a copy only while it has the time of its file.
                st = os.stat(path)
                os.utime(path + "." + ext, ns=(st.st_atime_ns, st.st_mtime_ns))
                sizes[ext] += len(small)
            else:
                sizes[ext] += len(data)
    return sizes


def main():
    ap = argparse.ArgumentParser(description="Writes the browser bundle of the game.")
    ap.add_argument("--wasm", default=os.path.join(REPO, "build-web", "gemfall.wasm"))
    ap.add_argument("--sounds", default=os.path.join(REPO, "build", "assets"),
                    help="a native build's generated sounds (music/, sound/)")
    ap.add_argument("--assets", default=os.path.join(REPO, "assets"))
    ap.add_argument("--out", default=os.path.join(REPO, "build-web", "site"))
    ap.add_argument("--keep-names", action="store_true",
                    help="keep the wasm's function names, for profiles (tools/web/profile.mjs)")
    args = ap.parse_args()
    if not os.path.exists(args.wasm):
        sys.exit(f"assemble: no {args.wasm}: build the web target first")
    out = args.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    how = copy_wasm(args.wasm, os.path.join(out, "gemfall.wasm"), args.keep_names)
    run([sys.executable, os.path.join(HERE, "pack.py"), "--assets", args.assets, "--sounds", args.sounds,
         "--out", os.path.join(out, "gemfall.data"), "--later", os.path.join(out, "gemfall-sounds.data"),
         "--cache", os.path.join(os.path.dirname(os.path.abspath(out)), "music-cache")])
    for f in PAGE_FILES:
        shutil.copyfile(os.path.join(WEB, f), os.path.join(out, f))
    fonts(out, args.sounds)
    language_fonts(out, args.sounds, subsetter())
    icons(out)
    version, files = service_worker(out)
    sizes = compress(out, files + ["sw.js"])
    print(f"assemble: {out}: {len(files) + 1} files, {sizes['raw']} bytes (brotli {sizes['br']}, "
          f"gzip {sizes['gz']}), version {version} (wasm {how})")


if __name__ == "__main__":
    main()
