#!/usr/bin/env bash
# Runs a Windows test program in the project's Wine prefix; ctest uses it as the
# cross-compiling emulator. Needs a display: the test script provides one,
# otherwise a private virtual display is started for this one program.
#
# Every program it runs is a test program, and a test passes only on its own
# word: an exit code of 0 together with the test framework's verdict
# ("[  PASSED  ]" and no "[  FAILED  ]"). A Wine session that goes away under
# a program can end it with 0 before any test ran or before the last one
# finished; that run says nothing and must not count as a pass.
#   bash scripts/wine-run.sh PROGRAM.exe [ARGS...]
source "$(dirname "$0")/wine-env.sh"
run=(wine "$@")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" wine "$@")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"${run[@]}" | tee "$log"
code=${PIPESTATUS[0]}
if [ "$code" -ne 0 ]; then
  # Said outright, since a program that printed its verdict and then failed
  # on the way out (a crash in a DLL's detach, a killed process) would
  # otherwise look like a pass in the log above.
  if tr -d '\r' <"$log" | grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.'; then
    echo "wine-run: $1 printed its tests' verdict, then ended with exit code $code" >&2
  else
    echo "wine-run: $1 ended with exit code $code" >&2
  fi
  exit "$code"
fi
# Windows programs end their lines with CR LF.
if ! tr -d '\r' <"$log" | grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.'; then
  echo "wine-run: $1 ended with exit code 0 but without its tests' verdict: not a pass" >&2
  exit 1
fi
if tr -d '\r' <"$log" | grep -q '^\[  FAILED  \]'; then
  echo "wine-run: $1 ended with exit code 0 but reported failures: not a pass" >&2
  exit 1
fi
