#!/usr/bin/env bash
# Builds the plug-in for release and packs it for performers:
#   dist/Tessaloquin-<version>-win64.zip            the Windows x86-64 DLL
#   dist/Tessaloquin-<version>-linux-x86_64.tar.gz  the Linux library
# each with Tessaloquin.txt (where it goes, what each parameter does).
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(sed -n 's/^project(Tessaloquin VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)"
if [ -z "$version" ]; then
  echo "package: no version in CMakeLists.txt's project()" >&2
  exit 1
fi

bash scripts/install-windows-deps.sh
plugin_only=(-DTESSALOQUIN_BUILD_TESTS=OFF -DTESSALOQUIN_BUILD_TOOLS=OFF)
BUILD_DIR=build-release BUILD_TYPE=Release bash scripts/build.sh "${plugin_only[@]}"
WINDOWS_BUILD_DIR=build-release-windows BUILD_TYPE=Release bash scripts/build-windows.sh "${plugin_only[@]}"

staging="build-release/package"
rm -rf "$staging"
windows_name="Tessaloquin-$version-win64"
linux_name="Tessaloquin-$version-linux-x86_64"
mkdir -p "$staging/$windows_name" "$staging/$linux_name" dist

x86_64-w64-mingw32-strip --strip-unneeded -o "$staging/$windows_name/Tessaloquin.dll" \
  build-release-windows/Tessaloquin.dll
strip --strip-unneeded -o "$staging/$linux_name/Tessaloquin.so" build-release/Tessaloquin.so
# What a host sees of the DLL: the two entry points, and system DLLs only.
cmake -DLIBRARY="$staging/$windows_name/Tessaloquin.dll" -DOBJDUMP=x86_64-w64-mingw32-objdump \
  -DALLOWED_IMPORTS=KERNEL32.dll,msvcrt.dll,OPENGL32.dll -P cmake/CheckExports.cmake
cmake -DLIBRARY="$staging/$linux_name/Tessaloquin.so" -P cmake/CheckExports.cmake

sed 's/$/\r/' docs/Tessaloquin.txt >"$staging/$windows_name/Tessaloquin.txt"
cp docs/Tessaloquin.txt "$staging/$linux_name/Tessaloquin.txt"

windows_archive="$PWD/dist/$windows_name.zip"
linux_archive="$PWD/dist/$linux_name.tar.gz"
rm -f "$windows_archive" "$linux_archive"
(cd "$staging" && zip -q -X -r "$windows_archive" "$windows_name")
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$staging" -cf - "$linux_name" |
  gzip -n >"$linux_archive"
echo "package: wrote dist/$windows_name.zip and dist/$linux_name.tar.gz"
