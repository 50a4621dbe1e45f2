#!/usr/bin/env bash
# Writes notices/<library>.txt, the licence notice of every library that a
# released binary links or carries, from Debian's own texts: the copyright
# files of the installed packages (/usr/share/doc/<package>/copyright) and the
# source packages that scripts/build-windows-libraries.sh fetches and builds
# (their upstream licence files and debian/copyright). Run it after
# scripts/build-windows-libraries.sh when a library or its Debian version
# changes; the packing (scripts/pack-release.sh) copies the committed files.
set -euo pipefail
cd "$(dirname "$0")/.."
deps="${WINDOWS_DEPS_DIR:-build-windows-deps}"
out=notices

# The Debian version of an installed package, and of a fetched source package.
installed_version() { dpkg-query -W -f='${Version}' "$1"; }
source_version() {
  sed -n 's/^Version: //p' "$deps/$1/download/"*.dsc
}

# notice <file> <title> <where from>, then the texts on standard input.
notice() {
  {
    echo "$2"
    echo "Licence texts taken from $3."
    echo
    cat
  } >"$out/$1.txt"
  echo "update-notices: wrote $out/$1.txt"
}

# Files of a fetched source package, each under a heading with its name.
from_source() {
  local package="$1"
  shift
  local file
  for file in "$@"; do
    printf -- '--- %s ---\n\n' "$file"
    cat "$deps/$package/src/$file"
    echo
  done
}
# The copyright file of an installed package.
from_package() {
  printf -- '--- /usr/share/doc/%s/copyright ---\n\n' "$1"
  cat "/usr/share/doc/$1/copyright"
  echo
}

v="$(source_version glew)"
from_source glew LICENSE.txt debian/copyright |
  notice glew "GLEW, the OpenGL Extension Wrangler Library (Debian glew $v), with its Mesa and Khronos parts" \
    "Debian's source package glew $v: upstream LICENSE.txt and debian/copyright"

v="$(source_version libpng1.6)"
from_source libpng1.6 LICENSE debian/copyright |
  notice libpng "libpng (Debian libpng1.6 $v)" "Debian's source package libpng1.6 $v: upstream LICENSE and debian/copyright"

v="$(source_version freetype)"
from_source freetype LICENSE.TXT docs/FTL.TXT debian/copyright |
  notice freetype "FreeType, used under the FreeType License (Debian freetype $v)" \
    "Debian's source package freetype $v: upstream LICENSE.TXT, docs/FTL.TXT and debian/copyright"

v="$(source_version glfw3)"
from_source glfw3 LICENSE.md debian/copyright |
  notice glfw "GLFW (Debian glfw3 $v)" "Debian's source package glfw3 $v: upstream LICENSE.md and debian/copyright"

v="$(source_version imgui)"
from_source imgui LICENSE.txt debian/copyright |
  notice imgui "Dear ImGui (Debian imgui $v)" "Debian's source package imgui $v: upstream LICENSE.txt and debian/copyright"

# The font Dear ImGui embeds in imgui_draw.cpp: its notice there, under the
# MIT (Expat) terms that Debian's copyright file of imgui gives in full.
{
  printf -- '--- imgui_draw.cpp, the embedded font'"'"'s notice ---\n\n'
  sed -n '/^\/\/ ProggyClean.ttf$/,/^\/\/ Download/p' "$deps/imgui/src/imgui_draw.cpp"
  printf '\n--- The MIT (Expat) licence, from debian/copyright ---\n\n'
  sed -n '/^License: Expat$/,/^$/p' "$deps/imgui/src/debian/copyright" | sed '1d; s/^ \.$//; s/^ //'
} | notice proggyclean-font "ProggyClean, the font embedded in Dear ImGui (Debian imgui $v)" \
  "Debian's source package imgui $v: imgui_draw.cpp and debian/copyright"

v="$(installed_version libz-mingw-w64-dev)"
from_package libz-mingw-w64-dev | notice zlib "zlib (Debian libz-mingw-w64-dev $v)" "Debian's package libz-mingw-w64-dev $v"

v="$(installed_version libcli11-dev)"
from_package libcli11-dev | notice cli11 "CLI11 (Debian libcli11-dev $v)" "Debian's package libcli11-dev $v"

v="$(installed_version nlohmann-json3-dev)"
from_package nlohmann-json3-dev |
  notice nlohmann-json "JSON for Modern C++, nlohmann-json (Debian nlohmann-json3-dev $v)" \
    "Debian's package nlohmann-json3-dev $v"

v="$(installed_version mingw-w64-x86-64-dev)"
from_package mingw-w64-x86-64-dev |
  notice mingw-w64-runtime "The MinGW-w64 runtime: start-up code, C runtime additions, winpthreads, import libraries (Debian mingw-w64-x86-64-dev $v)" \
    "Debian's package mingw-w64-x86-64-dev $v"

v="$(installed_version gcc-mingw-w64-x86-64-posix-runtime)"
{
  from_package gcc-mingw-w64-base
  printf -- '--- /usr/share/common-licenses/GPL-3 ---\n\n'
  cat /usr/share/common-licenses/GPL-3
} | notice gcc-runtime "The GCC runtime libraries libgcc and libstdc++, under the GPL 3 with the GCC Runtime Library Exception 3.1 (Debian gcc-mingw-w64 $v)" \
  "Debian's package gcc-mingw-w64-base $v (its copyright file) and /usr/share/common-licenses/GPL-3"
