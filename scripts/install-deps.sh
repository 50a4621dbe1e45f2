#!/usr/bin/env bash
# Installs the Debian packages that building and testing the Linux targets
# need; with --tool only those that building the tool and the plug-in needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

# What building the tool and the plug-in needs, and what drawing with them
# needs on a machine without a display (xvfb-run).
tool_packages=(
  build-essential cmake pkg-config
  libglew-dev libgl-dev libegl-dev libx11-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libpng-dev libcli11-dev
  libglfw3-dev libimgui-dev nlohmann-json3-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth x11-utils
)
# What the test suite needs besides: the test framework, the shader
# validator, the sanitizers' and valgrind's runs, the format check, and
# ffmpeg, which the tool's videos and their tests use.
test_packages=(
  libgtest-dev googletest
  valgrind
  clang libclang-rt-dev clang-format
  glslang-tools
  libxml2-utils
  ffmpeg
)

case "${1:-}" in
  --tool) bash "$(dirname "$0")/install-deps-apt.sh" "${tool_packages[@]}" ;;
  "") bash "$(dirname "$0")/install-deps-apt.sh" "${tool_packages[@]}" "${test_packages[@]}" ;;
  *)
    echo "usage: $0 [--tool]   (--tool: only what building the tool and the plug-in needs)" >&2
    exit 2
    ;;
esac
