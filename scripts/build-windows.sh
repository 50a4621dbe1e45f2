#!/usr/bin/env bash
# Cross-builds the Windows targets (Tessaloquin.dll, tessaloquin.exe, the tests)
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
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DTESSALOQUIN_WINDOWS_DEPS="$(cd "$deps_dir" && pwd)/prefix" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" \
  "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
