#!/usr/bin/env bash
# Builds the optimised benchmark program and runs it; extra arguments go to
# Google Benchmark (for example --benchmark_filter=Invoke).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --workflow --preset bench >/dev/null
exec build/bench/out/zq_bench "$@"
