#!/usr/bin/env bash
# Sets up a Debian machine for Gemfall, builds it, and plays or tests it.
#   bash tools/dev.sh play [game options]   install, build, start the game
#   bash tools/dev.sh test                  install, build, run the whole test suite
#                                           (the browser build and its tests too)
#   bash tools/dev.sh web [DIR] [--host ADDR] [--port N]
#                                           install, build the browser bundle into DIR
#                                           (default build-web/site), serve it on 127.0.0.1:8000
#                                           (--host 0.0.0.0: to a phone on the same network)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config python3 clang-14 libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpugixml-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  python3-polib python3-fonttools fonts-noto-cjk)

# The browser build: clang 16 for wasm32-wasi with Debian's wasi-libc and
# libc++, binaryen to shrink the module, lame for the music, fonttools and
# librsvg for the bundle's fonts and icons, python3-brotli for its compressed
# copies, node to serve it.
web_packages=(clang-16 lld-16 libc++-16-dev-wasm32 libc++abi-16-dev-wasm32 libclang-rt-16-dev-wasm32 wasi-libc
  binaryen lame python3-fonttools librsvg2-bin python3-brotli dpkg-dev)
# The browsers its tests play it in: chromium, Firefox ESR (WebDriver BiDi) and
# WebKitGTK (its WebDriver and the MiniBrowser inside the library package),
# the last two on a virtual X display, WebKit's sound through GStreamer.
browser_packages=(chromium firefox-esr webkit2gtk-driver xvfb xauth
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav)
# The engine's tests run against clang's libc++ too (the browser's C++ library).
test_packages=(libc++-16-dev libc++abi-16-dev)
case "${1:-play}" in
  test) packages+=("${web_packages[@]}" "${browser_packages[@]}") ;;
  web) packages+=("${web_packages[@]}") ;;
esac
[ "${1:-play}" = test ] && packages+=("${test_packages[@]}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
case "${1:-play}" in
  test | web) command -v npm >/dev/null || missing+=(npm) ;;
esac
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# pugixml for wasm32 is built from Debian's source package of the version the
# desktop build links (the source is fetched, never committed).
pugixml_source() {
  local dir=build-web/deps
  local src
  src=$(ls -d "$dir"/pugixml-*/ 2>/dev/null | head -1)
  if [ -z "$src" ]; then
    if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
      local suite
      suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
      echo "adding the deb-src line for $suite (pugixml's source)" >&2
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$suite" | $sudo tee /etc/apt/sources.list.d/gemfall-src.sources >/dev/null
      $sudo apt-get update -qq
    fi
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq pugixml >/dev/null 2>&1) || {
      echo "cannot fetch pugixml's Debian source package" >&2
      exit 1
    }
    src=$(ls -d "$dir"/pugixml-*/ | head -1)
  fi
  realpath "$src"
}

# Builds gemfall.wasm and assembles the static bundle into $1.
build_web() {
  local site=$1
  local src
  src=$(pugixml_source)
  cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release \
    -DPUGIXML_SOURCE_DIR="$src" -DGEMFALL_WERROR=$werror >/dev/null
  cmake --build build-web -j"$(nproc)"
  [ -f build-web/gemfall.wasm ] || { echo "the browser build failed" >&2; exit 1; }
  python3 tools/web/assemble.py --wasm build-web/gemfall.wasm --sounds build/assets --out "$site"
}

# The engine and its tests built with clang and libc++, the C++ library of the
# browser build, so faults that only that library shows (a function moved onto
# itself is emptied there) fail on the desktop too.
engine_tests_libcxx() {
  local src
  src=$(pugixml_source)
  CC=clang-16 CXX=clang++-16 CXXFLAGS="-stdlib=libc++" LDFLAGS="-stdlib=libc++" \
    cmake -S . -B build-libcxx -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEMFALL_ENGINE_ONLY=ON \
    -DPUGIXML_SOURCE_DIR="$src" -DGEMFALL_WERROR=$werror >/dev/null
  cmake --build build-libcxx -j"$(nproc)"
  ctest --test-dir build-libcxx -j"$(nproc)" --output-on-failure
}

# The browser tests' npm packages (puppeteer-core; lighthouse for measuring), pinned by the lockfile;
# the browser is Debian's chromium, never a download.
npm_deps() {
  [ -d node_modules/puppeteer-core ] && return
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
}

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# The desktop build comes first: the browser bundle takes its synthesized sounds.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEMFALL_WERROR=$werror >/dev/null
cmake --build build -j"$(nproc)"

case "${1:-play}" in
  play)
    shift || true
    exec ./build/gemfall "$@"
    ;;
  test)
    # A run needs room for four builds, the browsers' profiles and copies of
    # the bundle; on a full disk it fails far in, at whatever writes next.
    free_mb=$(df -Pm . | awk 'NR == 2 { print $4 }')
    if [ "${free_mb:-0}" -lt 6144 ]; then
      echo "dev.sh: only ${free_mb} MB free here; a test run needs about 6 GB" >&2
    fi
    python3 tools/check_layers.py  # no include reaches up the layers
    python3 tools/levelgen/levelgen.py --check
    ctest --test-dir build -j"$(nproc)" --output-on-failure
    engine_tests_libcxx
    # The browser bundle, and the game played in headless chromium.
    build_web build-web/site
    npm_deps
    # The sanitizer build, at low priority, while the browsers play (they use
    # a few cores and wait on the game's clock).
    mkdir -p build/logs
    nice -n 15 bash tools/reliability.sh --build >build/logs/asan-build.log 2>&1 &
    asan=$!
    node tests/web/run.mjs build-web/site
    # A new player's first visit in Chromium, Firefox ESR and WebKitGTK.
    node tests/web/engines.mjs build-web/site
    wait "$asan" || { cat build/logs/asan-build.log; exit 1; }
    # The suite again under the address and undefined-behaviour sanitizers, a
    # soak of every level and classic mode in that build, then a short fuzz
    # pass over every reader (docs/reliability.md).
    bash tools/reliability.sh "${FUZZ_SECONDS:-45}"
    ;;
  web)
    shift
    site=build-web/site
    serve_args=()
    while (($#)); do
      case "$1" in
        --host | --port)
          serve_args+=("$1" "${2:?$1 needs a value}")
          shift 2
          ;;
        *)
          site=$1
          shift
          ;;
      esac
    done
    build_web "$site"
    # Compressed copies, ETags and the right types (docs/web.md: publishing).
    exec node tools/web/serve.mjs "$site" "${serve_args[@]}"
    ;;
  *)
    echo "usage: bash tools/dev.sh play|test|web" >&2
    exit 2
    ;;
esac
