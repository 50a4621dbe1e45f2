#!/usr/bin/env bash
# Installs what is missing, builds the tool and the plug-in (the build preset
# `tool`: no test target), and renders the default picture to tessaloquin.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" >/dev/null
cmake --build --preset tool -j "$(nproc)"
bash scripts/with-display.sh build/tessaloquin render --width 1280 --height 720 --frames 60 -o tessaloquin.png
