#!/usr/bin/env bash
# Checks the project's includes against its rooms, names each include that
# breaks a rule and exits 1 when there is one:
# - every project include names its room: a header of another room is included
#   by its room's name ("host/PluginLibrary.h", found in host/include/host/), a
#   bare name ("RenderPlan.h") only for a header beside the including file,
#   internal to its room. The build keeps a room's internal headers from the
#   other rooms (their folder is a private include folder of its target); this
#   keeps a room's public headers from being reached by a bare name. A header
#   of a room that its own tests include too sits in
#   <room folder>/internal/<room>/ and is included by the room's name like a
#   public one, but only by the room itself and by tests/ (the build makes its
#   folder a private include folder of the room's target and an include folder
#   of its tests').
# - a public header is another room's to include: one that no file outside
#   tests/ includes from another room, nor a public header of its own room,
#   is refused (it belongs in <room folder>/internal/<room>/, or beside the
#   sources when the tests do not include it either).
# - a room includes only itself and the rooms that the "may depend on" column
#   of the layout table of docs/ARCHITECTURE.md lists for it, so that the
#   table is the truth. A file's room is the table's longest folder that holds
#   it. In the column a folder in backquotes (`host/`) is a room; a library
#   target in backquotes (`ffgl_types`) is the room of the CMakeLists.txt that
#   makes it; "every room of `cli/`" is each room of the table under cli/;
#   "everything above" is each room of the rows above; other words (GLEW,
#   nothing, a class in backquotes) name no room of the project.
# With a folder argument it checks the git tree there instead of this one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
table=docs/ARCHITECTURE.md

declare -A tracked=() public=() internal=() needed=()
while IFS= read -r file; do
  tracked["$file"]=1
  # <room folder>/include/<room>/<name>: included as "<room>/<name>"
  if [[ "$file" =~ (^|/)include/([A-Za-z0-9_]+/.+)$ ]]; then
    public["${BASH_REMATCH[2]}"]="$file"
  # <room folder>/internal/<room>/<name>: the same, for the room and the tests
  elif [[ "$file" =~ ^(.+)/internal/([A-Za-z0-9_]+/.+)$ ]]; then
    internal["${BASH_REMATCH[2]}"]="$file"
  fi
done < <(git ls-files)

