#!/usr/bin/env bash
# Sets up the machine, builds with the sanitizers and runs every test; then builds the batch tests
# with ThreadSanitizer and runs them (TIEBREAK_TSAN=0 leaves that out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
preset=${TIEBREAK_TEST_PRESET:-asan}
cmake --preset "$preset" "${launcher[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [ "${TIEBREAK_TSAN:-1}" = 1 ] && [ -z "${TIEBREAK_TEST_PRESET:-}" ]; then
  cmake --preset tsan "${launcher[@]}" >/dev/null
  cmake --build --preset tsan
  ctest --preset tsan -j "$(nproc)"
fi
