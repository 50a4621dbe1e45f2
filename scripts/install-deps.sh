#!/usr/bin/env bash
# Installs the Debian packages that building and testing the Linux targets need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libglew-dev libgl-dev libegl-dev libx11-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libpng-dev libcli11-dev
  libgtest-dev googletest
  valgrind
  clang libclang-rt-dev clang-format
  glslang-tools
  xvfb xauth x11-utils libxml2-utils
  ffmpeg libglfw3-dev libimgui-dev nlohmann-json3-dev libfreetype-dev fonts-dejavu-core
)

bash "$(dirname "$0")/install-deps-apt.sh" "${packages[@]}"
