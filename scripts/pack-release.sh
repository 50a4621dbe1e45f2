#!/usr/bin/env bash
# Packs built plug-in libraries for performers, and the tool for plug-in developers:
#   OUT/Tessaloquin-<version>-win64.zip            from --windows Tessaloquin.dll
#   OUT/Tessaloquin-<version>-linux-x86_64.tar.gz  from --linux Tessaloquin.so
#   OUT/Tessaloquin-<version>-win64-tools.zip      from --windows-tools tessaloquin.exe
#                                                  (with the DLL of --windows)
# Each library's archive holds the stripped library and Tessaloquin.txt
# (docs/Tessaloquin.txt, then the changes of CHANGELOG.md); the tool's holds
# tessaloquin.exe, the DLL, its allowed GL changes, the presets and the tool's
# text (docs/tessaloquin-tool.txt). Every archive carries LICENSE and
# THIRD-PARTY-NOTICES.txt, the notices of every library its binaries link
# (scripts/pack-release-notices.sh, which refuses a library without one; each
# binary's link map and library list from the build lie beside it). The same inputs give the same bytes, whatever
# the files' times, the umask or the time zone: every entry is dated
# SOURCE_DATE_EPOCH, or else the last commit's time, and entries are in name order.
# Before packing, the version of CMakeLists.txt's project() is checked against the
# text's heading, CHANGELOG.md's newest entry and the DLL's version resource, and
# each library's exports (and the DLL's imports) against what a host may see.
#
#   pack-release.sh [--windows DLL [--windows-tools EXE]] [--linux SO] --out DIR
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  echo "usage: pack-release.sh [--windows Tessaloquin.dll [--windows-tools tessaloquin.exe]]" \
    "[--linux Tessaloquin.so] --out DIR" >&2
  exit 2
}
windows_library="" windows_tool="" linux_library="" out_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) windows_library="${2:?}"; shift 2 ;;
    --windows-tools) windows_tool="${2:?}"; shift 2 ;;
    --linux) linux_library="${2:?}"; shift 2 ;;
    --out) out_dir="${2:?}"; shift 2 ;;
    *) usage ;;
  esac
done
if [ -z "$out_dir" ] || { [ -z "$windows_library" ] && [ -z "$linux_library" ]; }; then usage; fi
fail() {
  echo "pack-release: $*" >&2
  exit 1
}
[ -z "$windows_tool" ] || [ -n "$windows_library" ] || fail "--windows-tools needs the DLL of --windows beside the tool"
for library in "$windows_library" "$linux_library" "$windows_tool"; do
  [ -z "$library" ] || [ -f "$library" ] || fail "no library $library"
done

version="$(sed -n 's/^project(Tessaloquin VERSION \([0-9][0-9.]*\) .*/\1/p' "$repository/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
text_source="$repository/docs/Tessaloquin.txt"
changelog="$repository/CHANGELOG.md"
heading="$(head -n 1 "$text_source")"
[ "$heading" = "KLYD Tessaloquin $version - an FFGL 2 source plug-in" ] ||
  fail "docs/Tessaloquin.txt begins \"$heading\", not with version $version"
newest_change="$(sed -n 's/^## \([^ ]*\).*/\1/p' "$changelog" | head -n 1)"
[ "$newest_change" = "$version" ] ||
  fail "CHANGELOG.md's newest entry is \"$newest_change\", not version $version"

epoch="${SOURCE_DATE_EPOCH:-$(git -C "$repository" log -1 --format=%ct 2>/dev/null || true)}"
[[ "$epoch" =~ ^[0-9]+$ ]] || fail "set SOURCE_DATE_EPOCH (no git commit to date the entries by)"
# A zip holds local times from 1980 in steps of 2 seconds: both archives say the same.
(( epoch >= 315532800 )) || fail "SOURCE_DATE_EPOCH $epoch is before 1980, which a zip cannot hold"
epoch=$(( epoch - epoch % 2 ))
# MinGW's strip writes this time into the DLL's header instead of the present one.
export SOURCE_DATE_EPOCH="$epoch" TZ=UTC0 LC_ALL=C

mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
staging="$(mktemp -d "$out_dir/.pack.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
umask 022

