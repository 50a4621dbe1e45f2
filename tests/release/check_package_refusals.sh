#!/usr/bin/env bash
# scripts/pack-release.sh refuses to pack when the versions disagree, the text
# leaves out what the library needs, or a library it links has no notice: each case changes one thing in a copy of the
# files the packing reads, and requires a non-zero exit, the message, and no archive.
#   check_package_refusals.sh windows|linux LIBRARY WORK_DIR
set -euo pipefail
kind="$1" library="$2" work="$3"
repository="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work"
failures=0

# A copy of what the packing reads: the scripts, the checks, the texts, the
# notices, the version; and of the library with what its build recorded.
copy_repository() {
  local copy="$1"
  mkdir -p "$copy/scripts" "$copy/tests" "$copy/cmake" "$copy/docs" "$copy/plugin/include/plugin" "$copy/library"
  cp "$repository/scripts/pack-release.sh" "$repository/scripts/pack-release-notices.sh" "$copy/scripts/"
  cp -r "$repository/notices" "$copy/"
  cp "$repository/LICENSE" "$copy/"
  local suffix
  for suffix in "" .map .libraries; do cp "$library$suffix" "$copy/library/$(basename "$library")$suffix"; done
  cp "$repository"/tests/Check*.cmake "$copy/tests/"
  cp "$repository/cmake/CheckExports.cmake" "$copy/cmake/"
  cp "$repository/docs/Tessaloquin.txt" "$copy/docs/"
  cp "$repository/plugin/include/plugin/ParameterTable.h" "$copy/plugin/include/plugin/"
  cp "$repository/CMakeLists.txt" "$repository/CHANGELOG.md" "$copy/"
}

# refusal <name> <message> <shell command run in the copy, changing it>
refusal() {
  local name="$1" message="$2" change="$3"
  local copy="$work/$name"
  copy_repository "$copy"
  (cd "$copy" && eval "$change")
  local output status=0
  output="$(cd "$copy" && SOURCE_DATE_EPOCH="${epoch:-1700000000}" \
    bash scripts/pack-release.sh "--$kind" "library/$(basename "$library")" --out "$copy/dist" 2>&1)" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "FAIL $name: packed, should have refused"; failures=$((failures + 1))
  elif ! grep -qF -- "$message" <<<"$output"; then
    echo "FAIL $name: no \"$message\" in:"; echo "$output"; failures=$((failures + 1))
  elif [ -n "$(ls -A "$copy/dist" 2>/dev/null)" ]; then
    echo "FAIL $name: left $(ls -A "$copy/dist") behind"; failures=$((failures + 1))
  else
    echo "ok   $name: $message"
  fi
}

bump_version='sed -i "s/^project(Tessaloquin VERSION [0-9.]*/project(Tessaloquin VERSION 7.3/" CMakeLists.txt'
bump_text='sed -i "1s/Tessaloquin [0-9.]* -/Tessaloquin 7.3 -/" docs/Tessaloquin.txt'
bump_changes='sed -i "0,/^## [0-9.]*/s//## 7.3/" CHANGELOG.md'

refusal text_heading_of_another_version "docs/Tessaloquin.txt begins \"KLYD Tessaloquin" "$bump_version"
refusal changes_without_this_version "CHANGELOG.md's newest entry is" "$bump_version; $bump_text"
refusal no_version "no version in CMakeLists.txt's project()" 'sed -i "s/^project(Tessaloquin VERSION/project(Tessaloquin/" CMakeLists.txt'
refusal text_without_a_parameter 'has no row for "Travel"' 'sed -i "/^  Travel  /d" docs/Tessaloquin.txt'
epoch=100 refusal date_before_1980 "before 1980, which a zip cannot hold" ":"
# The notices: a library the build linked that the table leaves out, a
# notice the table names that is missing, a library without its link map.
if [ "$kind" = windows ]; then
  refusal library_without_a_notice "Tessaloquin.dll links libglew32.a" 'sed -i "/ libglew32\.a /d" notices/libraries.txt'
else
  refusal library_without_a_notice "Tessaloquin.so links libGLEW.a" 'sed -i "/ libGLEW\.a /d" notices/libraries.txt'
fi
if [ "$kind" = windows ]; then
  refusal imported_target_without_a_notice "links GLEW::GLEW" 'sed -i "/ GLEW::GLEW /d" notices/libraries.txt'
else
  refusal imported_target_without_a_notice "links GLEW::glew_s" 'sed -i "/ GLEW::glew_s /d" notices/libraries.txt'
fi
refusal notice_file_missing "notices/gcc-runtime.txt, which is missing" 'sed -i "s/ linux-runtime\$/ gcc-runtime/" notices/libraries.txt; rm notices/gcc-runtime.txt'
refusal no_link_map "no link map library/$(basename "$library").map" 'rm library/*.map'
if [ "$kind" = windows ]; then
  # The library built with the project's version, the files saying another one.
  refusal resource_of_another_version 'FileVersion is "' "$bump_version; $bump_text; $bump_changes"
else
  refusal text_without_glx "needs libGLX.so.0, which docs/Tessaloquin.txt does not name" \
    'sed -i "s/libGLX\.so\.0/GLX/" docs/Tessaloquin.txt'
fi
exit $((failures > 0))
