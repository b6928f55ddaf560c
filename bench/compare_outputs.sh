#!/usr/bin/env bash
# Runs two builds of the command line over the same inputs and compares every output byte for
# byte: stdout, stderr with the exit code, and the report files. For reshaping the code without
# changing what it writes.
#
#   bench/compare_outputs.sh OLD_TIEBREAK NEW_TIEBREAK [GENERATOR]
#   bench/compare_outputs.sh --revisions OLD_REV NEW_REV
#
# With two binaries, GENERATOR is a tiebreak-generate (default: the one beside NEW_TIEBREAK's
# build, build/*/bench/tiebreak-generate). With --revisions both revisions are checked out into
# temporary directories and built with the release preset; the generator of NEW_REV is used.
#
# Inputs: examples/, tests/fixtures/ and generated tournaments of every notation (several sizes,
# seeds and forfeit rates). Per file: analyze -o - with several selections (the report and its JSON figures), --unplayed-average,
# rounds-to-cut variants, values as text and CSV; then analyze --all-files over a tree of all of
# them. TRF files (fixtures and generated, python3 needed) go through analyze, values and the FIDE
# standings in every format, with explanations; the examples through the standings as well.
# Prints one line per difference and a summary; exits 1 when anything differs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build_revision() {  # REV DIR: exports REV into DIR and builds tiebreak and tiebreak-generate there
  mkdir -p "$2"
  git -C "$root" archive "$1" | tar -x -C "$2"
  cmake -S "$2" -B "$2/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIEBREAK_TESTS=OFF -DTIEBREAK_GUI=OFF \
    -DTIEBREAK_BENCH=ON -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
  cmake --build "$2/build" -j2 --target tiebreak tiebreak-generate >/dev/null
}

