#!/usr/bin/env bash
# The benchmarks: evaluator speed natively; Replace All, the section list's
# fill for up to a million headers, file open and section refresh, Unicode
# open and save against ANSI, open and save with their
# progress shown against without, and the memory an open takes, under Wine.
# Arguments go to files_bench (a text and sizes; every text at its default
# sizes without); the progress rows always run at 300 MB. The Unicode rows run
# in a process of their own, so that the heap the big ANSI runs leave behind
# weighs on neither; so do the progress rows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/host.sh
vp_say_build bench
for preset in native "$VP_WIN_PRESET"; do
  cmake --preset "$preset" -DVP_BENCHMARKS=ON >/dev/null
  cmake --build --preset "$preset"
done
bash scripts/wine-prefix.sh
build/native/evaluate_bench
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT
cd "build/$VP_WIN_PRESET"
wine replace_bench.exe
wine sectionlist_bench.exe
case "${1:-}" in
  progress) ;;  # run below in any case
  utf16le|utf8|unicode) wine files_bench.exe "$@" ;;
  brackets|realistic|both) wine files_bench.exe "$@"; wine files_bench.exe unicode ;;
  *) wine files_bench.exe both "$@"; wine files_bench.exe unicode "$@" ;;
esac
wine files_bench.exe progress 300
# Far moves on big files right after their open, and the colouring behind them.
wine files_bench.exe move
# Each size in a process of its own: the peak is the process's.
wine open_memory_bench.exe 300
wine open_memory_bench.exe 1000
wine open_memory_bench.exe 300 utf16le
