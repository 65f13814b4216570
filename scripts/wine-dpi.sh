#!/usr/bin/env bash
# Runs a command in a Wine prefix of its own whose display has DPI dots per
# inch, on a virtual display of its own: the project's prefix and display stay
# as they are. The prefix is made once (build/wineprefix-dpiDPI) and reused.
#   bash scripts/wine-dpi.sh DPI COMMAND...
set -euo pipefail
dpi=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
export VP_WINEPREFIX=$root/build/wineprefix-dpi$dpi VP_DPI=$dpi
unset DISPLAY
source "$root/scripts/display.sh"
trap 'vp_stop_display' EXIT
bash "$root/scripts/wine-prefix.sh"
source "$root/scripts/wine-session.sh"
trap 'vp_stop_wine; vp_stop_display' EXIT
"$@"
