#!/usr/bin/env bash
# Makes every picture in docs/ with the command that docs/pictures.txt writes
# beside its name, using the tool of build/ (or $BUILD_DIR):
#   scripts/render-docs.sh [NAME...]   only the pictures named, when given
# Kept small: a few hundred KB in all.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
[ -n "${SKIP_BUILD:-}" ] || BUILD_DIR="$build_dir" bash scripts/build.sh
tool="$(cd "$build_dir" && pwd)/tessaloquin"
made=()
while read -r name program arguments; do
  case "$name" in "" | "#"*) continue ;; esac
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  [ "$program" = tessaloquin ] || { echo "render-docs: $name: the command must start with tessaloquin" >&2; exit 1; }
  read -r -a words <<<"$arguments"
  bash scripts/with-display.sh "$tool" "${words[@]}" </dev/null
  made+=("docs/$name")
done <docs/pictures.txt
ls -l "${made[@]}"
