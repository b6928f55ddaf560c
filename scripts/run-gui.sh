#!/usr/bin/env bash
# Sets up the machine, builds the release preset and starts the desktop window; the arguments
# become the input file name.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release --target tiebreak-gui >&2
exec "$root/build/release/tiebreak-gui" "$@"
