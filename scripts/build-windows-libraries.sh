#!/usr/bin/env bash
# Builds the static Windows libraries that Debian ships no MinGW build of, from
# Debian's own source packages, into build-windows-deps/prefix (or
# $WINDOWS_DEPS_DIR/prefix):
#   lib/libglew32.a  GLEW with -DGLEW_STATIC -DGLEW_NO_GLU, from the glew source package
#   lib/libpng16.a   libpng, from the libpng1.6 source package (zlib comes from
#                    Debian's libz-mingw-w64-dev)
# Safe to run again: a library that is already built is kept.
set -euo pipefail
cd "$(dirname "$0")/.."

deps_dir="${WINDOWS_DEPS_DIR:-build-windows-deps}"
mkdir -p "$deps_dir"
deps_dir="$(cd "$deps_dir" && pwd)"
prefix="$deps_dir/prefix"
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar
mkdir -p "$prefix/include/GL" "$prefix/lib"

# compile_static <archive> <object dir> <cc flags...> -- <sources...>
compile_static() {
  local archive="$1" objects="$2"
  shift 2
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  rm -rf "$objects"
  mkdir -p "$objects"
  local pids=() source
  for source in "$@"; do
    "$cc" "${flags[@]}" -c "$source" -o "$objects/$(basename "$source" .c).o" &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -f "$archive"
  "$ar" rcs "$archive" "$objects"/*.o
}

if [ ! -f "$prefix/lib/libglew32.a" ]; then
  bash scripts/fetch-debian-source.sh glew "$deps_dir"
  glew="$deps_dir/glew/src"
  compile_static "$prefix/lib/libglew32.a" "$deps_dir/glew/objects" \
    -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$glew/include" -- "$glew/src/glew.c"
  cp "$glew/include/GL/glew.h" "$glew/include/GL/wglew.h" "$prefix/include/GL/"
  echo "build-windows-libraries: built $prefix/lib/libglew32.a"
fi

if [ ! -f "$prefix/lib/libpng16.a" ]; then
  bash scripts/fetch-debian-source.sh libpng1.6 "$deps_dir"
  png="$deps_dir/libpng1.6/src"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  png_sources=()
  for name in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
              pngtrans pngwio pngwrite pngwtran pngwutil; do
    png_sources+=("$png/$name.c")
  done
  # No hand-written SIMD paths: the generic C code is all the writer needs.
  compile_static "$prefix/lib/libpng16.a" "$deps_dir/libpng1.6/objects" \
    -O2 -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -I"$png" -- "${png_sources[@]}"
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$prefix/include/"
  echo "build-windows-libraries: built $prefix/lib/libpng16.a"
fi
