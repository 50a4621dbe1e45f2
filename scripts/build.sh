#!/usr/bin/env bash
# Configures and builds the Linux targets into build/ (or $BUILD_DIR).
# TESSALOQUIN_WERROR=ON makes warnings errors (scripts/test.sh turns it on).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
