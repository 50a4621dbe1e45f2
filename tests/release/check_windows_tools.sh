#!/usr/bin/env bash
# The Windows tool archive as an FFGL developer gets it: packed twice to the
# same bytes with scripts/pack-release.sh, the entries it must hold, then
# unpacked into a fresh folder and run there under wine:
#   - validate --level 5 passes on the shipped DLL, with its allowed GL changes;
#   - render of a still gives the very bytes of the Linux tool's;
#   - info prints the DLL's version resource;
#   - a video without ffmpeg.exe on PATH fails with one line saying so;
# and the Linux tool reads the DLL without loading it, and says to use the
# Windows tool where it would have to load it.
#   check_windows_tools.sh WINDOWS_BUILD LINUX_BUILD WORK_DIR
# Needs an X display and the wine prefix of WINDOWS_BUILD (scripts/wine-run.sh).
set -euo pipefail
windows_build="$(cd "$1" && pwd)" linux_build="$(cd "$2" && pwd)" work="$3"
repository="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(sed -n 's/^project(Tessaloquin VERSION \([0-9][0-9.]*\) .*/\1/p' "$repository/CMakeLists.txt")"
folder="Tessaloquin-$version-win64-tools"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
git -C "$repository" rev-parse HEAD >/dev/null 2>&1 || export SOURCE_DATE_EPOCH=1600000000

pack() {
  bash "$repository/scripts/pack-release.sh" --windows "$windows_build/Tessaloquin.dll" \
    --windows-tools "$windows_build/tessaloquin.exe" --out "$1" >/dev/null
}
pack "$work/first"
sleep 2.1
(umask 077 && TZ=Pacific/Auckland pack "$work/second")
archive="$folder.zip"
cmp "$work/first/$archive" "$work/second/$archive" || fail "two packings of the tool archive differ"
echo "ok   packed twice to the same bytes: $archive, $(wc -c <"$work/first/$archive") bytes"

names="$(zipinfo -1 "$work/first/$archive" | sort)"
presets="$(cd "$repository/presets" && ls ./*.json | sed "s|^\./|$folder/presets/|")"
expected="$(printf '%s\n' "$folder/" "$folder/LICENSE" "$folder/THIRD-PARTY-NOTICES.txt" \
  "$folder/Tessaloquin.allowed-gl-changes" "$folder/Tessaloquin.dll" "$folder/presets/" "$presets" \
  "$folder/tessaloquin.exe" "$folder/tessaloquin.txt" | sort)"
[ "$names" = "$expected" ] || fail "the archive holds:
$names"
notices="$(unzip -p "$work/first/$archive" "$folder/THIRD-PARTY-NOTICES.txt" | tr -d '\r')"
for library in GLEW libpng zlib FreeType GLFW "Dear ImGui" ProggyClean CLI11 nlohmann-json \
  "GCC Runtime Library Exception" "MinGW-w64 runtime"; do
  grep -qF "$library" <<<"$notices" || fail "THIRD-PARTY-NOTICES.txt has no notice of $library"
done
echo "ok   the entries, and the notices of every library of the tool"

fresh="$work/fresh"
mkdir "$fresh"
unzip -q "$work/first/$archive" -d "$fresh"
cd "$fresh/$folder"

hint="Tessaloquin.dll is a Windows library: load it with tessaloquin.exe, under wine or on Windows"
linux_info="$("$linux_build/tessaloquin" info Tessaloquin.dll)"
for line in "Format       Windows DLL (PE32+), machine x86-64 (0x8664)" "Exports      SetLogCallback, plugMain" \
  "File version $version ($version.0.0)" "Product      Tessaloquin $version" "$hint."; do
  grep -qxF "$line" <<<"$linux_info" || fail "the Linux tool's info on the DLL lacks \"$line\":
$linux_info"
done
for command in render validate; do
  status=0
  said="$("$linux_build/tessaloquin" "$command" Tessaloquin.dll 2>&1)" || status=$?
  [ "$status" -eq 2 ] && [ "$said" = "tessaloquin: $hint" ] ||
    fail "the Linux tool's $command of the DLL exited $status and said: $said"
done
echo "ok   the Linux tool reads the DLL without loading it, and render and validate say to use tessaloquin.exe"

export WINEPREFIX="$windows_build/wine-prefix"
wine_run=(bash "$repository/scripts/wine-run.sh" "$WINEPREFIX")

info="$("${wine_run[@]}" ./tessaloquin.exe info Tessaloquin.dll)"
version_pattern="${version//./\\.}"
grep -qE "^File version $version_pattern \\($version_pattern\\.0\\.0\\)$" <<<"$info" &&
  grep -qx "Product      Tessaloquin $version" <<<"$info" || fail "info shows no version resource:
$info"
echo "ok   info prints the version resource"

still=(render --frames 60 --width 320 --height 180 --set "Shape Type=0.45" --set "Trails Amt=0.5")
"${wine_run[@]}" ./tessaloquin.exe "${still[@]}" -o still.png >/dev/null
"$linux_build/tessaloquin" "${still[@]}" -o "$work/linux-still.png" >/dev/null
cmp still.png "$work/linux-still.png" || fail "the Windows tool's still differs from the Linux tool's"
echo "ok   a still is byte-identical to the Linux tool's"

status=0
said="$("${wine_run[@]}" ./tessaloquin.exe render --frames 2 -o clip.mp4 2>&1 >/dev/null)" || status=$?
[ "$status" -ne 0 ] || fail "a video without ffmpeg.exe succeeded"
[ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "^tessaloquin: .*needs ffmpeg, which is not on PATH" <<<"$said" ||
  fail "a video without ffmpeg.exe said:
$said"
[ ! -e clip.mp4 ] || fail "a failed video left clip.mp4"
echo "ok   without ffmpeg.exe: $said"

# The strictest level with the full workload (about 2 minutes under wine).
# LP_NUM_THREADS=0: Mesa draws on the calling thread, as the Linux validator
# makes it; its worker threads' memory would otherwise count as growth (wine's
# driver reads the environment given here). Resident memory is not judged
# under wine (the working set there is the Linux process's, driver included);
# the plug-in's allocations in frames are.
LP_NUM_THREADS=0 "${wine_run[@]}" ./tessaloquin.exe validate --level 5 Tessaloquin.dll \
  --allowed-gl-changes Tessaloquin.allowed-gl-changes --seed "${VALIDATE_SEED:-1}" \
  --json "$work/validate-level5.json" || fail "validate --level 5 failed on the unpacked DLL"
echo "ok   validate --level 5 passes from the unpacked archive"
