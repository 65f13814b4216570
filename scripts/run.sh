#!/usr/bin/env bash
# The run command: builds the program and starts it under Wine. With a display
# it opens there; without one it runs on a virtual display, saves a screenshot
# to build/screenshot.png and closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
source scripts/host.sh
vp_say_build run
preset=$VP_WIN_PRESET
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target VostraPellam SciLexer vpprobe
bash scripts/wine-prefix.sh
bin="$root/build/$preset"

if [ -n "${DISPLAY:-}" ]; then
  source scripts/wine-env.sh
  cd "$bin" && exec wine VostraPellam.exe
fi

source scripts/display.sh
source scripts/wine-session.sh
source scripts/screen.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
cd "$bin"
wine VostraPellam.exe >/dev/null 2>&1 &
program=$!
wine vpprobe.exe wait VostraPellam_0_4 60000
# The frame exists before it has laid out its document and painted: the picture
# is taken once the status bar holds the caret's place and the screen has
# stopped changing, as a user would see it.
for _ in $(seq 1 100); do
  [ -n "$(wine vpprobe.exe status 0 2>/dev/null | tr -d '[:space:]')" ] && break
  sleep 0.1
done
settled_screenshot "$root/build/screenshot.png"
echo "run: no display here; screenshot of the editor saved to build/screenshot.png"
wine vpprobe.exe close VostraPellam_0_4
for _ in $(seq 1 300); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then echo "run: the program did not close" >&2; exit 1; fi
wait "$program"
