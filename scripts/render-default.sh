#!/usr/bin/env bash
# Installs what is missing, builds, and renders the default picture to tessaloquin.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/with-display.sh build/tessaloquin render --width 1280 --height 720 --frames 60 -o tessaloquin.png
