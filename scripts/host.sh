#!/usr/bin/env bash
# Builds the library and runs the sample host session: a stand-in CAD host that
# loads libZiqlon.so and drives its automation objects as a macro would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target zq_sample_host
exec build/dev/out/zq_sample_host "$@"
