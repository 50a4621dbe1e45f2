#!/usr/bin/env bash
# Builds the Linux targets (scripts/build.sh, into build/ with the preset
# `default`) and runs their test suite with the test preset `default`.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build PRESET=default bash scripts/build.sh
bash scripts/with-display.sh ctest --preset default -j "${JOBS:-$(nproc)}"
