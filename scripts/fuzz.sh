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
# The member fuzzer starts from one seed per member of every served class
# (written by the program from the object map and the type library), so a
# run calls every member from its first minute.
seeds=()
if [[ "$target" == fuzz_members ]]; then
  seeds=("build/fuzz/fuzz/seeds/every-member")
  (cd build/fuzz/out && ZQ_FUZZ_WRITE_MEMBER_SEEDS="../fuzz/seeds/every-member" ./fuzz_members)
fi
exec "build/fuzz/out/$target" "build/fuzz/corpus-$target" "$corpus" "${seeds[@]}" "$@"
