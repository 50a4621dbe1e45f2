#!/usr/bin/env bash
# Installs what the Windows targets need, cross-builds them, and runs their
# test suite under wine, with the Linux and Windows tools' pictures compared.
# Says how long each part took. Exits non-zero when anything fails.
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
timed "static libraries from Debian sources" bash scripts/build-windows-libraries.sh
timed "Linux tool for the picture comparison" bash scripts/build.sh
timed "Windows build" bash scripts/build-windows.sh
timed "Windows tests under wine" bash scripts/with-display.sh bash scripts/run-windows-tests.sh
