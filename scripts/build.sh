#!/usr/bin/env bash
# Configures and builds the Linux targets with a configure preset of
# CMakePresets.json ($PRESET, default "default") into build/ (or $BUILD_DIR);
# $BUILD_TYPE overrides the preset's build type.
# TESSALOQUIN_WERROR=ON makes warnings errors (scripts/test.sh turns it on).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
options=(-DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}")
[ -z "${BUILD_TYPE:-}" ] || options+=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE")
cmake --preset "${PRESET:-default}" -B "$build_dir" "${options[@]}" "$@" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
