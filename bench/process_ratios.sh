#!/usr/bin/env bash
# Whole `tiebreak analyze` processes with all 22 tiebreaks selected, on generated files of
# 200 players x 9 rounds and 1000 x 11, against the same command on a 2-player file in the same
# run: CPU time (user + system, median of the runs), peak memory (max RSS) and, with
# --instructions, the instruction counts under callgrind, which do not depend on the load of a
# shared machine. Release preset.
#   bench/process_ratios.sh [--instructions] [--runs N] [BIN_DIR [REFERENCE_BIN_DIR]]
# BIN_DIR defaults to build/release (built here when it is the default). With a reference build
# directory, the reports of both builds are compared byte for byte on every file measured and
# every example crosstable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
instructions=0
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --instructions) instructions=1; shift ;;
    --runs) runs="$2"; shift 2 ;;
    *) break ;;
  esac
done
bin="${1:-}"
reference="${2:-}"
if [ -z "$bin" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release -j2 --target tiebreak tiebreak-generate >/dev/null
  bin="$root/build/release"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/bench/tiebreak-generate" 2 1 0 3 0 >"$work/p2.txt"
"$bin/bench/tiebreak-generate" 200 9 0 5 >"$work/p200.txt"
"$bin/bench/tiebreak-generate" 1000 11 0 7 >"$work/p1000.txt"
all=()
for id in $(seq 1 22); do all+=(-t "$id"); done
# The floor under every process on this machine: a static program that does nothing, built like
# the release binary. Its C library's start-up alone (the processor probe traps to the hypervisor
# on a virtual machine) is a large part of a 2-player run.
nothing=""
if printf 'int main() { return 0; }\n' | "${CXX:-c++}" -O2 -static-pie -x c++ - -o "$work/nothing" 2>/dev/null; then
  nothing="$work/nothing"
fi

# One run of the command: "cpu-seconds max-rss-kb". CPU is perf's task-clock, which counts to
# the microsecond, or else user + system from /usr/bin/time, which counts to 10 ms.
run_once() {
  local cpu
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  cpu=$(awk '{ printf "%.4f", $1 + $2 }' "$work/time")
  if command -v perf >/dev/null && perf stat -x, -e task-clock -o "$work/perf" "$@" >/dev/null 2>&1; then
    cpu=$(awk -F, '$3 == "task-clock" { printf "%.4f", $1 / 1000 }' "$work/perf")
  fi
  echo "$cpu $(awk '{ print $3 }' "$work/time")"
}
# The files take turns run by run, so that a slow spell of a shared machine falls on all of them
# alike instead of on whichever was measured then.
names=(p2 p200 p1000)
for i in $(seq 1 "$runs"); do
  for name in "${names[@]}"; do
    run_once "$bin/tiebreak" analyze "$work/$name.txt" "${all[@]}" -o "$work/report.txt" >>"$work/runs.$name"
  done
  if [ -n "$nothing" ]; then run_once "$nothing" >>"$work/runs.nothing"; fi
done
# Median over the runs of column C of NAME's runs.
median() { sort -n -k "$2,$2" "$work/runs.$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }
measure() { echo "$(median "$1" 1) $(median "$1" 2)"; }

instructions_of() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$bin/tiebreak" analyze "$1" \
    "${all[@]}" -o "$work/report.txt" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-26s %9s %9s %10s\n' "analyze, all 22" "CPU s" "ratio" "max RSS KB"
read -r base_cpu base_rss < <(measure p2)
printf '%-26s %9.4f %9s %10d\n' "2 players (reference)" "$base_cpu" "1" "$base_rss"
for name in p200 p1000; do
  read -r cpu rss < <(measure "$name")
  ratio=$(awk -v a="$cpu" -v b="$base_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-26s %9.4f %9s %10d\n' "${name#p} players" "$cpu" "$ratio" "$rss"
done
if [ -n "$nothing" ]; then
  read -r cpu rss < <(measure nothing)
  ratio=$(awk -v a="$cpu" -v b="$base_cpu" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-26s %9.4f %9s %10d\n' "static no-op (floor)" "$cpu" "$ratio" "$rss"
fi

if [ "$instructions" = 1 ]; then
  printf '\n%-26s %15s %9s\n' "analyze, all 22" "instructions" "ratio"
  base_ir=$(instructions_of "$work/p2.txt")
  printf '%-26s %15d %9s\n' "2 players (reference)" "$base_ir" "1"
  for name in p200 p1000; do
    ir=$(instructions_of "$work/$name.txt")
    printf '%-26s %15d %9.2f\n' "${name#p} players" "$ir" "$(awk -v a="$ir" -v b="$base_ir" 'BEGIN { print a / b }')"
  done
fi

if [ -n "$reference" ]; then
  differ=0
  for file in "$work"/p2.txt "$work"/p200.txt "$work"/p1000.txt "$root"/examples/*.txt; do
    for selection in all none; do
      args=()
      rm -f "$work/new.txt" "$work/old.txt"
      [ "$selection" = all ] && args=("${all[@]}")
      "$bin/tiebreak" analyze "$file" "${args[@]}" -o "$work/new.txt" >/dev/null 2>&1 || true
      "$reference/tiebreak" analyze "$file" "${args[@]}" -o "$work/old.txt" >/dev/null 2>&1 || true
      if ! cmp -s "$work/new.txt" "$work/old.txt"; then
        echo "reports differ: $file ($selection)"
        differ=1
      fi
    done
  done
  [ "$differ" = 0 ] && echo "reports of both builds are the same on every file measured and every example"
  exit "$differ"
fi
