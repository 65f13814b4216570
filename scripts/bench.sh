#!/usr/bin/env bash
# The benchmarks: evaluator speed natively, file open and section refresh under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for preset in native windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
bash scripts/wine-prefix.sh
build/native/evaluate_bench
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
(cd build/windows-x64 && wine replace_bench.exe && wine files_bench.exe)
