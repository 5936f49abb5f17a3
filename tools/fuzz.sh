#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) with clang in build-fuzz/ and runs each for a
# set time, one after the other or all at once.
#
#   tools/fuzz.sh [--brief | --seconds N] [--parallel] [NAME...]
#
#   --brief      each target for a few seconds, about a minute in all (CI)
#   --seconds N  each target for N seconds (default 60)
#   --parallel   all targets at the same time, one process each
#   NAME...      only these targets (key_decoder, line_matcher, ...)
#
# Each run starts from the seed corpus in tests/fuzz/corpus/NAME and the
# corpus grown by earlier runs in build-fuzz/corpus/NAME; what a run finds
# (crash-*, leak-*, timeout-*) lands in build-fuzz/findings/NAME, its log in
# build-fuzz/logs/NAME.log. Nothing is written into the tree. The exit code is
# 1 when any target found anything.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=0
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --brief) seconds=8 ;;
    --seconds) seconds="$2"; shift ;;
    --parallel) parallel=1 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1") ;;
  esac
  shift
done
if [ ${#names[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi

build=build-fuzz
# The whole-program targets make and remove a folder per input: in memory
# where there is room for it.
if [ -z "${TINTARAY_FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TINTARAY_FUZZ_TMPDIR=/dev/shm
fi
export TMPDIR="${TINTARAY_FUZZ_TMPDIR:-${TMPDIR:-/tmp}}"
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTINTARAY_FUZZ=ON -DTINTARAY_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Runs one target; its exit code is libFuzzer's (0 when nothing was found).
run_target() {
  local name=$1
  mkdir -p "$build/corpus/$name" "$build/findings/$name" "$build/logs"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name/" "$build/corpus/$name" "tests/fuzz/corpus/$name" \
    > "$build/logs/$name.log" 2>&1
}

# One line per target: executions, coverage, and the finding if any.
report() {
  local name=$1 status=$2 log="$build/logs/$1.log"
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    printf '%-18s %12s executions  %s  no findings\n' "$name" "${runs:-?}" "$cov"
  else
    printf '%-18s FOUND A FAULT (exit %s); log %s, input in %s/findings/%s:\n' \
      "$name" "$status" "$log" "$build" "$name"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 || true
  fi
}

failed=0
if [ "$parallel" -eq 1 ]; then
  pids=()
  for name in "${names[@]}"; do
    run_target "$name" &
    pids+=($!)
  done
  for i in "${!names[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report "${names[$i]}" "$status"
    [ "$status" -eq 0 ] || failed=1
  done
else
  for name in "${names[@]}"; do
    status=0
    run_target "$name" || status=$?
    report "$name" "$status"
    [ "$status" -eq 0 ] || failed=1
  done
fi
exit $failed
