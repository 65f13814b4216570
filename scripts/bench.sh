#!/usr/bin/env bash
# The benchmarks: evaluator speed natively, file open and section refresh under Wine.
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
(cd "build/$VP_WIN_PRESET" && wine replace_bench.exe && wine files_bench.exe)
