#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says:
# names each file that is not and exits 1 when there is one. The tree is
# reformatted with
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
unformatted=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'check-format: not formatted as .clang-format says: %s\n' "${unformatted[@]}" >&2
  echo "check-format: ${#unformatted[@]} file(s); git ls-files '*.cpp' '*.h' | xargs clang-format -i formats them" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted as .clang-format says"
# and that every include of another room names the room
bash scripts/check-includes.sh
