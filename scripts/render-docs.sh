#!/usr/bin/env bash
# Renders the pictures of the tool's section in README.md and docs/RENDERING.md.
# Kept small: a few hundred KB in all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
tool=(bash scripts/with-display.sh build/tessaloquin)
"${tool[@]}" render --width 640 --height 360 --frames 3600 --supersample 2 -o docs/still-default.png
"${tool[@]}" gallery --cell 96 -o docs/gallery.png
"${tool[@]}" render --width 200 --height 112 --start 2 --duration 2 \
  --preset presets/neon-rings.json -o docs/neon-rings.gif
"${tool[@]}" preview --width 720 --height 520 --frames 90 --preset presets/neon-rings.json \
  --screenshot docs/preview.png
ls -l docs/still-default.png docs/gallery.png docs/neon-rings.gif docs/preview.png
