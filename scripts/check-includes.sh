#!/usr/bin/env bash
# Checks that every project include names its room: a header of another room
# is included by its room's name ("host/PluginLibrary.h", found in
# host/include/host/), a bare name ("RenderPlan.h") only for a header beside
# the including file, internal to its room. Names each include that breaks
# this and exits 1 when there is one. The build keeps a room's internal headers
# from the other rooms (their folder is a private include folder of its target);
# this check keeps a room's public headers from being reached by a bare name.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A tracked=() public=()
while IFS= read -r file; do
  tracked["$file"]=1
  # <room folder>/include/<room>/<name>: included as "<room>/<name>"
  if [[ "$file" =~ (^|/)include/([A-Za-z0-9_]+/.+)$ ]]; then
    public["${BASH_REMATCH[2]}"]=1
  fi
done < <(git ls-files)

problems=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  while IFS= read -r line; do
    number=${line%%:*}
    [[ "$line" =~ \"([^\"]+)\" ]] && name=${BASH_REMATCH[1]}
    if [[ "$name" == */* ]]; then
      if [[ -z "${public[$name]:-}" ]]; then
        echo "check-includes: $file:$number: \"$name\" is no room's public header (<room folder>/include/$name)" >&2
        problems=$((problems + 1))
      fi
    elif [[ "$folder" =~ (^|/)include/[A-Za-z0-9_]+$ ]]; then
      room=${folder##*/}
      echo "check-includes: $file:$number: a public header includes \"$name\" by its bare name; write \"$room/$name\"" >&2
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
