#!/usr/bin/env bash
# Checks that every project include names its room: a header of another room
# is included by its room's name ("host/PluginLibrary.h", found in
# host/include/host/), a bare name ("RenderPlan.h") only for a header beside
# the including file, internal to its room. A header of a room that its own
# tests include too sits in <room folder>/internal/<room>/ and is included by
# the room's name like a public one, but only by the room and by tests/.
# Names each include that breaks this and exits 1 when there is one. The build
# keeps a room's internal headers from the other rooms (their folders are
# private include folders of its target, and include folders of its tests');
# this check keeps a room's public headers from being reached by a bare name.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A tracked=() public=() internal=()
while IFS= read -r file; do
  tracked["$file"]=1
  # <room folder>/include/<room>/<name>: included as "<room>/<name>"
  if [[ "$file" =~ (^|/)include/([A-Za-z0-9_]+/.+)$ ]]; then
    public["${BASH_REMATCH[2]}"]=1
  # <room folder>/internal/<room>/<name>: the same, for the room and the tests
  elif [[ "$file" =~ ^(.+)/internal/([A-Za-z0-9_]+/.+)$ ]]; then
    internal["${BASH_REMATCH[2]}"]=${BASH_REMATCH[1]}
  fi
done < <(git ls-files)

# The room folder a file belongs to: the nearest folder above it with a CMakeLists.txt.
roomFolderOf() {
  local folder=$1
  while [[ "$folder" != "." && -z "${tracked[$folder/CMakeLists.txt]:-}" ]]; do folder=$(dirname "$folder"); done
  echo "$folder"
}

problems=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  while IFS= read -r line; do
    number=${line%%:*}
    [[ "$line" =~ \"([^\"]+)\" ]] && name=${BASH_REMATCH[1]}
    if [[ "$name" == */* && -n "${internal[$name]:-}" ]]; then
      if [[ "$file" != tests/* && "$(roomFolderOf "$folder")" != "${internal[$name]}" ]]; then
        echo "check-includes: $file:$number: \"$name\" is internal to ${internal[$name]}/ (its own code and the tests only)" >&2
        problems=$((problems + 1))
      fi
    elif [[ "$name" == */* ]]; then
      if [[ -z "${public[$name]:-}" ]]; then
        echo "check-includes: $file:$number: \"$name\" is no room's public header (<room folder>/include/$name) nor internal one" >&2
        problems=$((problems + 1))
      fi
    elif [[ "$folder" =~ (^|/)(include|internal)/[A-Za-z0-9_]+$ ]]; then
      room=${folder##*/}
      echo "check-includes: $file:$number: a room's header includes \"$name\" by its bare name; write \"$room/$name\"" >&2
      problems=$((problems + 1))
    elif [[ -z "${tracked[$folder/$name]:-}" && -z "${tracked[$folder/$name.in]:-}" ]]; then
      echo "check-includes: $file:$number: \"$name\" is not beside this file; include another room's header by its room's name (\"<room>/$name\")" >&2
      problems=$((problems + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
done < <(git ls-files '*.cpp' '*.h' '*.h.in' '*.c')

if [ "$problems" -gt 0 ]; then
  echo "check-includes: $problems include(s) that do not name their room" >&2
  exit 1
fi
echo "check-includes: every include of another room names the room"
