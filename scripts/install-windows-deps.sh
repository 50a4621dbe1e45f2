#!/usr/bin/env bash
# Installs the Debian packages that cross-building the Windows targets and
# running them under wine need, on top of what the Linux build needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

packages=(
  # The -posix compilers: the win32 thread model has no std::mutex.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  # zlib built for MinGW-w64, for the Windows libpng.
  libz-mingw-w64-dev
  # Running the Windows programs on this machine's Mesa.
  wine wine64
  # Fetching and unpacking Debian source packages, packaging the release.
  apt-utils ca-certificates dpkg-dev xz-utils zip unzip
)

bash scripts/install-deps-apt.sh "${packages[@]}"
