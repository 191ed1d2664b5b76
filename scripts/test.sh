#!/usr/bin/env bash
# Builds everything in the dev configuration (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset dev
