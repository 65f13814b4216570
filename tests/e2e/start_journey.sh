#!/usr/bin/env bash
# Files handed over by Windows: a start that names files opens each of them
# (relative names from the start folder, accents included) and no empty
# Untitled1; a second start hands its file to the running window and ends;
# three starts at once make one window.
source "$(dirname "$0")/lib.sh" "$1"
journey=start
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[Alpha]\r\n' > "$work/alpha one.ini"
beta="b$(printf '\xc3\xa9')ta.ini"
printf '[Beta]\r\n' > "$work/$beta"
printf '[Gamma]\r\n' > "$work/gamma.inf"
win() { echo "Z:${work//\//\\}\\$1"; }
exe="$PWD/VostraPellam.exe"   # lib.sh has gone to the build folder; the starts run in $work

(cd "$work" && exec wine "$exe" "$(win 'alpha one.ini')" "$beta" missing.ini) >/dev/null 2>&1 {vp_probe_in}>&- {vp_probe_out}<&- &
program=$!
probe wait VostraPellam_0_4 60000 >/dev/null || fail "the frame did not open"
desktop=$(xdotool search --name "Wine desktop" | head -n 1)
[ -n "$desktop" ] || fail "no Wine desktop window"
wait_output 20 "$(printf '%s\nalpha one.ini' "$beta")" probe documents || fail "documents: $(probe documents) console: $(probe console-text)"
wait_output 10 "Vostra Pellam 0.4 - [$beta]" frame_title || fail "the last file is not in front: $(frame_title)"
[ ! -e "$work/missing.ini" ] || fail "the start made the missing file"
probe console-text | grep -q 'Cant Open File to read' || fail "no word about the missing file: [$(probe console-text)]"

# A second start with a file: the running window opens it, the start ends with 0.
code=0
(cd "$work" && timeout 60 wine "$exe" gamma.inf) >/dev/null 2>&1 || code=$?
[ "$code" = 0 ] || fail "the second start ended with $code"
wait_output 20 "$(printf 'gamma.inf\n%s\nalpha one.ini' "$beta")" probe documents || fail "after the hand-over: $(probe documents)"
[ "$(probe frames)" = 1 ] || fail "frames: $(probe frames)"

keys alt+F4
expect_exit_code 0

# Three files opened together start the program three times at once: the starts
# take turns, and one window opens all three.
starts=()
for n in m1 m2 m3; do
  printf '[%s]\r\n' "$n" > "$work/$n.ini"
  (cd "$work" && exec wine "$exe" "$n.ini") >/dev/null 2>&1 {vp_probe_in}>&- {vp_probe_out}<&- &
  starts+=($!)
done
sorted_documents() { probe documents | sort; }
gave_up() { local seen; seen="documents: $(probe documents | tr '\n' ' ')frames: $(probe frames)"; kill "${starts[@]}" 2>/dev/null; fail "$seen"; }
wait_output 60 "$(printf 'm1.ini\nm2.ini\nm3.ini')" sorted_documents || gave_up
[ "$(probe frames)" = 1 ] || gave_up
probe close VostraPellam_0_4
for start in "${starts[@]}"; do
  code=0
  wait "$start" || code=$?
  [ "$code" = 0 ] || fail "a start ended with $code"
done
echo "start journey passed"
