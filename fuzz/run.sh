#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz/ and fuzzes each one.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]   SECONDS per target (default 60),
#                                            targets: prefs script levelmap progress
#   FUZZ_JOBS=N    fuzzing processes per target (default: cores - 1)
#   FUZZ_RUNS=N    stop each process after N executions instead of the time
#                  (the figures in docs/reliability.md were made that way)
#
# Each target starts from its committed seeds (fuzz/corpus/TARGET) and the
# corpus it grew before (build-fuzz/corpus/TARGET). A finding (crash, sanitizer
# report, broken promise, timeout, memory blow-up) is kept under
# build-fuzz/artifacts/TARGET/ and fails the run; make it a regression case by
# copying it to fuzz/regressions/TARGET/ (the test suite replays that folder).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(prefs script levelmap progress)
jobs=${FUZZ_JOBS:-$(($(nproc) > 1 ? $(nproc) - 1 : 1))}

# clang and its fuzzer runtime come from Debian.
if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-14 libclang-rt-14-dev
fi

CXX=clang++-14 cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >build-fuzz/build.log 2>&1 || {
  tail -40 build-fuzz/build.log
  exit 1
}

declare -A dict=([prefs]=json [script]=json [levelmap]=levelmap [progress]=progress)
declare -A maxlen=([prefs]=4096 [script]=4096 [levelmap]=1024 [progress]=32768)

failed=0
for t in "${targets[@]}"; do
  [ -n "${dict[$t]:-}" ] || {
    echo "fuzz: no target $t" >&2
    exit 2
  }
  corpus=$root/build-fuzz/corpus/$t
  artifacts=$root/build-fuzz/artifacts/$t
  logs=$root/build-fuzz/logs/$t
  mkdir -p "$corpus" "$artifacts" "$logs"
  rm -f "$logs"/fuzz-*.log
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  start=$(date +%s)
  # One process per job, all growing the same corpus; libFuzzer writes
  # fuzz-N.log in the working directory.
  (cd "$logs" && "$root/build-fuzz/fuzz_$t" -jobs="$jobs" -workers="$jobs" "${limit[@]}" \
    -dict="$root/fuzz/dict/${dict[$t]}.dict" -max_len="${maxlen[$t]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$root/fuzz/corpus/$t" >/dev/null 2>&1) || true
  took=$(($(date +%s) - start))
  execs=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  found=$(find "$artifacts" -type f | wc -l)
  if [ "$found" -gt 0 ] || grep -qE "ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|broken promise|runtime error" "$logs"/fuzz-*.log; then
    echo "fuzz $t: FINDING after $execs executions in ${took} s; inputs in $artifacts, logs in $logs"
    grep -hE "ERROR:|SUMMARY:|broken promise|runtime error" "$logs"/fuzz-*.log | sort | uniq | head -5
    failed=$((failed + 1))
  else
    echo "fuzz $t: $execs executions in ${took} s ($jobs processes), corpus $(find "$corpus" -type f | wc -l) inputs, no finding"
  fi
done
exit $((failed > 0))
