#!/usr/bin/env bash
# The benchmarks: evaluator speed natively; Replace All, file open and section
# refresh, and the memory an open takes, under Wine. Arguments go to
# files_bench (a text and sizes; both texts at 1, 10, 50 and 300 MB without).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/host.sh
vp_say_build bench
for preset in native "$VP_WIN_PRESET"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
bash scripts/wine-prefix.sh
build/native/evaluate_bench
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
cd "build/$VP_WIN_PRESET"
wine replace_bench.exe
wine files_bench.exe "$@"
# Each size in a process of its own: the peak is the process's.
wine open_memory_bench.exe 300
wine open_memory_bench.exe 1000
