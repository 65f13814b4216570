#!/usr/bin/env bash
# The README's picture of the program: builds it, opens a UTF-16 INF file in it on a
# virtual display of its own, answers a console line and saves the frame as
# docs/screenshot.png (or OUT).
#   bash scripts/screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")

bash scripts/setup.sh
# As in run.sh: the 32-bit program where 32-bit Wine runs, else its 64-bit build.
preset=windows-x64
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then preset=windows; fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target VostraPellam SciLexer vpprobe
bash scripts/wine-prefix.sh

# Always a display of its own, so the picture has the same size wherever it is made.
unset DISPLAY
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
bash tests/e2e/screenshot_journey.sh "build/$preset" "$out"
