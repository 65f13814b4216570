#!/usr/bin/env bash
# Makes the project's Wine prefix once; later runs reuse it.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
source "$(dirname "$0")/host.sh"
# A prefix made before 32-bit Wine was installed cannot start 32-bit programs
# ("could not load kernel32.dll"), so the marker names what the host runs.
marker="$WINEPREFIX/.vp-ready-3-$VP_WIN_BUILD"
if [ ! -f "$marker" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  echo "setup: creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null || true
  # Every window lives in one Wine virtual desktop: without a window manager,
  # X11 top-level windows are slow to map, keep stale sizes and lose key strokes.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1 </dev/null
  # A prefix for another display density (scripts/wine-dpi.sh); processes read it when they start.
  if [ -n "${VP_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VP_DPI" /f >/dev/null 2>&1 </dev/null
  fi
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "setup: wineboot made no prefix" >&2; exit 1; }
  # The project's prefix as made, before anything of ours runs in it: the
  # package journey copies it for a prefix as fresh as a new one, in a second
  # rather than a wineboot's many.
  if [ -z "${VP_DPI:-}" ]; then
    rm -rf "$WINEPREFIX-unused"
    cp -a "$WINEPREFIX" "$WINEPREFIX-unused"
  fi
  touch "$marker"
fi
