# Sourced after display.sh: one wineserver for the whole run, so every Windows
# program starts fast, with Wine's own services started detached from ctest
# (they would otherwise hold a test's output pipe open).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wineserver -k >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
vp_stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
