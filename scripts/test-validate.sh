#!/usr/bin/env bash
# Validates the Tessaloquin plug-in at the strictest level with the tool, then
# once more under valgrind memcheck. Uses the build of scripts/build.sh in
# build/ (or $BUILD_DIR), building it when it is not there. Prints how long each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
[ -x "$build_dir/tessaloquin" ] || bash scripts/build.sh

started=$SECONDS
# EGL needs no display; the plug-in's documented GL changes come from the
# file built beside it.
"$build_dir/tessaloquin" validate --level 5 --gl egl --json "$build_dir/validate-level5.json"
echo "validate --level 5: $((SECONDS - started)) s"

# Under valgrind llvmpipe runs some fifty times slower: the quick workload
# (fewer cycles and frames, every check kept) and a longer time limit per
# test. The validator's own heap hook replaces malloc in the executable;
# nouserintercepts lets it stay while valgrind watches glibc's allocator.
started=$SECONDS
valgrind --tool=memcheck --error-exitcode=97 --track-origins=no \
  --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 \
  --soname-synonyms=somalloc=nouserintercepts \
  --suppressions=scripts/sanitizers/valgrind-gl-driver.supp \
  "$build_dir/tessaloquin" validate --level 5 --quick --gl egl --timeout 1800 \
  --json "$build_dir/validate-level5-valgrind.json"
echo "validate --level 5 --quick under valgrind: $((SECONDS - started)) s"
