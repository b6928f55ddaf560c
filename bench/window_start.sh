#!/usr/bin/env bash
# Start time of the main window against a one-label Qt window on the same X display: each program
# is started RUNS times as a whole process, timed from the start until its window is mapped, with
# an empty home folder (no settings, no desktop defaults). Prints the medians and their ratio.
# Release preset; starts a virtual X display (Xvfb) of its own when no display is set.
#   bench/window_start.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 2; }
xserver=""
if [ -z "${DISPLAY:-}" ]; then
  # A virtual display of its own, on a number no other job is likely to take at the same moment.
  for _ in 1 2 3 4 5; do
    n=$((200 + RANDOM % 500))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
    xserver=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill "$xserver" 2>/dev/null || true
    xserver=""
  done
  [ -n "$xserver" ] || { echo "no virtual display could be started" >&2; exit 1; }
fi
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j2 --target tiebreak-gui bench-one-label >/dev/null
bin="$root/build/release"

work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -z "$xserver" ] || kill "$xserver"' EXIT
mkdir -p "$work/home"

# Milliseconds from the start of the process to its visible window; empty when the program could not
# reach the display (the X server of a busy machine refuses a connection now and then).
try_start() {
  local title="$1"
  shift
  local start end pid
  start=$(date +%s%N)
  (cd "$work" && HOME="$work/home" exec "$@" >"$work/log" 2>&1) &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
      grep -q "could not connect to display" "$work/log" && return 0
      echo "$* ended before its window showed:" >&2
      cat "$work/log" >&2
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

time_to_window() {
  local ms
  for _ in 1 2 3 4 5; do
    ms=$(try_start "$@")
    [ -n "$ms" ] && { echo "$ms"; return; }
    echo "(a start could not reach the display; started again)" >&2
  done
  echo "$2 could not reach the display" >&2
  exit 1
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# One start of each first, so that both find the libraries in the page cache.
time_to_window "one-label window" "$bin/bench/bench-one-label" >/dev/null
time_to_window "Kalveron Tiebreak tool v" "$bin/tiebreak-gui" >/dev/null
label=() window=()
for _ in $(seq "$runs"); do
  label+=("$(time_to_window "one-label window" "$bin/bench/bench-one-label")")
  window+=("$(time_to_window "Kalveron Tiebreak tool v" "$bin/tiebreak-gui")")
done
l=$(printf '%s\n' "${label[@]}" | median)
w=$(printf '%s\n' "${window[@]}" | median)
echo "one-label window: median ${l} ms over $runs starts (${label[*]})"
echo "main window:      median ${w} ms over $runs starts (${window[*]})"
awk -v w="$w" -v l="$l" 'BEGIN {printf "ratio: %.2f (goal: at most 2)\n", w / l}'
