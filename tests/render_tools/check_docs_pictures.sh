#!/usr/bin/env bash
# Every picture in docs/ comes from the command docs/pictures.txt writes beside
# its name: each command runs here as written, in a fresh folder that has the
# presets, and what it makes must equal the committed picture (a PNG to the
# pixel, a GIF frame by frame). A picture with no command fails too.
#   check_docs_pictures.sh TOOL WORK_DIR [NAME]
# With NAME only that picture is made and compared (the tests run one a
# picture, side by side); the check that every picture has a command runs
# either way.
set -euo pipefail
tool="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" work="$2" only="${3:-}"
repository="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work/docs"
ln -s "$repository/presets" "$work/presets"
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

listed=()
while read -r name program arguments; do
  case "$name" in "" | "#"*) continue ;; esac
  listed+=("$name")
  [ -z "$only" ] || [ "$name" = "$only" ] || continue
  found_only=1
  [ "$program" = tessaloquin ] || { fail "$name: the command does not start with tessaloquin"; continue; }
  read -r -a words <<<"$arguments"
  (cd "$work" && "$tool" "${words[@]}" </dev/null >/dev/null) || { fail "$name: the command failed"; continue; }
  made="$work/docs/$name" committed="$repository/docs/$name"
  [ -f "$made" ] || { fail "$name: the command made no docs/$name"; continue; }
  case "$name" in
    *.gif)
      frames() { ffmpeg -loglevel error -nostdin -i "$1" -f framemd5 - | grep -v '^#'; }
      [ "$(frames "$made")" = "$(frames "$committed")" ] || { fail "$name: its frames differ from docs/$name"; continue; }
      ;;
    preview.png)
      # The panel's second line shows the measured frame time and the rate reached, which
      # differ from run to run: that box is blanked in both before comparing.
      blank() { ffmpeg -loglevel error -nostdin -y -i "$1" -vf "drawbox=x=80:y=34:w=340:h=18:color=black:t=fill" "$2"; }
      blank "$made" "$work/made-blanked.png"
      blank "$committed" "$work/committed-blanked.png"
      "$tool" compare "$work/committed-blanked.png" "$work/made-blanked.png" >/dev/null ||
        { fail "$name: differs from docs/$name outside the frame-time figures"; continue; }
      ;;
    *)
      "$tool" compare "$committed" "$made" >/dev/null || { fail "$name: differs from docs/$name"; continue; }
      ;;
  esac
  echo "ok   $name"
done <"$repository/docs/pictures.txt"

for picture in "$repository"/docs/*.png "$repository"/docs/*.gif; do
  name="$(basename "$picture")"
  [[ " ${listed[*]} " == *" $name "* ]] || fail "docs/$name has no command in docs/pictures.txt"
done
[ -z "$only" ] || [ -n "${found_only:-}" ] || fail "$only has no command in docs/pictures.txt"
exit $((failures > 0))
