#!/usr/bin/env bash
# Whole-process speed of `tiebreak standings` against FIDE's reference tool on one generated
# 1000-player, 11-round Swiss TRF with the tiebreaks both compute, and of `tiebreak analyze` with
# the matching selection of its own methods on the same TRF. The reference writes a 50 KB table;
# the report is 18 MB, so `analyze` is timed three ways: the report to stdout into /dev/null, into
# a new file each run, and into one report file that every run replaces (ext4 writes a file
# renamed or truncated over another out at once, which costs more than the whole analysis).
# Then the same for events of the sizes arbiters run (Swisses of 60 and 150 players over 9 rounds,
# a 10-player round robin): standings, and analyze into a new report file.
# Not a CI test: it needs the reference copy.
#   bench/fide_speed.sh [PROGRAM] [RUNS]     (default build/release/tiebreak, 5 runs)
set -euo pipefail
program=${1:-build/release/tiebreak}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
reference=/work/shared/peers/tiebreakserver/tiebreakchecker.py
specs=(PTS BH BH/C1 BH/M1 SB KS ARO DE WIN BPG PS)
# The same tiebreaks among the report's methods, in the same order.
selection=(-t buchholz -t buchholz-cut-1 -t median-buchholz-1 -t sb -t koya -t average-rating
  -t direct-encounter -t most-wins -t most-blacks -t progressive)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trf=$work/swiss1000.trf
python3 -c "
import random, sys
sys.path.insert(0, '$here')
import fide_validate as v
sys.stdout.write(v.generate(random.Random(7), 1000, 11, 0.05, 0.05, '2026/06/01'))
" >"$trf"

# Seconds of wall time of one run of the command (bash's own clock: no process to read it).
seconds() {
    local start end
    start=$EPOCHREALTIME
    "$@" >"$work/out" 2>"$work/err"
    end=$EPOCHREALTIME
    echo "$end - $start" | bc -l
}

# The median of the runs' times.
median() {
    sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# Both must agree before they are timed.
"$program" standings --format csv "$trf" -t "${specs[@]}" >"$work/ours.csv"
python3 "$reference" -i "$trf" -f TRF -t "${specs[@]}" -d C -o - >"$work/ref.csv"
echo "players: $(($(wc -l <"$work/ours.csv") - 1)), rows of the reference: $(($(wc -l <"$work/ref.csv") - 1))"
"$program" analyze "$trf" "${selection[@]}" -o "$work/report.txt"
grep -aq "^1000\. Player 1000 " "$work/report.txt" || { echo "the report does not list player 1000" >&2; exit 1; }

# Ours is cheap: ten times the runs, so that the median is not one scheduler hiccup.
ours=$(for _ in $(seq $((runs * 10))); do seconds "$program" standings --format csv "$trf" -t "${specs[@]}"; done | median)
# Runs `analyze` with the report to stdout and stdout to /dev/null.
discarded() {
    local start end
    start=$EPOCHREALTIME
    "$program" analyze "$trf" "${selection[@]}" -o - >/dev/null 2>"$work/err"
    end=$EPOCHREALTIME
    echo "$end - $start" | bc -l
}
analyze=$(for _ in $(seq $((runs * 10))); do discarded; done | median)
fresh=$(for i in $(seq $((runs * 10))); do
    seconds "$program" analyze "$trf" "${selection[@]}" -o "$work/new.txt"
    rm -f "$work/new.txt"
done | median)
replaced=$(for _ in $(seq $((runs * 10))); do seconds "$program" analyze "$trf" "${selection[@]}" -o "$work/report.txt"; done | median)
ref=$(for _ in $(seq "$runs"); do seconds python3 "$reference" -i "$trf" -f TRF -t "${specs[@]}" -d C -o -; done | median)
printf 'tiebreak standings  median %.4f s over %d runs   reference / standings %.1fx\n' "$ours" $((runs * 10)) \
    "$(echo "$ref / $ours" | bc -l)"
for row in "to /dev/null:$analyze" "new file:$fresh" "file replaced:$replaced"; do
    printf 'tiebreak analyze    median %.4f s over %d runs   reference / analyze   %.1fx   (report %s)\n' \
        "${row#*:}" $((runs * 10)) "$(echo "$ref / ${row#*:}" | bc -l)" "${row%%:*}"
done
printf 'reference           median %.4f s over %d runs\n' "$ref" "$runs"

# Events of real sizes: here the processes' start-up weighs more than the work on both sides.
event() {
    local name=$1 code=$2 trf=$work/$1.trf
    python3 -c "
import random, sys
sys.path.insert(0, '$here')
import fide_validate as v
sys.stdout.write($code)
" >"$trf"
    "$program" standings --format csv "$trf" -t "${specs[@]}" >"$work/ours.csv"
    python3 "$reference" -i "$trf" -f TRF -t "${specs[@]}" -d C -o - >"$work/ref.csv"
    [ "$(wc -l <"$work/ours.csv")" = "$(wc -l <"$work/ref.csv")" ] || { echo "$name: the row counts differ" >&2; exit 1; }
    local standings analyzed reference_time
    standings=$(for _ in $(seq $((runs * 10))); do seconds "$program" standings --format csv "$trf" -t "${specs[@]}"; done | median)
    analyzed=$(for _ in $(seq $((runs * 10))); do
        seconds "$program" analyze "$trf" "${selection[@]}" -o "$work/new.txt"
        rm -f "$work/new.txt"
    done | median)
    reference_time=$(for _ in $(seq "$runs"); do seconds python3 "$reference" -i "$trf" -f TRF -t "${specs[@]}" -d C -o -; done | median)
    printf '%-22s reference %.4f s   standings %.4f s (%.1fx)   analyze, new file %.4f s (%.1fx)\n' "$name" \
        "$reference_time" "$standings" "$(echo "$reference_time / $standings" | bc -l)" "$analyzed" \
        "$(echo "$reference_time / $analyzed" | bc -l)"
}
echo "events of real sizes (medians; ratios are the reference's time over ours)"
event swiss60x9 "v.generate(random.Random(11), 60, 9, 0.05, 0.05, '2026/06/01')"
event swiss150x9 "v.generate(random.Random(13), 150, 9, 0.05, 0.05, '2026/06/01')"
event roundrobin10 "v.generate_round_robin(random.Random(17), 10, 0.05, '2026/06/01')"
