#!/usr/bin/env bash
# Runs a Windows program in the project's Wine prefix; ctest uses it as the
# cross-compiling emulator. Needs a display: the test script provides one,
# otherwise a private virtual display is started for this one program.
source "$(dirname "$0")/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
