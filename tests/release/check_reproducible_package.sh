#!/usr/bin/env bash
# Packs one built library twice with scripts/pack-release.sh, as scripts/package.sh
# does, and requires byte-identical archives although the second run starts later
# (past a zip's 2-second time step), from a copy of the library with other times,
# under another umask and time zone. A third run with SOURCE_DATE_EPOCH set shows
# the entries: that time on each, fixed modes, name order, the version in the
# archive's name and the text's heading, the changes section.
#   check_reproducible_package.sh windows|linux LIBRARY VERSION WORK_DIR
set -euo pipefail
kind="$1" library="$2" version="$3" work="$4"
repository="$(cd "$(dirname "$0")/../.." && pwd)"
pack=(bash "$repository/scripts/pack-release.sh")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
case "$kind" in
  windows) folder="Tessaloquin-$version-win64" archive="$folder.zip" library_name=Tessaloquin.dll ;;
  linux) folder="Tessaloquin-$version-linux-x86_64" archive="$folder.tar.gz" library_name=Tessaloquin.so ;;
  *) fail "kind $kind is neither windows nor linux" ;;
esac
rm -rf "$work"
mkdir -p "$work"
# Outside a git checkout the packing needs a date to be given.
git -C "$repository" rev-parse HEAD >/dev/null 2>&1 || export SOURCE_DATE_EPOCH=1600000000

# A copy of the built library with what its build recorded beside it: the
# link map and the list of linked libraries, which the notices come from.
copy_built() {
  local suffix
  for suffix in "" .map .libraries; do cp "$1$suffix" "$2$suffix"; done
}
copy_built "$library" "$work/input-first"
"${pack[@]}" "--$kind" "$work/input-first" --out "$work/first"
sleep 2.1
copy_built "$library" "$work/input-second"
touch -d "2001-02-03 04:05:06" "$work/input-second"
(umask 077 && TZ=Pacific/Auckland "${pack[@]}" "--$kind" "$work/input-second" --out "$work/second")

# The archive's name carries the version CMake has.
for run in first second; do
  listing="$(ls -A "$work/$run")"
  [ "$listing" = "$archive" ] || fail "the $run run left \"$listing\" in its folder, not just $archive"
done
cmp "$work/first/$archive" "$work/second/$archive" ||
  fail "two packings of the same library differ: $work/first/$archive and $work/second/$archive"
echo "same bytes twice: $archive, $(wc -c <"$work/first/$archive") bytes," \
  "sha256 $(sha256sum "$work/first/$archive" | cut -d' ' -f1)"

# What the archive holds, with a date given.
epoch=1700000000  # 2023-11-14 22:13:20 UTC
SOURCE_DATE_EPOCH=$epoch "${pack[@]}" "--$kind" "$library" --out "$work/dated" >/dev/null
expected_entries="$folder/
$folder/LICENSE
$folder/THIRD-PARTY-NOTICES.txt
$folder/$library_name
$folder/Tessaloquin.txt"
mkdir "$work/unpacked"
if [ "$kind" = windows ]; then
  stamp="$(TZ=UTC0 date -d "@$epoch" +%Y%m%d.%H%M%S)"
  # zipinfo -T: mode, version, system, size, type, method, time, name
  entries="$(TZ=UTC0 zipinfo -T "$work/dated/$archive" | grep -E '^[-d]r')"
  names="$(awk '{print $NF}' <<<"$entries")"
  [ "$names" = "$expected_entries" ] || fail "the zip holds, in this order:
$names"
  awk -v stamp="$stamp" '$(NF-1) != stamp { print "FAIL: " $NF " is dated " $(NF-1) ", not " stamp; bad = 1 }
    $1 != ($NF ~ /\/$/ ? "drwxr-xr-x" : "-rw-r--r--") { print "FAIL: " $NF " has mode " $1; bad = 1 }
    END { exit bad }' <<<"$entries" >&2 || exit 1
  unzip -q "$work/dated/$archive" -d "$work/unpacked"
  grep -q $'\r$' "$work/unpacked/$folder/Tessaloquin.txt" || fail "the Windows text has no Windows line ends"
else
  stamp="$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
  entries="$(TZ=UTC0 tar --full-time -tvzf "$work/dated/$archive")"
  names="$(awk '{print $NF}' <<<"$entries")"
  [ "$names" = "$expected_entries" ] || fail "the tarball holds, in this order:
$names"
  awk -v stamp="$stamp" '($4 " " $5) != stamp { print "FAIL: " $NF " is dated " $4 " " $5 ", not " stamp; bad = 1 }
    $2 != "0/0" { print "FAIL: " $NF " belongs to " $2; bad = 1 }
    $1 != ($NF ~ /\/$/ ? "drwxr-xr-x" : "-rw-r--r--") { print "FAIL: " $NF " has mode " $1; bad = 1 }
    END { exit bad }' <<<"$entries" >&2 || exit 1
  tar -xzf "$work/dated/$archive" -C "$work/unpacked"
fi

# The text: the version in its heading, then the changes of this version.
text="$work/unpacked/$folder/Tessaloquin.txt"
heading="$(head -n 1 "$text" | tr -d '\r')"
[ "$heading" = "KLYD Tessaloquin $version - an FFGL 2 source plug-in" ] || fail "the text begins \"$heading\""
changes="$(tr -d '\r' <"$text" | sed -n '/^Changes$/,$p')"
[ -n "$changes" ] || fail "the text has no Changes section"
grep -qx "$version - [0-9-]*" <<<"$changes" || fail "the Changes section has no entry for $version:
$changes"
grep -q '^#\|`' <<<"$changes" && fail "Markdown marks left in the Changes section:
$changes"
# Only what a performer sees: the entries' parts for plug-in developers stay in CHANGELOG.md.
grep -q "For plug-in developers\|tessaloquin tool\|validate" <<<"$changes" && fail "the Changes section carries the developers' changes:
$changes"
cmp -s "$library" "$work/unpacked/$folder/$library_name" && fail "the packed library is not stripped"
tr -d '\r' <"$work/unpacked/$folder/LICENSE" | cmp -s - "$repository/LICENSE" || fail "the archive's LICENSE is not the repository's"
notices="$work/unpacked/$folder/THIRD-PARTY-NOTICES.txt"
if [ "$kind" = windows ]; then
  # GLEW with its Mesa and Khronos parts, and the compiler's and MinGW's runtime.
  for part in "Copyright (C) 1999-2007  Brian Paul" "Copyright (c) 2007 The Khronos Group Inc." \
    "GCC RUNTIME LIBRARY EXCEPTION" "mingw-w64-libraries/winpthreads"; do
    grep -qF "$part" "$notices" || fail "the notices lack \"$part\""
  done
else
  # GLEW, linked in, with its Mesa and Khronos parts; the system libraries it loads.
  for part in "Copyright (C) 1999-2007  Brian Paul" "Copyright (c) 2007 The Khronos Group Inc." "libGLX.so.0"; do
    grep -qF "$part" "$notices" || fail "the notices lack \"$part\""
  done
fi
echo "entries in name order, dated $stamp, modes fixed; the text says $version and has its changes;" \
  "LICENSE and the notices"
