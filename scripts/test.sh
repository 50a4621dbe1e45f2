#!/usr/bin/env bash
# Everything the test suite needs on a fresh Debian machine: installs what is
# missing, checks the format, builds, and runs every suite (the scripts
# test-*.sh). Exits non-zero when the format differs or any suite fails. Every build it makes treats a warning as an error
# (TESSALOQUIN_WERROR=OFF in the environment keeps them warnings).
set -euo pipefail
cd "$(dirname "$0")/.."
export TESSALOQUIN_WERROR="${TESSALOQUIN_WERROR:-ON}"
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/test-linux.sh
bash scripts/test-windows.sh
bash scripts/test-validate.sh
bash scripts/test-sanitizers.sh
bash scripts/test-fuzz.sh
