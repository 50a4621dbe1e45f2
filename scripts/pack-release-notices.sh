#!/usr/bin/env bash
# Writes the third-party notices of one release archive, the step of
# scripts/pack-release.sh:
#   pack-release-notices.sh windows|linux OUT_FILE NAME=BINARY...
# NAME is the binary's name in the archive, BINARY the file the build made.
# Every library a BINARY links is taken from its build: the linker's map
# beside it (BINARY.map: archives that a member was taken from, object files
# from outside the build), the imported CMake targets of its link closure
# (BINARY.libraries, which header-only libraries show in) and, on Linux, the
# shared libraries it needs. Each must be named for the platform in
# notices/libraries.txt; the notices it names there go into OUT_FILE, in the
# order of that table. Exits 1, naming what is missing, when one is not.
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 3 ]; then
  echo "usage: pack-release-notices.sh windows|linux OUT_FILE NAME=BINARY..." >&2
  exit 2
fi
platform="$1" out_file="$2"
shift 2
table="$repository/notices/libraries.txt"
fail() {
  echo "pack-release: $*" >&2
  exit 1
}

# The names BINARY links, one a line, with the project's own files left out:
# those the map names by a path in the binary's build folder or relative to it.
linked_names() {
  local binary="$1"
  local build_folder
  build_folder="$(cd "$(dirname "$binary")" && pwd)"
  {
    awk '
      /^Archive member included to satisfy reference by file/ { members = 1; next }
      members && /^(Discarded input sections|Allocating common symbols|Memory Configuration|Linker script and memory map|As-needed library included)/ { members = 0 }
      members && /^[^ \t]/ { file = $1; sub(/\(.*$/, "", file); print file }
      /^LOAD .*\.o$/ { print $2 }
    ' "$binary.map" | while read -r file; do
      case "$file" in
        /*) case "$file" in "$build_folder"/*) ;; *) basename "$file" ;; esac ;;
      esac
    done
    cat "$binary.libraries"
    if [ "$platform" = linux ]; then
      readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
    fi
  } | sed '/^$/d' | sort -u
}

notices_of() {  # the notices the table names for $1 on this platform, or nothing
  awk -v platform="$platform" -v name="$1" \
    '$1 == platform && $2 == name { for (i = 3; i <= NF; i++) print $i }' "$table"
}

declare -A wanted=()
declare -A linked_by=()
missing=()
for shipped in "$@"; do
  shipped_name="${shipped%%=*}" binary="${shipped#*=}"
  [ -f "$binary.map" ] || fail "no link map $binary.map beside $binary (build it with the project's CMake)"
  [ -f "$binary.libraries" ] || fail "no list of linked libraries $binary.libraries beside $binary"
  while read -r name; do
    mapfile -t notices < <(notices_of "$name")
    if [ ${#notices[@]} -eq 0 ]; then
      missing+=("$shipped_name links $name")
      continue
    fi
    for notice in "${notices[@]}"; do
      [ -f "$repository/notices/$notice.txt" ] || fail "notices/libraries.txt names notices/$notice.txt, which is missing"
      wanted[$notice]=1
      linked_by[$notice]="${linked_by[$notice]:-} $shipped_name"
    done
  done < <(linked_names "$binary")
done
if [ ${#missing[@]} -gt 0 ]; then
  fail "no notice for what a shipped binary links (add it to notices/ and notices/libraries.txt): $(
    IFS=,
    echo "${missing[*]}" | sed 's/,/, /g'
  )"
fi

# The notices in the table's order, each once, under a heading naming the
# binaries that hold its library.
{
  echo "Third-party notices"
  echo "==================="
  echo
  echo "Tessaloquin is MIT-licensed (see LICENSE). The files of this archive hold,"
  echo "or load, the libraries below; their licences ask that these notices go"
  echo "with every copy. Each section names the files it applies to."
  awk -v platform="$platform" '$1 == platform { for (i = 3; i <= NF; i++) print $i }' "$table" |
    awk '!seen[$0]++' | while read -r notice; do
      [ -n "${wanted[$notice]:-}" ] || continue
      files="$(tr ' ' '\n' <<<"${linked_by[$notice]}" | sed '/^$/d' | sort -u | paste -sd, - | sed 's/,/, /g')"
      printf '\n\n%s\n' "========================================================================"
      printf 'In %s:\n' "$files"
      cat "$repository/notices/$notice.txt"
    done
} >"$out_file"
