#!/usr/bin/env bash
# Sets up a Debian machine for Gemfall, builds it, and plays or tests it.
#   bash tools/dev.sh play [game options]   install, build, start the game
#   bash tools/dev.sh test                  install, build, run the whole test suite
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config python3 clang-14 libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpugixml-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEMFALL_WERROR=$werror >/dev/null
cmake --build build -j"$(nproc)"

case "${1:-play}" in
  play)
    shift || true
    exec ./build/gemfall "$@"
    ;;
  test)
    python3 tools/levelgen/levelgen.py --check
    ctest --test-dir build -j"$(nproc)" --output-on-failure
    # The suite again under the address and undefined-behaviour sanitizers, a
    # soak of every level and classic mode in that build, then a short fuzz
    # pass over every reader (docs/reliability.md).
    bash tools/reliability.sh "${FUZZ_SECONDS:-45}"
    ;;
  *)
    echo "usage: bash tools/dev.sh play|test" >&2
    exit 2
    ;;
esac