if [ "${1:-}" = "--revisions" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --revisions OLD_REV NEW_REV" >&2; exit 2; }
  build_revision "$2" "$work/rev-old"
  build_revision "$3" "$work/rev-new"
  old="$work/rev-old/build/tiebreak"
  new="$work/rev-new/build/tiebreak"
  generator="$work/rev-new/build/bench/tiebreak-generate"
else
  [ $# -ge 2 ] || { echo "usage: $0 OLD_TIEBREAK NEW_TIEBREAK [GENERATOR] | --revisions OLD NEW" >&2; exit 2; }
  old="$(realpath "$1")"
  new="$(realpath "$2")"
  generator="${3:-$(dirname "$new")/bench/tiebreak-generate}"
fi
for b in "$old" "$new" "$generator"; do
  [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }
done

# The inputs, in a tree of their own (the all-files run walks it).
inputs="$work/inputs"
mkdir -p "$inputs/examples" "$inputs/fixtures" "$inputs/generated"
cp "$root"/examples/*.txt "$inputs/examples/"
cp "$root"/tests/fixtures/*.txt "$inputs/fixtures/"
for notation in 0 1 2 3; do
  for size in "7 5" "24 7" "60 9" "150 11"; do
    for seed in 1 2; do
      for rate in 0 0.08; do
        set -- $size
        mkdir -p "$inputs/generated/n$notation"
        "$generator" "$1" "$2" "$notation" "$seed" "$rate" \
          >"$inputs/generated/n$notation/p$1_r$2_s${seed}_u$rate.txt"
      done
    done
  done
done

# TRF inputs: the fixtures and generated Swiss and round robin events, one of them with start
# numbers that have gaps and records out of order (the model numbers players 1..n).
trf_inputs="$work/trf"
mkdir -p "$trf_inputs"
cp "$root"/tests/fixtures/trf/*.trf "$trf_inputs/"
python3 - "$root/bench" "$trf_inputs" <<'PYTHON'
import random, sys
sys.path.insert(0, sys.argv[1])
import fide_validate as v
out = sys.argv[2]
events = {
    "swiss12.trf": v.generate(random.Random(1), 12, 5, 0.15, 0.1, "2025/11/01"),
    "swiss40.trf": v.generate(random.Random(2), 40, 7, 0.15, 0.05, "2026/04/01"),
    "swiss150.trf": v.generate(random.Random(3), 150, 9, 0.05, 0.1, ""),
    "swiss1000.trf": v.generate(random.Random(7), 1000, 11, 0.05, 0.05, "2026/06/01"),
    "rr10.trf": v.generate_round_robin(random.Random(4), 10, 0.05, "2025/05/01"),
}
# Start number n becomes 3n + 2, and the records are listed from the last to the first.
def renumbered(text):
    lines = text.split("\n")
    def number(field):
        return "%4d" % (3 * int(field) + 2) if field.strip() and int(field) else field
    players = []
    for line in lines:
        if not line.startswith("001 "):
            continue
        line = line[:4] + number(line[4:8]) + line[8:]
        for b in range(91, len(line), 10):
            line = line[:b] + number(line[b:b + 4]) + line[b + 4:]
        players.append(line)
    others = [line for line in lines if line and not line.startswith("001 ")]
    return "\n".join(others + players[::-1]) + "\n"
events["swiss40_gaps.trf"] = renumbered(events["swiss40.trf"])
for name, text in events.items():
    with open(out + "/" + name, "w") as f:
        f.write(text)
PYTHON

all22=()
for id in $(seq 1 22); do all22+=(-t "$id"); done
reversed22=()
for id in $(seq 22 -1 1); do reversed22+=(-t "$id"); done

# One variant per line: the arguments after the file's subcommand, "|" separating words.
analyze_variants=(
  ""
  "-t|buchholz|-t|most-wins"
  "-t|missing-points|-t|zermelo|-t|direct-encounter"
  "-t|7|-t|3|-t|1|-t|11|-t|9"
  "$(IFS='|'; echo "${all22[*]}")"
  "$(IFS='|'; echo "${reversed22[*]}")"
  "--unplayed-average|$(IFS='|'; echo "${all22[*]}")"
  "--unplayed-average|-t|buchholz-cut-1|-t|median-buchholz-2"
  "--rounds-to-cut|0|$(IFS='|'; echo "${all22[*]}")"
  "--rounds-to-cut|1|-t|winbonus|-t|kalveron|-t|progressive"
  "--rounds-to-cut|3|$(IFS='|'; echo "${reversed22[*]}")"
  "--rounds-to-cut| 2.5 |-t|buchholz|-t|sb"
  "--rounds-to-cut|x|-t|koya|-t|smerdon"
  "--rounds-to-cut|-1|-t|pepechuy|-t|kalveron2"
  "--rounds-to-cut|150|-t|rincewind1|-t|average-rating-cut-1"
  "--json|$(IFS='|'; echo "${all22[*]}")"
  "--format|json|--unplayed-average|--rounds-to-cut|1|-t|kalveron|-t|buchholz|-t|progressive"
)
values_variants=(
  "--format|csv"
  "--format|csv|$(IFS='|'; echo "${all22[*]}")"
  "--format|csv|--unplayed-average|--rounds-to-cut|1|$(IFS='|'; echo "${all22[*]}")"
  "--format|text|$(IFS='|'; echo "${all22[*]}")"
)

compared=0
differences=0
# run LABEL ARGS...: runs both binaries from the same directory and compares what they wrote.
run_both() {
  local label="$1"
  shift
  local side
  for side in old new; do
    local bin="$old"
    [ "$side" = new ] && bin="$new"
    rm -rf "$work/$side" && mkdir -p "$work/$side"
    local status=0
    (cd "$work/$side" && "$bin" "$@" >"$work/$side.out" 2>"$work/$side.err") || status=$?
    echo "$status" >"$work/$side.status"
  done
  compared=$((compared + 1))
  local what
  for what in out err status; do
    if ! cmp -s "$work/old.$what" "$work/new.$what"; then
      differences=$((differences + 1))
      echo "DIFFERS ($what): $label"
      diff <(cat -A "$work/old.$what") <(cat -A "$work/new.$what") | head -5 || true
    fi
  done
  if ! diff -r "$work/old" "$work/new" >/dev/null; then
    differences=$((differences + 1))
    echo "DIFFERS (files written): $label"
  fi
}

files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel="${file#"$inputs"/}"
  for variant in "${analyze_variants[@]}"; do
    IFS='|' read -r -a args <<<"$variant"
    run_both "analyze $rel ${args[*]:-}" analyze "$file" -o - "${args[@]}"
  done
  for variant in "${values_variants[@]}"; do
    IFS='|' read -r -a args <<<"$variant"
    run_both "values $rel ${args[*]}" values "$file" "${args[@]}"
  done
done < <(find "$inputs" -name '*.txt' -print0 | sort -z)

# Every TRF read by the report and by the FIDE standings; the crosstables by the standings too.
fide_specs=(-t PTS -t BH -t BH/C1 -t BH/M1 -t SB -t KS -t ARO -t DE -t WIN -t BPG -t PS -t FB -t AOB -t SB/C1
  -t ARO/C1 -t TPR -t PTP -t APRO -t APPO -t STD -t TPN -t RTNG/U1000 -t WON -t BWG -t GE -t KS/L60 -t BH/P)
standings_variants=(
  ""
  "--format|csv"
  "--format|json|--rules|2024"
  "--rules|2026|$(IFS='|'; echo "${fide_specs[*]}")"
  "--format|csv|--rules|2024|$(IFS='|'; echo "${fide_specs[*]}")"
  "--format|json|-t|DE|-t|BH/C2|-t|SB/M1|-t|PS/C1"
  "--explain|5|$(IFS='|'; echo "${fide_specs[*]}")"
  "--explain|17|--rules|2024|-t|BH/C1|-t|SB|-t|DE"
)
while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel="${file#"$work"/}"
  for variant in "${analyze_variants[@]:0:5}"; do
    IFS='|' read -r -a args <<<"$variant"
    run_both "analyze $rel ${args[*]:-}" analyze "$file" -o - "${args[@]}"
  done
  run_both "values $rel" values "$file" --format csv "${all22[@]}"
done < <(find "$trf_inputs" -name '*.trf' -print0 | sort -z)
while IFS= read -r -d '' file; do
  rel="${file#"$work"/}"
  for variant in "${standings_variants[@]}"; do
    IFS='|' read -r -a args <<<"$variant"
    run_both "standings $rel ${args[*]:-}" standings "$file" "${args[@]}"
  done
done < <(find "$trf_inputs" "$inputs/examples" \( -name '*.trf' -o -name '*.txt' \) -print0 | sort -z)

all_files_variants=(
  "-t|buchholz|-t|most-wins|-t|direct-encounter"
  "$(IFS='|'; echo "${all22[*]}")"
  "--unplayed-average|--rounds-to-cut|1|$(IFS='|'; echo "${reversed22[*]}")"
  "-j|1|-t|zermelo|-t|missing-points"
  "--json|$(IFS='|'; echo "${all22[*]}")"
)
for variant in "${all_files_variants[@]}"; do
  IFS='|' read -r -a args <<<"$variant"
  # The report goes to the run's own directory (outside the tree), so both sides write the same name.
  run_both "analyze --all-files ${args[*]}" analyze --all-files "$inputs" -q -o report.txt "${args[@]}"
done

echo "input files: $files (examples, fixtures, generated in 4 notations, TRF fixtures and generated TRF)"
echo "runs compared: $compared (each: stdout, stderr, exit code, files written)"
echo "differences: $differences"
[ "$differences" -eq 0 ]
