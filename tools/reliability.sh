#!/usr/bin/env bash
# The reliability pass CI makes on every submission:
#   1. the whole test suite built with the address and undefined-behaviour
#      sanitizers (build-asan/, GEMFALL_SANITIZE=ON: the board invariant check
#      runs every frame there) and run by ctest;
#   2. a soak: every level and classic mode, two seeds each (596 games), played
#      by `gemfall sim` in the sanitizer build, one game per process;
#   3. a short fuzz pass over each reader (fuzz/run.sh: clang + libFuzzer).
# Any sanitizer report fails the run: undefined behaviour stops the program
# like a memory fault does.
#
#   bash tools/reliability.sh [FUZZ_SECONDS]   seconds of fuzzing (default 60; 0 skips fuzzing)
#   bash tools/reliability.sh --build          only the sanitizer build (the test command
#                                              makes it while the browser tests run)
#   SOAK_SEEDS="1 2"   seeds the soak plays every game with ("" skips the soak)
#
# docs/reliability.md lists what is covered and the longer runs behind its figures.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
[ "${1:-}" = --build ] && build_only=1
fuzz_seconds=${1:-60}
jobs=$(nproc)

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

start=$(date +%s)
echo "== sanitizer build (build-asan)"
# No -Werror here: the optimiser's may-be-uninitialized guesses are unreliable
# under the sanitizers' instrumentation; the normal build keeps the warnings strict.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEMFALL_SANITIZE=ON -DGEMFALL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1 || {
  tail -60 build-asan/build.log
  exit 1
}
echo "   built in $(($(date +%s) - start)) s"
((build_only)) && exit 0

echo "== test suite under the sanitizers"
tests_ok=1
ctest --test-dir build-asan -j"$jobs" --output-on-failure || tests_ok=0

# One game per process: each game starts from a fresh program, as a player's does.
soak_ok=1
soak_seeds=${SOAK_SEEDS-1 2}
if [ -n "$soak_seeds" ]; then
  echo "== soak: every level and classic mode, seeds $soak_seeds"
  soak=build-asan/soak
  rm -rf "$soak" && mkdir -p "$soak"
  soak_start=$(date +%s)
  games=$(($(echo $soak_seeds | wc -w) * 298))
  for s in $soak_seeds; do
    for l in $(seq 1 297); do echo "--level $l --seeds $s-$s"; done
    echo "--classic --seeds $s-$s"
  done | xargs -P "$jobs" -L 1 sh -c \
    'out='"$soak"'/game$(printf %s "$*" | tr -c "a-z0-9" _).txt; build-asan/gemfall sim "$@" >"$out" 2>&1 || echo "soak: FAILED gemfall sim $* (see $out)"' sh |
    tee "$soak/failures.txt"
  played=$(cat "$soak"/game_*.txt 2>/dev/null | grep -cE '^level .* (won|lost|capped) ' || true)
  frames=$(cat "$soak"/game_*.txt 2>/dev/null | grep -E '^level ' | sed -n 's/.* frames \([0-9]*\) .*/\1/p' | awk '{s += $1} END {print s + 0}')
  won=$(cat "$soak"/game_*.txt 2>/dev/null | grep -cE '^level .* won ' || true)
  echo "   $played of $games games played to their end ($won won), $frames frames checked, $(($(date +%s) - soak_start)) s"
  if [ -s "$soak/failures.txt" ] || [ "$played" -ne "$games" ]; then soak_ok=0; fi
fi

fuzz_ok=1
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzzing, ${fuzz_seconds} s per reader"
  bash fuzz/run.sh "$fuzz_seconds" || fuzz_ok=0
fi

echo "== reliability pass: $(($(date +%s) - start)) s; sanitizer tests $([ $tests_ok = 1 ] && echo clean || echo FAILED);" \
  "soak $([ -z "$soak_seeds" ] && echo skipped || ([ $soak_ok = 1 ] && echo clean || echo FAILED));" \
  "fuzzing $([ "$fuzz_seconds" = 0 ] && echo skipped || ([ $fuzz_ok = 1 ] && echo "no finding" || echo FINDING))"
[ $tests_ok = 1 ] && [ $soak_ok = 1 ] && [ $fuzz_ok = 1 ]
