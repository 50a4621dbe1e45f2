#!/usr/bin/env bash
# Installs what is missing of what building the tool and the plug-in needs,
# builds them (the build preset `tool`: no test target), and renders the
# default picture to tessaloquin.png. The test suite is configured too when
# its tools are there (scripts/install-deps.sh without --tool installs them);
# `cmake --preset default` configures it again. JOBS sets the build's jobs
# (default: one a processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tool
tests=ON
dpkg-query -W -f='${Status}\n' libgtest-dev glslang-tools 2>/dev/null | grep -c 'install ok installed' | grep -qx 2 ||
  tests=OFF
cmake --preset default -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" -DTESSALOQUIN_BUILD_TESTS="$tests" >/dev/null
cmake --build --preset tool -j "${JOBS:-$(nproc)}"
bash scripts/with-display.sh build/tessaloquin render --width 1280 --height 720 --frames 60 -o tessaloquin.png
