#!/usr/bin/env bash
# Start, clear the only document with Ctrl+F4, end with Alt+F4.
source "$(dirname "$0")/lib.sh" "$1"
journey=shell

start_program
probe maximized VostraPellam_0_4 >/dev/null || fail "the frame is not maximized"
[ "$(probe title VostraPellam_0_4)" = "Vostra Pellam 0.4 - [Untitled1]" ] || fail "frame title: $(probe title VostraPellam_0_4)"
[ "$(probe documents)" = "Untitled1" ] || fail "documents: $(probe documents)"

type_text "abc"
wait_output 10 "abc" probe editor-text || fail "typing did not reach the editor: [$(probe editor-text)]"
keys ctrl+F4      # typed text: the question comes
wait_for 10 dialog_open || fail "no close question"
answer_no_to_saving   # No: the only document is cleared
wait_output 10 "" probe editor-text || fail "the document was not cleared"
[ "$(probe documents)" = "Untitled1" ] || fail "documents after the clear: $(probe documents)"

keys alt+F4
expect_exit_code 0
echo "shell journey passed"
