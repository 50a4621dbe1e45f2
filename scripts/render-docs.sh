#!/usr/bin/env bash
# Renders the pictures that docs/RENDERING.md shows, with the tool itself.
# Kept small: a few hundred KB in all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
tool=(bash scripts/with-display.sh build/tessaloquin)
"${tool[@]}" render --width 640 --height 360 --frames 3600 --supersample 2 -o docs/still-default.png
"${tool[@]}" render --width 640 --height 360 --frames 120 --supersample 2 \
  --preset presets/kaleido-stars.json -o docs/still-kaleido-stars.png
"${tool[@]}" render --width 640 --height 360 --frames 200 --supersample 2 \
  --preset presets/box-tunnel.json -o docs/still-box-tunnel.png
"${tool[@]}" gallery --cell 96 -o docs/gallery.png
"${tool[@]}" render --width 240 --height 136 --range 121:168 --fps 24 \
  --preset presets/neon-rings.json -o docs/neon-rings.gif
ls -l docs/*.png docs/*.gif
