#!/usr/bin/env bash
# Windows habits on the real program: two files dragged from another program
# onto the editor open; F6 goes round the panes; Enter on a section jumps.
source "$(dirname "$0")/lib.sh" "$1"
journey=habits
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[First]\r\na=1\r\n' > "$work/first.ini"
printf '[Top]\r\nb=2\r\n[Bottom]\r\nc=3\r\n' > "$work/second.ini"
win() { echo "Z:${1//\//\\}"; }

start_program
# A refused drop opens nothing, so it is tried again: on a busy machine the
# editor may still be moving to its place when its point is first read.
dropped=0
for _ in 1 2 3 4 5; do
  read -r x y <<<"$(probe control-point 1001)"
  [ -n "$y" ] || fail "no editor to drop on"
  if wine vpprobe.exe drag "$x" "$y" "$(win "$work/first.ini")" "$(win "$work/second.ini")" >/dev/null 2>&1; then
    dropped=1; break
  fi
done
[ $dropped = 1 ] || fail "the drop was refused five times"
wait_output 15 "$(printf 'second.ini\nfirst.ini\nUntitled1')" probe documents || fail "documents after the drop: $(probe documents)"
wait_output 10 "$(printf '[Top]\n[Bottom]')" probe sections || fail "sections of the last file: $(probe sections)"

# F6 from the editor: section list, console, editor; Shift+F6 back.
xdotool mousemove "$x" "$y" click 1
focus_id() { probe focus | awk '{ print $2 }'; }
wait_output 10 1001 focus_id || fail "the click did not focus the editor: $(probe focus)"
keys F6
wait_output 10 1004 focus_id || fail "F6 went to $(probe focus), not the section list"
keys F6
wait_output 10 1003 focus_id || fail "the second F6 went to $(probe focus), not the console"
keys F6
wait_output 10 1001 focus_id || fail "the third F6 went to $(probe focus), not the editor"
keys shift+F6
wait_output 10 1003 focus_id || fail "Shift+F6 went to $(probe focus), not the console"
keys shift+F6
wait_output 10 1004 focus_id || fail "the second Shift+F6 went to $(probe focus), not the section list"

# Enter on the second section jumps there; the focus stays in the list.
keys Down Down Return
wait_output 10 "12 12" probe selection || fail "Enter on [Bottom] put the caret at $(probe selection)"
[ "$(focus_id)" = 1004 ] || fail "the focus left the list: $(probe focus)"

keys alt+F4
expect_exit_code 0
echo "habits journey passed"
