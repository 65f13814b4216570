#!/usr/bin/env bash
# Another program changes a file that is open: coming back to its document asks
# to reload it, and a save over a change nobody has seen asks first.
source "$(dirname "$0")/lib.sh" "$1"
journey=outside
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[Main]\r\nkey=1\r\n' > "$work/shared.ini"
winpath="Z:${work//\//\\}\\shared.ini"

start_program
open_path "$winpath"
wait_for 15 has_document shared.ini || fail "no document: $(probe documents)"

# Changed outside while another document is in front; coming back asks, and Yes reloads.
click_tab Untitled1
wait_output 10 "Vostra Pellam 0.4 - [Untitled1]" frame_title || fail "the tab click did not switch"
printf '[Main]\r\nkey=2\r\n[Added]\r\n' > "$work/shared.ini"
click_tab shared.ini
wait_for 10 dialog_open || fail "no question about the changed file"
keys y
wait_for 10 dialog_gone || fail "the question stayed"
wait_output 10 "$(printf '[Main]\nkey=2\n[Added]')" probe editor-text || fail "not reloaded: [$(probe editor-text)]"
wait_output 10 "$(printf '[Main]\n[Added]')" probe sections || fail "sections after the reload: $(probe sections)"

# Typed here, changed there: the save asks, and No leaves the other program's text.
xdotool mousemove 500 400 click 1
keys ctrl+End
type_text "mine=3"
printf '[Theirs]\r\n' > "$work/shared.ini"
keys ctrl+s
wait_for 10 dialog_open || fail "the save did not ask about the other program's change"
keys n
wait_for 10 dialog_gone || fail "the save question stayed"
[ "$(cat "$work/shared.ini")" = "$(printf '[Theirs]\r\n')" ] || fail "No wrote anyway: $(cat -A "$work/shared.ini")"

# A No is not forgotten: the next save asks again, and only Yes writes over the change.
xdotool mousemove 500 400 click 1
keys ctrl+s
wait_for 10 dialog_open || fail "the second save did not ask again"
answer_yes_to_discarding
wait_for 10 grep -q 'mine=3' "$work/shared.ini" || fail "Yes did not write: $(cat -A "$work/shared.ini")"

# Typing on as the reload question appears: neither y nor Space nor Enter throws the typed text away.
xdotool mousemove 500 400 click 1
keys ctrl+End
type_text "kept=4"
click_tab Untitled1
wait_output 10 "Vostra Pellam 0.4 - [Untitled1]" frame_title || fail "the tab click did not switch back"
printf '[Again]\r\n' > "$work/shared.ini"
click_tab shared.ini
wait_for 10 dialog_open || fail "no question about the second change"
keys y space
wait_for 10 dialog_gone || fail "Space did not answer the question"
probe editor-text | grep -q 'kept=4' || fail "the typed text was lost: [$(probe editor-text)]"
[ "$(cat "$work/shared.ini")" = "$(printf '[Again]\r\n')" ] || fail "the file was written: $(cat -A "$work/shared.ini")"

keys alt+F4
wait_for 10 dialog_open || fail "no question on exit"
answer_no_to_saving
expect_exit_code 0
echo "outside journey passed"
