#!/usr/bin/env bash
# Several documents: New Window from the menu, tab clicks, New's question,
# closing with and without the question.
source "$(dirname "$0")/lib.sh" "$1"
journey=documents

start_program
keys alt+f Return   # File > New Window, the menu's first item
wait_output 10 "Vostra Pellam 0.4 - [Untitled2]" frame_title || fail "after New Window: $(frame_title)"
[ "$(probe tabs | tail -n 1)" = "Untitled2" ] || fail "the current document's tab is not rightmost: $(probe tabs)"
[ "$(probe tabs | sort | tr '\n' ' ')" = "Untitled1 Untitled2 " ] || fail "tabs: $(probe tabs)"

# A click on the other tab makes it current.
index=$(probe tabs | grep -n '^Untitled1$' | cut -d: -f1)
read -r x y <<<"$(probe tab-point $((index - 1)))"
xdotool mousemove "$x" "$y" click 1
wait_output 10 "Vostra Pellam 0.4 - [Untitled1]" frame_title || fail "after the tab click: $(frame_title)"

# New asks about changes: Cancel keeps the text, No clears it.
xdotool mousemove 500 400 click 1
type_text "abc"
wait_output 10 "abc" probe editor-text || fail "typing: [$(probe editor-text)]"
keys ctrl+n
wait_for 10 dialog_open || fail "New did not ask"
keys Escape
wait_for 10 dialog_gone || fail "the question stayed"
[ "$(probe editor-text)" = "abc" ] || fail "Cancel lost the text: [$(probe editor-text)]"
xdotool mousemove 500 400 click 1
keys ctrl+n
wait_for 10 dialog_open || fail "New did not ask the second time"
answer_no_to_saving
wait_output 10 "" probe editor-text || fail "No did not clear the text: [$(probe editor-text)]"

# A typed-in document asks before it closes; No closes it without saving.
xdotool mousemove 500 400 click 1
type_text "x"
keys ctrl+F4
wait_for 10 dialog_open || fail "no close question"
answer_no_to_saving
wait_output 10 "Untitled2" probe documents || fail "documents after the close: $(probe documents)"
[ "$(probe tabs)" = "Untitled2" ] || fail "tabs after the close: $(probe tabs)"

# Nothing typed in the last one: Alt+F4 ends without a question.
keys alt+F4
expect_exit_code 0
echo "documents journey passed"
