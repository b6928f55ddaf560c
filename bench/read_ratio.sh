#!/usr/bin/env bash
# Reading (the reader, the five always-computed values and both fixed standings) against a plain
# line-splitting pass over the same bytes, in one run of bench_read: the ratio of the median CPU
# times of five repetitions, for 1000 players x 11 rounds and 320 x 100. Release preset.
#   bench/read_ratio.sh [BIN_DIR]   (defaults to build/release, built here)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-}"
if [ -z "$bin" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release -j2 --target bench_read >/dev/null
  bin="$root/build/release"
fi
"$bin/bench/bench_read" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"$/ {
      sub(/_median"$/, "", $1); sub(/^"/, "", $1); split($1, name, "/"); size = name[2] "x" name[3]
      cpu[name[1], size] = $4; bytes[name[1], size] = $6; sizes[size] = 1 }
    END {
      printf "%-10s %14s %14s %8s %10s\n", "file", "read ms", "split ms", "ratio", "read MB/s"
      for (s in sizes) printf "%-10s %14.3f %14.3f %8.1f %10.1f\n", s, cpu["BM_ReadInputFile", s],
        cpu["BM_SplitLines", s], cpu["BM_ReadInputFile", s] / cpu["BM_SplitLines", s],
        bytes["BM_ReadInputFile", s] / 1e6 }'
