#!/usr/bin/env bash
# Builds the static Windows libraries that Debian ships no MinGW build of, from
# Debian's own source packages, into build-windows-deps/prefix (or
# $WINDOWS_DEPS_DIR/prefix):
#   lib/libglew32.a   GLEW with -DGLEW_STATIC -DGLEW_NO_GLU, from the glew source package
#   lib/libpng16.a    libpng, from libpng1.6 (zlib comes from Debian's libz-mingw-w64-dev)
#   lib/libfreetype.a FreeType, from freetype, with zlib and none of its other optional codecs
#   lib/libglfw3.a    GLFW, from glfw3
#   lib/libimgui.a    Dear ImGui with its GLFW and OpenGL 3 backends, from imgui
# Safe to run again: a library that is already built is kept.
set -euo pipefail
cd "$(dirname "$0")/.."

deps_dir="${WINDOWS_DEPS_DIR:-build-windows-deps}"
mkdir -p "$deps_dir"
deps_dir="$(cd "$deps_dir" && pwd)"
prefix="$deps_dir/prefix"
cc=x86_64-w64-mingw32-gcc-posix
cxx=x86_64-w64-mingw32-g++-posix
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
ar=x86_64-w64-mingw32-ar
mkdir -p "$prefix/include/GL" "$prefix/lib"

# compile_static <archive> <object dir> <cc flags...> -- <sources...>
# (C++ sources, *.cpp, go to the C++ compiler.)
compile_static() {
  local archive="$1" objects="$2"
  shift 2
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  rm -rf "$objects"
  mkdir -p "$objects"
  # JOBS compilers at a time (default: one a processor).
  local pids=() source jobs="${JOBS:-$(nproc)}"
  for source in "$@"; do
    local compiler="$cc"
    case "$source" in *.cpp) compiler="$cxx" ;; esac
    if [ "${#pids[@]}" -ge "$jobs" ]; then
      wait "${pids[0]}"
      pids=("${pids[@]:1}")
    fi
    "$compiler" "${flags[@]}" -c "$source" -o "$objects/$(basename "${source%.*}").o" &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -f "$archive"
  "$ar" rcs "$archive" "$objects"/*.o
}

if [ ! -f "$prefix/lib/libglew32.a" ]; then
  bash scripts/build-windows-libraries-fetch.sh glew "$deps_dir"
  glew="$deps_dir/glew/src"
  compile_static "$prefix/lib/libglew32.a" "$deps_dir/glew/objects" \
    -O2 -w -DGLEW_STATIC -DGLEW_NO_GLU -I"$glew/include" -- "$glew/src/glew.c"
  cp "$glew/include/GL/glew.h" "$glew/include/GL/wglew.h" "$prefix/include/GL/"
  echo "build-windows-libraries: built $prefix/lib/libglew32.a"
fi

if [ ! -f "$prefix/lib/libpng16.a" ]; then
  bash scripts/build-windows-libraries-fetch.sh libpng1.6 "$deps_dir"
  png="$deps_dir/libpng1.6/src"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  png_sources=()
  for name in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
              pngtrans pngwio pngwrite pngwtran pngwutil; do
    png_sources+=("$png/$name.c")
  done
  # No hand-written SIMD paths: the generic C code is all the writer needs.
  compile_static "$prefix/lib/libpng16.a" "$deps_dir/libpng1.6/objects" \
    -O2 -w -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -I"$png" -- "${png_sources[@]}"
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$prefix/include/"
  echo "build-windows-libraries: built $prefix/lib/libpng16.a"
fi

# cmake_static <source package> <cmake options...>: configures, builds and
# installs a CMake project of a Debian source package into the prefix.
cmake_static() {
  local package="$1"
  shift
  bash scripts/build-windows-libraries-fetch.sh "$package" "$deps_dir"
  cmake -S "$deps_dir/$package/src" -B "$deps_dir/$package/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS=-w -DCMAKE_CXX_FLAGS=-w "$@" >/dev/null
  cmake --build "$deps_dir/$package/build" -j "${JOBS:-$(nproc)}" >/dev/null
  cmake --install "$deps_dir/$package/build" >/dev/null
}

if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  # Debian's MinGW zlib, not FreeType's own copy: one zlib in the programs that also take libpng's.
  cmake_static freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  echo "build-windows-libraries: built $prefix/lib/libfreetype.a"
fi

if [ ! -f "$prefix/lib/libglfw3.a" ]; then
  cmake_static glfw3 -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
  echo "build-windows-libraries: built $prefix/lib/libglfw3.a"
fi

if [ ! -f "$prefix/lib/libimgui.a" ]; then
  bash scripts/build-windows-libraries-fetch.sh imgui "$deps_dir"
  imgui="$deps_dir/imgui/src"
  compile_static "$prefix/lib/libimgui.a" "$deps_dir/imgui/objects" \
    -O2 -w -I"$imgui" -I"$prefix/include" -- \
    "$imgui/imgui.cpp" "$imgui/imgui_demo.cpp" "$imgui/imgui_draw.cpp" "$imgui/imgui_tables.cpp" \
    "$imgui/imgui_widgets.cpp" "$imgui/backends/imgui_impl_glfw.cpp" "$imgui/backends/imgui_impl_opengl3.cpp"
  # Laid out as Debian's libimgui-dev lays it out: <imgui.h>, <backends/...>.
  mkdir -p "$prefix/include/imgui/backends"
  cp "$imgui"/imgui.h "$imgui"/imconfig.h "$imgui"/imgui_internal.h "$imgui"/imstb_*.h "$prefix/include/imgui/"
  cp "$imgui"/backends/imgui_impl_glfw.h "$imgui"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  echo "build-windows-libraries: built $prefix/lib/libimgui.a"
fi
