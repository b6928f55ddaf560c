#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60) from its seed corpus with its
# dictionary. Fails when a target finds a crash, a hang or a memory fault; the input that shows it
# is copied into fuzz/corpus/TARGET/ so that it is tried first from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
source scripts/build-env.sh
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz

status=0
for target in crosstable settings; do
  # What libFuzzer learns goes to a scratch corpus in the build tree; the seeds stay as they are.
  work=build/fuzz/run/$target
  artifacts=build/fuzz/findings/$target
  rm -rf "$artifacts"  # findings of an earlier run are in the corpus already
  mkdir -p "$work" "$artifacts"
  seeds=("fuzz/corpus/$target")
  if [ "$target" = crosstable ]; then seeds+=(examples tests/fixtures); fi
  echo "fuzz_$target: ${seconds} s"
  if ! "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -dict="fuzz/$target.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$work" "${seeds[@]}"; then
    status=1
    for finding in "$artifacts"/*; do
      [ -f "$finding" ] || continue
      cp "$finding" "fuzz/corpus/$target/"
      echo "fuzz_$target: finding kept as fuzz/corpus/$target/$(basename "$finding")" >&2
    done
  fi
done
exit "$status"
