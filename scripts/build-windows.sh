#!/usr/bin/env bash
# Cross-builds the Windows targets (Tessaloquin.dll, tessaloquin.exe, the tests)
# with a configure preset of CMakePresets.json ($PRESET, default "windows")
# into build-windows/ (or $WINDOWS_BUILD_DIR), after the static libraries of
# scripts/build-windows-libraries.sh (in build-windows-deps/, or
# $WINDOWS_DEPS_DIR). TESSALOQUIN_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${WINDOWS_BUILD_DIR:-build-windows}"
deps_dir="${WINDOWS_DEPS_DIR:-build-windows-deps}"
started=$SECONDS
bash scripts/build-windows-libraries.sh
echo "build-windows: static libraries from Debian sources: $((SECONDS - started)) s"
options=(-DTESSALOQUIN_WINDOWS_DEPS="$(cd "$deps_dir" && pwd)/prefix" -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}")
[ -z "${BUILD_TYPE:-}" ] || options+=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE")
cmake --preset "${PRESET:-windows}" -B "$build_dir" "${options[@]}" "$@" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