# The performers' text with its changes: CHANGELOG.md without its title, the
# Markdown headings and code marks dropped, and without each entry's part for
# plug-in developers (from its line "For plug-in developers" to the next
# entry), which a performer does not see.
performer_text() {
  cat "$text_source"
  printf '\n\nChanges\n-------\n\n'
  sed -e '1{/^# /d}' "$changelog" | sed -e '1{/^$/d}' -e 's/^## //' -e 's/`//g' |
    awk '/^[0-9][0-9.]* - / { developers = 0 } /^For plug-in developers/ { developers = 1 } !developers' |
    sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# One of the tests' CMake checks; its message says what is wrong.
check() {
  cmake "$@" >/dev/null || fail "$(basename "${*: -1}") failed"
}

# The text beside the library in folder $1, described parameter by parameter.
write_text() {
  local text="$staging/$1/Tessaloquin.txt"
  performer_text >"$text"
  check -DTABLE="$repository/plugin/include/plugin/ParameterTable.h" -DTEXT="$text" \
    -P "$repository/tests/CheckPerformerText.cmake"
}

# LICENSE and THIRD-PARTY-NOTICES.txt in folder $2, for platform $1 and the
# binaries that follow, each NAME=BUILT_FILE.
write_licences() {
  local platform="$1" folder="$staging/$2"
  shift 2
  cp "$repository/LICENSE" "$folder/LICENSE"
  bash "$repository/scripts/pack-release-notices.sh" "$platform" "$folder/THIRD-PARTY-NOTICES.txt" "$@"
}

# Windows line ends, for Notepad.
windows_line_ends() {
  sed -i 's/$/\r/' "$@"
}

# Fixed modes and times for a staged folder, then its entries in name order.
settle() {
  local folder="$1"
  find "$staging/$folder" -type d -exec chmod 755 {} +
  find "$staging/$folder" -type f -exec chmod 644 {} +
  find "$staging/$folder" -exec touch -h -d "@$epoch" {} +
  (cd "$staging" && find "$folder" | sort)
}

# Each archive is written under a temporary name, then renamed: whole or absent.
move_into_place() {
  mv -f "$1" "$2"
  echo "pack-release: wrote $2"
}

# The staged folder $1 as OUT/$1.zip.
pack_zip() {
  local name="$1" entries
  mapfile -t entries < <(settle "$name")
  rm -f "$staging/archive.zip"
  (cd "$staging" && zip -q -X -9 "$staging/archive.zip" "${entries[@]}")
  move_into_place "$staging/archive.zip" "$out_dir/$name.zip"
}

# The strip and the checks of the DLL, as a host sees it: the two entry
# points, system DLLs only, the version resource.
stage_dll() {
  local dll="$staging/$1/Tessaloquin.dll"
  x86_64-w64-mingw32-strip --strip-unneeded -o "$dll" "$windows_library"
  check -DLIBRARY="$dll" -DOBJDUMP=x86_64-w64-mingw32-objdump \
    -DALLOWED_IMPORTS=KERNEL32.dll,msvcrt.dll,OPENGL32.dll -P "$repository/cmake/CheckExports.cmake"
  check -DLIBRARY="$dll" -DWINDRES=x86_64-w64-mingw32-windres \
    -DVERSION="$version" -DPRODUCT_NAME=Tessaloquin -P "$repository/tests/CheckVersionResource.cmake"
}

if [ -n "$windows_library" ]; then
  name="Tessaloquin-$version-win64"
  mkdir "$staging/$name"
  stage_dll "$name"
  write_text "$name"
  write_licences windows "$name" "Tessaloquin.dll=$windows_library"
  windows_line_ends "$staging/$name"/{Tessaloquin.txt,LICENSE,THIRD-PARTY-NOTICES.txt}
  pack_zip "$name"
fi

if [ -n "$windows_tool" ]; then
  name="Tessaloquin-$version-win64-tools"
  mkdir -p "$staging/$name/presets"
  x86_64-w64-mingw32-strip --strip-unneeded -o "$staging/$name/tessaloquin.exe" "$windows_tool"
  # Self-contained: the tool runs from the unpacked folder on any Windows.
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | opengl32.dll | gdi32.dll | user32.dll | shell32.dll | version.dll) ;;
      *) fail "tessaloquin.exe imports $dll, which Windows does not have and the archive does not hold" ;;
    esac
  done < <(x86_64-w64-mingw32-objdump -p "$staging/$name/tessaloquin.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  stage_dll "$name"
  cp "$repository/plugin/Tessaloquin.allowed-gl-changes" "$staging/$name/"
  cp "$repository"/presets/*.json "$staging/$name/presets/"
  sed "s/@VERSION@/$version/g" "$repository/docs/tessaloquin-tool.txt" >"$staging/$name/tessaloquin.txt"
  write_licences windows "$name" "Tessaloquin.dll=$windows_library" "tessaloquin.exe=$windows_tool"
  windows_line_ends "$staging/$name"/{tessaloquin.txt,LICENSE,THIRD-PARTY-NOTICES.txt}
  pack_zip "$name"
fi

if [ -n "$linux_library" ]; then
  name="Tessaloquin-$version-linux-x86_64"
  mkdir "$staging/$name"
  strip --strip-unneeded -o "$staging/$name/Tessaloquin.so" "$linux_library"
  check -DLIBRARY="$staging/$name/Tessaloquin.so" -P "$repository/cmake/CheckExports.cmake"
  write_text "$name"
  write_licences linux "$name" "Tessaloquin.so=$linux_library"
  # The text names every library the plug-in needs at run time.
  while read -r needed; do
    grep -qF "$needed" "$staging/$name/Tessaloquin.txt" ||
      fail "Tessaloquin.so needs $needed, which docs/Tessaloquin.txt does not name"
  done < <(readelf -d "$staging/$name/Tessaloquin.so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  settle "$name" >/dev/null
  archive="$out_dir/$name.tar.gz"
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
    -C "$staging" -cf - "$name" | gzip -n -9 >"$staging/archive.tar.gz"
  move_into_place "$staging/archive.tar.gz" "$archive"
fi

