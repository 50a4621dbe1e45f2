#!/usr/bin/env bash
# scripts/check-includes.sh on small trees of its own: a tree that keeps its
# table passes; each include the table does not allow, and a table row naming
# a folder that is no room, is named, and the check fails.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

write() {
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "$2" >"$tree/$1"
}

# Rooms: low/ uses nothing, mid/ uses low/, top/ uses every room of top/ and
# the target lowlib (made in low/), top/inner/ uses low/, and all/ everything above.
write docs/ARCHITECTURE.md '# Rooms

## Layout

| folder | what it holds | may depend on |
|---|---|---|
| `low/` | the bottom | nothing |
| `mid/` | the middle (`Thing`) | `low/` |
| `top/` | the top | `lowlib`, every room of `top/` |
| `top/inner/` | inside the top | `low/` |
| `all/` | the tests | everything above |

## Next'
write low/CMakeLists.txt 'add_library(lowlib STATIC Low.cpp)'
write low/include/low/Low.h '#pragma once'
write low/Low.cpp '#include "low/Low.h"'
write mid/include/mid/Mid.h '#include "low/Low.h"'
write mid/Mid.cpp '#include "mid/Mid.h"'
write top/Top.cpp '#include "low/Low.h"
#include "inner/Inner.h"'
write top/inner/include/inner/Inner.h '#include "low/Low.h"'
write all/AllTest.cpp '#include "mid/Mid.h"
#include "inner/Inner.h"'
git -C "$tree" init -q
git -C "$tree" add -A

# expect <status> <pattern>...: the check's status, and each pattern in what it wrote.
expect() {
  local status=0 output
  output=$(bash "$check" "$tree" 2>&1) || status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: status $status, expected $1; the check wrote:"$'\n'"$output"
    failures=$((failures + 1))
  fi
  shift
  for pattern in "$@"; do
    if ! grep -qF -- "$pattern" <<<"$output"; then
      echo "FAIL: the check did not write: $pattern"$'\n'"it wrote:"$'\n'"$output"
      failures=$((failures + 1))
    fi
  done
}

expect 0 "docs/ARCHITECTURE.md allows it"

# A room below including one above it, a row under another's folder using
# what its parent may, and a test's file staying allowed.
write low/Low.cpp '#include "low/Low.h"
#include "mid/Mid.h"'
write top/inner/Inner.cpp '#include "mid/Mid.h"'
git -C "$tree" add -A
expect 1 'low/Low.cpp:2: "mid/Mid.h" is of `mid/`, which `low/` may not use' \
  'top/inner/Inner.cpp:1: "mid/Mid.h" is of `mid/`, which `top/inner/` may not use' \
  "2 problem(s)"

# Listing the dependency makes it allowed; a row naming no room of the table is refused.
sed -i 's/| `low\/` | the bottom | nothing |/| `low\/` | the bottom | `mid\/` |/; s/| `top\/inner\/` | inside the top | `low\/` |/| `top\/inner\/` | inside the top | `low\/`, `mid\/`, `nowhere\/` |/' \
  "$tree/docs/ARCHITECTURE.md"
git -C "$tree" add -A
expect 1 'the row of `top/inner/` names `nowhere/`, which is no folder of the table' "1 problem(s)"

# A file in no room of the table.
sed -i 's/, `nowhere\/` |/ |/' "$tree/docs/ARCHITECTURE.md"
write loose/Loose.cpp '#include "low/Low.h"'
git -C "$tree" add -A
expect 1 'loose/Loose.cpp:1: the file is in no room of the table'

# A public header that only its own room includes is refused; one that a public
# header of its room includes, which another room includes, is not.
git -C "$tree" rm -q --cached loose/Loose.cpp
rm "$tree/loose/Loose.cpp"
write low/include/low/Alone.h '#pragma once'
write low/include/low/Part.h '#pragma once'
write low/include/low/Low.h '#include "low/Part.h"'
write low/Low.cpp '#include "low/Low.h"
#include "low/Alone.h"'
git -C "$tree" add -A
expect 1 'low/include/low/Alone.h is public, but no other room includes it; move it to low/internal/low/' "1 problem(s)"

[ "$failures" -eq 0 ] && echo "check-includes: every case as expected"
exit "$failures"
