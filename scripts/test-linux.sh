#!/usr/bin/env bash
# Builds the Linux targets (scripts/build.sh, into build/ or $BUILD_DIR) and
# runs their test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
bash ../scripts/with-display.sh ctest --output-on-failure -j "$(nproc)" --timeout 600
