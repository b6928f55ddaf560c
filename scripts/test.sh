#!/usr/bin/env bash
# Sets up the machine, builds with the sanitizers and runs every test. TIEBREAK_TSAN=1 also builds
# the batch tests with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
preset=${TIEBREAK_TEST_PRESET:-asan}
cmake --preset "$preset" "${launcher[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [ "${TIEBREAK_TSAN:-0}" = 1 ]; then
  cmake --preset tsan "${launcher[@]}" >/dev/null
  cmake --build --preset tsan
  ctest --preset tsan -j "$(nproc)"
fi
