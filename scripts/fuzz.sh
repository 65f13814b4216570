#!/usr/bin/env bash
# Fuzzes the portable core with libFuzzer under ASan and UBSan.
#   bash scripts/fuzz.sh TARGET [SECONDS]    TARGET: evaluate or format
# The corpus grows in build/fuzz/TARGET-corpus; crashes land in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz.sh evaluate|format [seconds]}
seconds=${2:-60}
bash scripts/setup.sh
out=build/fuzz
mkdir -p "$out/$target-corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Ievaluator tests/fuzz/"$target"_fuzz.cpp evaluator/*.cpp -o "$out/$target-fuzz"
cd "$out"
./"$target-fuzz" -max_total_time="$seconds" -max_len=2048 -artifact_prefix=./ "$target-corpus"
