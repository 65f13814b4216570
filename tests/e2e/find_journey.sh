#!/usr/bin/env bash
# Find and replace through the dialog, F3 after it is closed, Next and Replace.
source "$(dirname "$0")/lib.sh" "$1"
journey=find

start_program
xdotool mousemove 500 400 click 1
type_text "k=X"; keys Return
type_text "k=X"; keys Return
type_text "k=X"

keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog"
type_text "X"; keys Tab
type_text "Y"
keys Tab Tab Tab Tab space   # Match Case, Find, Replace, Replace All
want=$(printf 'k=Y\nk=Y\nk=Y')  # the probe output loses its carriage returns
wait_output 10 "$want" probe editor-text || fail "after Replace All: [$(probe editor-text)]"
keys Escape
wait_for 10 dialog_gone || fail "the dialog did not close"

keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog the second time"
type_text "k"; keys Return   # Find, from the top
wait_output 10 "0 1" probe selection || fail "Find selected $(probe selection)"
keys Escape
wait_for 10 dialog_gone || fail "the dialog did not close"
xdotool mousemove 500 400 click 1   # back in the text; the click moves the caret, not the search
keys F3
wait_output 10 "5 6" probe selection || fail "F3 selected $(probe selection)"

# Next and Replace, clicked with the mouse.
click_control() {
  local x y
  read -r x y <<<"$(probe dialog-point "$1")" || fail "no control $1 in the dialog"
  xdotool mousemove "$x" "$y" click 1
}
keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog the third time"
type_text "k"; keys Return
wait_output 10 "0 1" probe selection || fail "Find selected $(probe selection)"
click_control 2501   # Next
wait_output 10 "5 6" probe selection || fail "Next selected $(probe selection)"
click_control 2002   # the ReplaceText field
type_text "Q"
click_control 2010   # Replace: the held match only; the caret ends after the replacement
want=$(printf 'k=Y\nQ=Y\nk=Y')
wait_output 10 "$want" probe editor-text || fail "after Replace: [$(probe editor-text)]"
wait_output 10 "6 6" probe selection || fail "after Replace the selection is $(probe selection)"
click_control 2501   # Next goes on from the old match's end
wait_output 10 "10 11" probe selection || fail "Next after Replace selected $(probe selection)"
keys Escape
wait_for 10 dialog_gone || fail "the dialog did not close the third time"

keys alt+F4
wait_for 10 dialog_open || fail "no question on exit"
answer_no_to_saving
expect_exit_code 0
echo "find journey passed"
