#!/bin/sh
# A reproduce line copied from a failing report and pasted into a shell in
# another folder reruns the test and fails the same way. The tool is started
# by a relative path and the plug-in lies in a folder whose name needs quoting.
#   ReproduceLineRunsAnywhere.sh TOOL PLUGIN
set -u
tool=$1
plugin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tool's folder" "$work/plug-ins & more" "$work/started here" "$work/elsewhere"
ln -s "$tool" "$work/tool's folder/tessaloquin"
cp "$plugin" "$work/plug-ins & more/"
name=$(basename "$plugin")

cd "$work/started here" || exit 2
"../tool's folder/tessaloquin" validate "../plug-ins & more/$name" --only gl.state.default --seed 7 --quick \
  >"$work/first.txt" 2>&1
first=$?
[ "$first" -eq 1 ] || { echo "the first run ended with $first, not 1:"; cat "$work/first.txt"; exit 1; }
line=$(sed -n 's/^ *seed [0-9]*; reproduce: //p' "$work/first.txt")
[ -n "$line" ] || { echo "no reproduce line in:"; cat "$work/first.txt"; exit 1; }
case "$line" in
  "'$work/started here/../tool'\\''s folder/tessaloquin' validate '$work/started here/../plug-ins & more/$name' --only gl.state.default"*) ;;
  *) echo "the reproduce line does not name the tool and the plug-in as started: $line"; exit 1 ;;
esac

cd "$work/elsewhere" || exit 2
sh -c "$line" >"$work/again.txt" 2>&1
again=$?
[ "$again" -eq 1 ] || { echo "the reproduce line ended with $again, not 1: $line"; cat "$work/again.txt"; exit 1; }
# The same failure: the same problem lines (the times aside).
problems() { grep -E '^ {8}[^ ]' "$1" | grep -v 'reproduce:'; }
if [ "$(problems "$work/first.txt")" != "$(problems "$work/again.txt")" ] || [ -z "$(problems "$work/first.txt")" ]; then
  echo "the reproduce line failed otherwise:"; cat "$work/first.txt" "$work/again.txt"; exit 1
fi

# Started by a bare name found on PATH, which another shell may not have: the
# line names the executable itself.
PATH="$work/tool's folder:$PATH" tessaloquin validate "../plug-ins & more/$name" --only gl.state.default --seed 7 \
  --quick >"$work/bare.txt" 2>&1
bare=$(sed -n 's/^ *seed [0-9]*; reproduce: //p' "$work/bare.txt")
case "$bare" in
  "$(realpath "$tool") validate "*|"'$(realpath "$tool")' validate "*) ;;
  *) echo "started by a bare name, the reproduce line does not name the executable: $bare"; exit 1 ;;
esac
echo "reproduced from $work/elsewhere: $line"
