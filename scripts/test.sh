#!/usr/bin/env bash
# Everything the test suite needs on a fresh Debian machine: installs what is
# missing, builds, and runs every suite. Exits non-zero when any suite fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/test-linux.sh
bash scripts/test-windows.sh
bash scripts/test-validate.sh
bash scripts/test-sanitizers.sh
bash scripts/test-fuzz.sh
