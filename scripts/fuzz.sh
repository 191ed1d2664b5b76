#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them:
#   scripts/fuzz.sh fuzz_loadtypelib [-max_total_time=600]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --fuzz
target="${1:?name of a fuzz target (fuzz/fuzz_*.cpp)}"; shift
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target"
corpus="fuzz/corpus/${target#fuzz_}"
mkdir -p "build/fuzz/corpus-$target"
# The member fuzzer starts from the seeds the build writes, one per member of
# every served class, so a run calls every member from its first minute.
seeds=()
if [[ "$target" == fuzz_members ]]; then
  cmake --build --preset fuzz --target fuzz_members_seeds
  seeds=("build/fuzz/fuzz/seeds/every-member")
fi
exec "build/fuzz/out/$target" "build/fuzz/corpus-$target" "$corpus" "${seeds[@]}" "$@"
