#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $SANITIZER_BUILD_DIR) and runs the whole test suite there. The GL
# driver's own leaks and reports are suppressed by files that name only
# driver libraries (scripts/sanitizers/). Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${SANITIZER_BUILD_DIR:-build-asan}"
suppressions="$PWD/scripts/sanitizers"
started=$SECONDS

cmake --preset sanitizers -B "$build_dir" -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
echo "sanitizer build: $((SECONDS - started)) s"

# handle_segv=0: a crash stays a crash (a signal), which the validator reports
# as the crashing test's failure with the step it was at.
# intercept_tls_get_addr=0: LeakSanitizer's record of the dynamic TLS blocks
# that the GL driver's LLVM makes can go stale and crash its tracer at exit
# (every GIF render did, "Tracer caught signal 11"); without it no dynamic TLS
# is scanned, which here only the driver (whose leaks are suppressed) and the
# plug-in's display buffer (no pointers in it) have.
export ASAN_OPTIONS="detect_leaks=1:handle_segv=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$suppressions/lsan-gl-driver.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# No shader-cache worker threads in the driver: LeakSanitizer stops every
# thread for its check, and a driver thread ending meanwhile can crash its tracer.
export MESA_SHADER_CACHE_DISABLE=true
tests_started=$SECONDS
cd "$build_dir"
bash ../scripts/with-display.sh ctest --output-on-failure -j "$(nproc)" --timeout 900
echo "test suite under the sanitizers: $((SECONDS - tests_started)) s (all: $((SECONDS - started)) s)"
