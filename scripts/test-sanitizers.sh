#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ with the preset `sanitizers` and runs the whole test suite there
# with the test preset `sanitizers`, which carries the sanitizers' options (see
# its description in CMakePresets.json). The GL driver's own leaks and reports
# are suppressed by files that name only driver libraries (scripts/sanitizers/).
# Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

cmake --preset sanitizers -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" >/dev/null
cmake --build --preset sanitizers -j "${JOBS:-$(nproc)}"
echo "sanitizer build: $((SECONDS - started)) s"

tests_started=$SECONDS
bash scripts/with-display.sh ctest --preset sanitizers -j "${JOBS:-$(nproc)}"
echo "test suite under the sanitizers: $((SECONDS - tests_started)) s (all: $((SECONDS - started)) s)"
