#!/usr/bin/env bash
# The command line over a generated tree of 10,000 crosstables (60 players, 9 rounds, the four
# notations, three tiebreaks selected): `cat` over the tree, then `tiebreak analyze --all-files`
# with one and with two jobs: wall time, files per second, CPU time (user + system of the process
# and its children) and the CPU against `cat`'s; run as root, the same again from a cold page
# cache (the caches are dropped before each command). Release preset. bench_batch measures the
# same run inside one process.
#   bench/batch.sh [TREE_DIRECTORY]   (kept and reused when given; otherwise temporary)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j2 --target tiebreak tiebreak-generate >/dev/null
bin="$root/build/release"
files=10000

work="$(mktemp -d)"
tree="${1:-$work/tree}"
trap 'rm -rf "$work"' EXIT
if [ "$(find "$tree" -name '*.txt' 2>/dev/null | wc -l)" -lt "$files" ]; then
  echo "generating $files files in $tree" >&2
  for d in $(seq 0 99); do mkdir -p "$tree/d$((d / 10))/s$((d % 10))"; done
  seq 0 $((files - 1)) | xargs -P "$(nproc)" -I{} sh -c \
    'i={}; d=$((i % 100)); "$0" 60 9 $((i % 4)) $((i + 1)) > "$1/d$((d / 10))/s$((d % 10))/t$i.txt"' \
    "$bin/bench/tiebreak-generate" "$tree"
fi

# Runs the command and prints "wall-seconds cpu-seconds" (CPU: user + system from /usr/bin/time,
# children included).
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$work/time" "$@"
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc -l) $(awk '{ print $1 + $2 }' "$work/time")"
}
printf '%-28s %9s %10s %9s %10s\n' "" "wall s" "files/s" "CPU s" "CPU/cat"
report() {  # LABEL WALL CPU
  printf '%-28s %9.3f %10.0f %9.2f %10s\n' "$1" "$2" "$(echo "$files / $2" | bc -l)" "$3" \
    "$(awk -v a="$3" -v b="$cat_cpu" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }')"
}

# One untimed pass first, so that the rows below all read the tree from the page cache.
find "$tree" -name '*.txt' -print0 | xargs -0 cat >/dev/null
read -r cat_wall cat_cpu < <(measure sh -c "find '$tree' -name '*.txt' -print0 | xargs -0 cat >/dev/null")
report "cat over the tree" "$cat_wall" "$cat_cpu"
for jobs in 1 2; do
  read -r wall cpu < <(measure "$bin/tiebreak" analyze --all-files "$tree" \
    -t buchholz-cut-1 -t most-wins -t direct-encounter -j "$jobs" -q -o "$work/report.$jobs")
  report "analyze --all-files -j $jobs" "$wall" "$cpu"
done
# The same from a cold page cache, when the caches can be dropped (root on Linux): the state of a
# first run over a tree that has just been copied or unpacked.
if [ -w /proc/sys/vm/drop_caches ]; then
  drop() { sync; echo 3 >/proc/sys/vm/drop_caches; }
  drop
  read -r cat_wall cat_cpu < <(measure sh -c "find '$tree' -name '*.txt' -print0 | xargs -0 cat >/dev/null")
  report "cat, cold cache" "$cat_wall" "$cat_cpu"
  for jobs in 1 2; do
    drop
    read -r wall cpu < <(measure "$bin/tiebreak" analyze --all-files "$tree" \
      -t buchholz-cut-1 -t most-wins -t direct-encounter -j "$jobs" -q -o "$work/report.cold.$jobs")
    report "analyze -j $jobs, cold cache" "$wall" "$cpu"
  done
fi
if cmp -s "$work/report.1" "$work/report.2"; then
  echo "the reports of -j 1 and -j 2 are the same"
else
  echo "the reports of -j 1 and -j 2 differ" && exit 1
fi
