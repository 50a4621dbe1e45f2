#!/usr/bin/env bash
# Builds the libFuzzer target for plugMain with clang (address and undefined
# behaviour sanitizers) with the preset `fuzz` into build-fuzz/ and fuzzes for
# a bounded time through the test preset `fuzz`, which carries the sanitizers'
# options, starting from the small corpus in tests/fuzz/corpus/ (which it
# leaves as it is: new inputs go to build-fuzz/tests/fuzz/new-inputs/).
# FUZZ_SECONDS sets the time (default 60). Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
started=$SECONDS

cmake --preset fuzz -DTESSALOQUIN_FUZZ_SECONDS="$seconds" \
  -DTESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
echo "fuzzer build: $((SECONDS - started)) s"

fuzz_started=$SECONDS
ctest --preset fuzz
echo "fuzzing: $((SECONDS - fuzz_started)) s"