# The rows of the layout table, "| `folder/` | what it holds | may depend on |",
# in their order.
rooms=()
columns=()
in_layout=0
while IFS= read -r line; do
  if [[ "$line" == "## Layout"* ]]; then
    in_layout=1
  elif [[ $in_layout -eq 1 && "$line" == "## "* ]]; then
    break
  elif [[ $in_layout -eq 1 && "$line" =~ ^\|\ \`([^\`]+/)\`\ \| ]]; then
    rooms+=("${BASH_REMATCH[1]}")
    column=${line% |}
    columns+=("${column##* | }")
  fi
done <"$table"
if [ ${#rooms[@]} -eq 0 ]; then
  echo "check-includes: $table has no layout table (\"## Layout\", rows \"| \`folder/\` | ... | may depend on |\")" >&2
  exit 1
fi

# roomOf <path>: the table's longest folder that holds the path (empty if none).
roomOf() {
  local best="" room
  for room in "${rooms[@]}"; do
    [[ "$1" == "$room"* && ${#room} -gt ${#best} ]] && best=$room
  done
  echo "$best"
}

# The room of each library target of the project, for the targets the table names.
declare -A target_room=()
while IFS= read -r line; do
  if [[ "${line#*:}" =~ add_library\(([A-Za-z0-9_]+) ]]; then
    folder=$(dirname "${line%%:*}")
    target_room["${BASH_REMATCH[1]}"]=$(roomOf "$folder/")
  fi
done < <(git grep -e 'add_library(' -- '*CMakeLists.txt' || true)

problems=0
declare -A allowed=()
for index in "${!rooms[@]}"; do
  room=${rooms[$index]}
  column=${columns[$index]}
  list=" $room "
  if [[ "$column" == *"everything above"* ]]; then
    for earlier in "${rooms[@]:0:$index}"; do list+="$earlier "; done
  fi
  rest=$column
  while [[ "$rest" =~ every\ room\ of\ \`([^\`]+/)\`(.*)$ ]]; do
    for other in "${rooms[@]}"; do [[ "$other" == "${BASH_REMATCH[1]}"* ]] && list+="$other "; done
    rest=${BASH_REMATCH[2]}
  done
  rest=$column
  while [[ "$rest" =~ \`([^\`]+)\`(.*)$ ]]; do
    word=${BASH_REMATCH[1]}
    rest=${BASH_REMATCH[2]}
    if [[ "$word" == */ ]]; then
      if [[ " ${rooms[*]} " != *" $word "* ]]; then
        echo "check-includes: $table: the row of \`$room\` names \`$word\`, which is no folder of the table" >&2
        problems=$((problems + 1))
      fi
      list+="$word "
    elif [[ -n "${target_room[$word]:-}" ]]; then
      list+="${target_room[$word]} "
    fi
  done
  allowed["$room"]=$list
done

while IFS= read -r file; do
  folder=$(dirname "$file")
  room=$(roomOf "$file")
  while IFS= read -r line; do
    number=${line%%:*}
    [[ "$line" =~ \"([^\"]+)\" ]] && name=${BASH_REMATCH[1]}
    if [[ "$name" == */* && -n "${internal[$name]:-}" ]]; then
      owner=$(roomOf "${internal[$name]}")
      if [[ "$file" != tests/* && "$room" != "$owner" ]]; then
        echo "check-includes: $file:$number: \"$name\" is internal to \`$owner\` (its own code and the tests only)" >&2
        problems=$((problems + 1))
      fi
    elif [[ "$name" == */* ]]; then
      if [[ -z "${public[$name]:-}" ]]; then
        echo "check-includes: $file:$number: \"$name\" is no room's public header (<room folder>/include/$name) nor internal one" >&2
        problems=$((problems + 1))
        continue
      fi
      used=$(roomOf "${public[$name]}")
      if [[ "$file" != tests/* && ("$room" != "$used" || "$file" =~ (^|/)include/[A-Za-z0-9_]+/) ]]; then
        needed["$name"]=1
      fi
      if [[ -z "$room" ]]; then
        echo "check-includes: $file:$number: the file is in no room of the table of $table" >&2
        problems=$((problems + 1))
      elif [[ -n "$used" && "${allowed[$room]}" != *" $used "* ]]; then
        echo "check-includes: $file:$number: \"$name\" is of \`$used\`, which \`$room\` may not use ($table lists:${allowed[$room]% })" >&2
        problems=$((problems + 1))
      fi
    elif [[ "$folder" =~ (^|/)(include|internal)/[A-Za-z0-9_]+$ ]]; then
      echo "check-includes: $file:$number: a room's header includes \"$name\" by its bare name; write \"${folder##*/}/$name\"" >&2
      problems=$((problems + 1))
    elif [[ -z "${tracked[$folder/$name]:-}" && -z "${tracked[$folder/$name.in]:-}" ]]; then
      echo "check-includes: $file:$number: \"$name\" is not beside this file; include another room's header by its room's name (\"<room>/$name\")" >&2
      problems=$((problems + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
done < <(git ls-files '*.cpp' '*.h' '*.h.in' '*.c')

for name in "${!public[@]}"; do
  header=${public[$name]}
  [[ "$header" == tests/* || -n "${needed[$name]:-}" ]] && continue
  echo "check-includes: $header is public, but no other room includes it; move it to ${header%/include/*}/internal/${name%%/*}/ (or beside the sources)" >&2
  problems=$((problems + 1))
done

if [ "$problems" -gt 0 ]; then
  echo "check-includes: $problems problem(s): includes that do not name their room or that $table does not allow" >&2
  exit 1
fi
echo "check-includes: every include of another room names the room, and $table allows it"
