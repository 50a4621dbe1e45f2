#!/usr/bin/env bash
# Runs a Windows program under wine, as the Windows build's test emulator:
#   scripts/wine-run.sh <wine prefix> <program.exe> [arguments...]
# The prefix is made on first use (about 10 s). Needs an X display for GL:
# run under scripts/with-display.sh. Carriage returns are taken out of the
# program's standard output, so that Linux tools read its lines as it meant them.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <wine prefix> <program.exe> [arguments...]" >&2
  exit 2
fi
prefix="$1"
shift
mkdir -p "$prefix"
export WINEPREFIX="$(cd "$prefix" && pwd)"
export WINEARCH=win64
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Parallel first runs must not make the prefix twice.
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wine wineboot --init && wineserver -w; }'
fi

set +e
wine "$@" | tr -d '\r'
status="${PIPESTATUS[0]}"
exit "$status"
