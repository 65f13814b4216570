#!/usr/bin/env bash
# A whole first paint: right after start, New Window, Open and a close, the
# screen shows what a full repaint of everything shows; nothing of a control's
# first place or size stays behind.
source "$(dirname "$0")/lib.sh" "$1"
journey=paint
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[Main]\r\nkey=1\r\n[Second]\r\n' > "$work/sample.ini"
winpath="Z:${work//\//\\}\\sample.ini"

# Pixels that differ between two pictures (compare says so on its error output,
# and exits non-zero when there are any).
pixels_differ() { compare -metric AE -fuzz 1% "$1" "$2" "${3:-null:}" 2>&1 >/dev/null | awk '{ printf "%d", $1 }' || true; }

# The screen once it stops changing (the caret's blink aside, which the compare allows for).
settled_shot() {
  local out=$1 end=$((SECONDS + 10))
  import -window root "$out.a.png"
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    import -window root "$out.png"
    [ "$(pixels_differ "$out.a.png" "$out.png")" -lt 40 ] && return 0
    mv "$out.png" "$out.a.png"
  done
  return 0
}

# Pixels that differ between the screen as it is and after a full repaint; the
# caret is a line of at most a few dozen pixels.
check_whole() {
  local step=$1
  probe wait VostraPellam_0_4 5000 >/dev/null || true
  settled_shot "$work/$step-before"
  probe redraw >/dev/null || fail "$step: no frame to repaint"
  settled_shot "$work/$step-after"
  local differ
  differ=$(pixels_differ "$work/$step-before.png" "$work/$step-after.png" "$shots/paint-$step-diff.png")
  if [ "$differ" -ge 40 ]; then
    cp "$work/$step-before.png" "$shots/paint-$step-before.png"
    fail "$step: $differ pixels differ from a full repaint (see paint-$step-*.png)"
  fi
}

start_program
check_whole start

keys alt+f Return   # File > New Window
wait_output 10 "Vostra Pellam 0.4 - [Untitled2]" frame_title || fail "no New Window"
check_whole newwindow

keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document sample.ini || fail "no document: $(probe documents)"
wait_for 10 dialog_gone || fail "the open dialog stayed"
check_whole open

keys ctrl+F4
wait_output 10 "Vostra Pellam 0.4 - [Untitled2]" frame_title || fail "the close did not bring Untitled2 up: $(frame_title)"
check_whole close

keys alt+F4
expect_exit_code 0
echo "paint journey passed"
