#!/usr/bin/env bash
# Sets up the machine, builds the release preset and runs `tiebreak` with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release --target tiebreak >&2
exec "$root/build/release/tiebreak" "$@"
