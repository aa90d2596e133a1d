#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz/ and fuzzes each one.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]   SECONDS per target (default 60),
#                                            targets: prefs script levelmap progress
#   FUZZ_JOBS=N    fuzzing processes per target; the targets fuzz side by side
#                  (default: cores - 1, shared out between them)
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
cores=$(($(nproc) > 1 ? $(nproc) - 1 : 1))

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

for t in "${targets[@]}"; do
  [ -n "${dict[$t]:-}" ] || {
    echo "fuzz: no target $t" >&2
    exit 2
  }
done

# Fuzzes one target with $per processes; prints one line, fails on a finding.
fuzz_one() {
  local t=$1 per=$2
  local corpus=$root/build-fuzz/corpus/$t
  local artifacts=$root/build-fuzz/artifacts/$t
  local logs=$root/build-fuzz/logs/$t
  mkdir -p "$corpus" "$artifacts" "$logs"
  rm -f "$logs"/fuzz-*.log
  local limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  local start
  start=$(date +%s)
  # One process per job, all growing the same corpus; libFuzzer writes
  # fuzz-N.log in the working directory.
  (cd "$logs" && "$root/build-fuzz/fuzz_$t" -jobs="$per" -workers="$per" "${limit[@]}" \
    -dict="$root/fuzz/dict/${dict[$t]}.dict" -max_len="${maxlen[$t]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$root/fuzz/corpus/$t" >/dev/null 2>&1) || true
  local took=$(($(date +%s) - start))
  local execs found
  execs=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  found=$(find "$artifacts" -type f | wc -l)
  if [ "$found" -gt 0 ] || grep -qE "ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|broken promise|runtime error" "$logs"/fuzz-*.log; then
    echo "fuzz $t: FINDING after $execs executions in ${took} s; inputs in $artifacts, logs in $logs"
    grep -hE "ERROR:|SUMMARY:|broken promise|runtime error" "$logs"/fuzz-*.log | sort | uniq | head -5
    return 1
  fi
  echo "fuzz $t: $execs executions in ${took} s ($per processes), corpus $(find "$corpus" -type f | wc -l) inputs, no finding"
}

# The targets fuzz side by side, the processes shared out between them, so
# the pass takes SECONDS however many targets there are.
per=${FUZZ_JOBS:-$((cores / ${#targets[@]}))}
((per >= 1)) || per=1
pids=()
for t in "${targets[@]}"; do
  fuzz_one "$t" "$per" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
exit $((failed > 0))
