#!/usr/bin/env bash
# Installs what the Windows targets need, cross-builds them
# (scripts/build-windows.sh, which builds the static libraries first), and runs
# their test suite under wine (scripts/test-windows-under-wine.sh), with the
# Linux and Windows tools' pictures compared. Says how long each part took.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

timed() {
  local part="$1"
  shift
  local start=$SECONDS
  "$@"
  echo "test-windows: $part took $((SECONDS - start)) s"
}

timed "install (Debian packages)" bash scripts/install-windows-deps.sh
timed "Linux tool for the picture comparison" bash scripts/build.sh
timed "Windows build (static libraries, then the project)" bash scripts/build-windows.sh
timed "Windows tests under wine" bash scripts/with-display.sh bash scripts/test-windows-under-wine.sh
