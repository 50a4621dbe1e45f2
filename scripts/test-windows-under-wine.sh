#!/usr/bin/env bash
# Runs the Windows test suite under wine, then the tool archive from a fresh
# unpack (tests/release/check_windows_tools.sh), then draws the same pictures
# with the Linux tool and the Windows tool and compares them; the step of
# scripts/test-windows.sh. Needs an X display (run it through
# scripts/with-display.sh) and both builds (scripts/build.sh into build/ or
# $BUILD_DIR, scripts/build-windows.sh into build-windows/). The suite runs with
# the test preset `windows`.
set -euo pipefail
cd "$(dirname "$0")/.."
windows_build="$PWD/build-windows"
linux_build="$(cd "${BUILD_DIR:-build}" && pwd)"
export WINEPREFIX="$windows_build/wine-prefix"
wine_run=(bash "$PWD/scripts/wine-run.sh" "$WINEPREFIX")

# Make the prefix with this display before anything runs in parallel; a
# wineserver started without a display would break later window creation.
"${wine_run[@]}" cmd /c exit
wineserver -w

status=0
ctest --preset windows -j "${JOBS:-$(nproc)}" || status=1
wineserver -w

# The tool archive from a fresh unpack: the validator's strictest level on the
# shipped DLL with the full workload (about 2 minutes under wine), a still
# byte-identical to the Linux tool's, info's version resource, and the one
# line of a video without ffmpeg.exe.
echo "the Windows tool archive, unpacked into a fresh folder:"
bash tests/release/check_windows_tools.sh "$windows_build" "$linux_build" "$windows_build/tools-archive" || status=1
wineserver -w

# The same pictures from both tools: within one 8-bit step, the picture tests'
# tolerance of 1e-3 a component once rounded to 8 bits.
pictures="$windows_build/pictures"
mkdir -p "$pictures"
settings=(
  "--frames 60 --width 320 --height 180"
  "--frames 120 --width 400 --height 300 --set Shape?Type=0.45 --set Mirror?Mode=0.9 --set Palette?Mode=0.3 --set Trails?Amt=0.6 --set Fill/Stroke=1"
  "--frames 200 --width 256 --height 256 --set Shape?Type=0.85 --set Palette?Mode=0.1 --set Color?A?/?Hue=0.6 --set Chaos=0.5 --set Morph?Glitch=0.4 --set Travel=0.5 --set Zoom?/?Camera=0.6 --set Orbit?Pos=0.3"
)
for index in "${!settings[@]}"; do
  # Words of a setting are split on spaces; '?' stands for a space inside a name.
  read -r -a words <<<"${settings[$index]}"
  arguments=("${words[@]//\?/ }")
  "$linux_build/tessaloquin" render "${arguments[@]}" -o "$pictures/linux-$index.png" >/dev/null
  (cd "$windows_build" && "${wine_run[@]}" ./tessaloquin.exe render "${arguments[@]}" \
    -o "$pictures/windows-$index.png") >/dev/null
  echo -n "picture $index (${settings[$index]//\?/ }): "
  "$linux_build/tessaloquin" compare "$pictures/linux-$index.png" "$pictures/windows-$index.png" --tolerance 1 ||
    status=1
done
wineserver -w
exit "$status"
