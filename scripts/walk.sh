#!/usr/bin/env bash
# A long model walk for a long night: random commands, other programs' changes
# and answers, checked after every step (tests/wine/walk_test.cpp).
#   bash scripts/walk.sh [STEPS [SEED]]
# Without a seed each run takes a new one and says which; a failure prints the
# seed and the steps that led to it, and `bash scripts/walk.sh STEPS SEED` replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:-20000}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
bash scripts/setup.sh
source scripts/host.sh
vp_say_build walk
cmake --preset "$VP_WIN_PRESET" >/dev/null
cmake --build --preset "$VP_WIN_PRESET" --target walk_tests
bash scripts/wine-prefix.sh
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
echo "walk: seed $seed, $steps steps"
cd "build/$VP_WIN_PRESET"
# Through the runner that asks for the tests' verdict: a walk that ends
# without one (its Wine session gone) fails, whatever its exit code.
start=$SECONDS
if ! VP_WALK_SEED=$seed VP_WALK_STEPS=$steps bash ../../scripts/wine-run.sh walk_tests.exe; then
  echo "walk: seed $seed, $steps steps: FAILED after $((SECONDS - start)) s"
  exit 1
fi
echo "walk: seed $seed, $steps steps: passed in $((SECONDS - start)) s"
