#!/usr/bin/env bash
# The study against the all-files run over the same generated tree (60 players, 9 rounds, the four
# notations): CPU seconds of `tiebreak study` with all 22 tiebreaks and of `tiebreak analyze
# --all-files` with three, files per CPU-second for each, and their ratio. One job each, release
# preset. The tree is the batch benchmark's (bench/batch.sh makes 10,000 files); fewer may be given.
#   bench/study.sh [TREE_DIRECTORY [FILES]]   (the tree is kept and reused when given)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j2 --target tiebreak tiebreak-generate >/dev/null
bin="$root/build/release"
files="${2:-10000}"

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
files=$(find "$tree" -name '*.txt' | wc -l)

# User + system CPU seconds of a command.
cpu() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1 || true; } 2>&1 | awk '{ print $1 + $2 }'
}

analyze=$(cpu "$bin/tiebreak" analyze --all-files "$tree" -t buchholz-cut-1 -t most-wins \
  -t direct-encounter -j 1 -q -o "$work/report.txt")
study=$(cpu "$bin/tiebreak" study -j 1 -o "$work/study.txt" "$tree")
printf '%-40s %8.2f CPU s %8.1f files per CPU-second\n' "analyze --all-files, 3 tiebreaks" "$analyze" \
  "$(echo "$files / $analyze" | bc -l)"
printf '%-40s %8.2f CPU s %8.1f files per CPU-second\n' "study, 22 tiebreaks" "$study" \
  "$(echo "$files / $study" | bc -l)"
printf 'ratio study / analyze: %.2f (goal: at most 3)\n' "$(echo "$study / $analyze" | bc -l)"
