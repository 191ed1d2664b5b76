#!/usr/bin/env bash
# Builds the library and runs the sample host session: a stand-in CAD host that
# loads libZiqlon.so and drives its automation objects as a macro would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
mkdir -p build
log=build/host-build.log
if ! { cmake --preset dev && cmake --build --preset dev --target zq_sample_host; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec build/dev/out/zq_sample_host "$@"
