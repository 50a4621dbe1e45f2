#!/usr/bin/env bash
# Builds the plug-in and the Windows tool for release and packs them:
#   dist/Tessaloquin-<version>-win64.zip            the Windows x86-64 DLL
#   dist/Tessaloquin-<version>-linux-x86_64.tar.gz  the Linux library
#   dist/Tessaloquin-<version>-win64-tools.zip      tessaloquin.exe with the DLL and the presets
# the libraries' each with Tessaloquin.txt (where it goes, what each parameter
# does, the changes), the tool's with its own text, and every archive with
# LICENSE and the notices of the libraries in it. The packing is
# scripts/pack-release.sh: the same binaries give the same archives, to the byte.
set -euo pipefail
cd "$(dirname "$0")/.."

# One date for the linkers' and strip's time stamps and the archives' entries:
# the last commit's, unless SOURCE_DATE_EPOCH gives one.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || true)"
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "package: no git commit to date the release by; set SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH

bash scripts/install-windows-deps.sh
# The release presets: Release; the Linux plug-in library alone, the Windows
# DLL with the tool.
PRESET=release BUILD_DIR=build-release bash scripts/build.sh
PRESET=release-windows WINDOWS_BUILD_DIR=build-release-windows bash scripts/build-windows.sh

bash scripts/pack-release.sh --windows build-release-windows/Tessaloquin.dll \
  --windows-tools build-release-windows/tessaloquin.exe --linux build-release/Tessaloquin.so --out dist
