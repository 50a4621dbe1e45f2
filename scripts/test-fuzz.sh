#!/usr/bin/env bash
# Builds the libFuzzer target for plugMain with clang (address and undefined
# behaviour sanitizers) into build-fuzz/ (or $FUZZ_BUILD_DIR) and fuzzes for a bounded time,
# starting from the small corpus in tests/fuzz/corpus/ (which it leaves as it
# is: new inputs go to a scratch directory). FUZZ_SECONDS sets the time
# (default 60). Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
started=$SECONDS

cmake --preset fuzz -B "$build_dir" -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target plugmain_fuzzer
echo "fuzzer build: $((SECONDS - started)) s"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers/lsan-gl-driver.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fuzz_started=$SECONDS
"$build_dir/plugmain_fuzzer" -max_total_time="$seconds" -max_len=1024 -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$build_dir/" -print_final_stats=1 "$scratch" tests/fuzz/corpus
echo "fuzzing: $((SECONDS - fuzz_started)) s"
