#!/usr/bin/env bash
# Fuzzes a piece of the portable core with libFuzzer under ASan and UBSan.
#   bash scripts/fuzz.sh TARGET [SECONDS]
#   TARGET: evaluate, format, convert, sections, theme, encoding, infcheck or infnavigate
# The working corpus starts from the unit tests' case tables and the kept corpus
# (tests/fuzz/corpus/TARGET, replayed by the test command); inputs that reach new
# code are merged back into the kept corpus. Crashes land in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz.sh evaluate|format|convert|sections|theme|encoding|infcheck|infnavigate [seconds]}
seconds=${2:-60}
case $target in evaluate|format|convert|sections|theme|encoding|infcheck|infnavigate) ;; *) echo "unknown target: $target" >&2; exit 2;; esac
bash scripts/setup.sh fuzz
root=$PWD
out=build/fuzz
kept=tests/fuzz/corpus/$target
mkdir -p "$out/$target-corpus" "$kept"
python3 scripts/fuzz-seeds.py "$target" "$out/$target-seeds"
# The evaluator's math functions: musl's files, built as cmake/MuslMath.cmake builds them.
musl=build/cache/musl-src/tree
mkdir -p "$out/libm"
for f in $(grep -v '^#' evaluator/libm/musl-sources.txt); do
  clang -std=c99 -O2 -fno-builtin -ffp-contract=off -frounding-math -w -include evaluator/libm/shim/musl_names.h \
    -Ievaluator/libm/shim -I"$musl/src/internal" -I"$musl/arch/generic" -c "$musl/src/math/$f" -o "$out/libm/${f%.c}.o"
done
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Ievaluator -Ievaluator/libm -Itext -Ipaths -Ichecker tests/fuzz/"$target"_fuzz.cpp evaluator/*.cpp "$out"/libm/*.o \
  text/*.cpp paths/*.cpp checker/*.cpp \
  -o "$out/$target-fuzz"
cd "$out"
TIMEFORMAT="cpu time of the run: %U s user + %S s system, %R s wall"
# The checker's inputs go up to a megabyte, each within a time limit: a check
# that grows with the square of a line is a finding.
max_len=2048
[ "$target" = infcheck ] || [ "$target" = infnavigate ] && max_len=1048576
time ./"$target-fuzz" -max_total_time="$seconds" -max_len=$max_len -timeout=5 -rss_limit_mb=4096 -artifact_prefix=./ -print_final_stats=1 \
  "$target-corpus" "$target-seeds" "$root/$kept"
./"$target-fuzz" -merge=1 "$root/$kept" "$target-corpus" "$target-seeds" 2>&1 | tail -n 2
