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

# Debian's wine64 is a loader at a fixed address (0x7d000000) without wine's
# preloader, so the kernel's address-space randomisation places its C heap
# anywhere in the gigabyte above it. About one process start in 16,000 the heap
# then covers 0x7ffe0000, the page that every Windows process needs for the
# system's shared data: the process dies before it runs ("failed to map the
# shared user data", hidden by WINEDEBUG=-all) and its parent's CreateProcessW
# fails. Without randomisation, which every process wine starts inherits, that
# cannot happen; it is skipped where the personality call is refused (some
# containers).
# WINE_KEEP_ADDRESS_RANDOMISATION=1 keeps randomisation. Without it the heap
# always starts right above the loader, below 0x7ffe0000 with 47 MB of room (as
# in about 4 % of randomised starts), where the host GL driver's heap grows by 3
# to 6 MB over 100,000 frames; the validator does not judge resident memory
# under wine for that reason. Real Windows has neither fault.
no_randomisation=()
if [ "${WINE_KEEP_ADDRESS_RANDOMISATION:-0}" != 1 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  no_randomisation=(setarch "$(uname -m)" -R)
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Parallel first runs must not make the prefix twice.
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { "$@" wine wineboot --init && wineserver -w; }' \
    sh "${no_randomisation[@]}"
fi

# wineserver gives a process one second to end once its last thread has
# exited, then kills it (SIGKILL). On a loaded machine the Linux side of a
# process that has finished its work (the GL driver's threads, the C
# library's exit) can take longer, and a test that passed is reported killed;
# such a run is started once more, and said so. A second kill stands.
set +e
for attempt in 1 2; do
  "${no_randomisation[@]}" wine "$@" | tr -d '\r'
  status="${PIPESTATUS[0]}"
  [ "$status" -eq 137 ] && [ "$attempt" -eq 1 ] || break
  echo "wine-run: $1 was killed (SIGKILL) by wineserver or the system; running it once more" >&2
done
exit "$status"
