#!/usr/bin/env bash
# Times wc -l and grep -c -i -F on the files that bench_console_file_reader
# makes, for comparison with its MB/s figures. Run the benchmark first.
set -euo pipefail
dir="${TINTARAY_BENCH_DIR:-/tmp/tintaray-bench}"
for f in "$dir"/crlf.txt "$dir"/lf.txt; do
  bytes=$(stat -c %s "$f")
  cat "$f" > /dev/null # into the page cache, as the benchmark has it
  for tool in "wc -l" "grep -c -i -F quixotic\\ zebra"; do
    best=""
    for run in 1 2 3 4 5; do
      start=$(date +%s.%N)
      eval "LC_ALL=C $tool \"$f\"" > /dev/null || true
      end=$(date +%s.%N)
      t=$(echo "$end - $start" | bc -l)
      if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    printf '%-10s %-32s %8.1f MB/s\n' "$(basename "$f")" "$tool" "$(echo "$bytes / 1048576 / $best" | bc -l)"
  done
done
