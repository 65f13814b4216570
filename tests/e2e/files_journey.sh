#!/usr/bin/env bash
# Console answer, Open through the dialog, edit and save, Save As, reopen, close question.
source "$(dirname "$0")/lib.sh" "$1"
journey=files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[Main]\r\nkey=1\r\n[Second]\r\n' > "$work/sample.ini"
winpath="Z:${work//\//\\}\\sample.ini"

start_program

# The console: a click in it, then a question line.
click_console
type_text "?1+2*3"
keys Return
wait_for 10 probe_shows 'Output := 7' console-text || fail "no console answer: [$(probe console-text)]"

keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document sample.ini || fail "no document for the file: $(probe documents)"
wait_output 10 "[Main]
[Second]" probe sections || fail "sections: $(probe sections)"

# The probes run as console programs and may take the foreground: click back into the text.
xdotool mousemove 500 400 click 1
keys ctrl+End
type_text "new=2"
keys ctrl+s
wait_for 10 grep -q 'new=2' "$work/sample.ini" || fail "the file was not saved: $(cat -A "$work/sample.ini")"
[ "$(cat "$work/sample.ini")" = "$(printf '[Main]\r\nkey=1\r\n[Second]\r\nnew=2')" ] || fail "saved bytes differ: $(cat -A "$work/sample.ini")"

# Save As: the dialog starts with the file's name; a name typed without extension gets ".ini".
keys ctrl+alt+s
wait_for 15 dialog_open || fail "no save dialog"
# The name field (1148 in the explorer-style dialog, 1152 in the older one) holds the document's file.
names_the_file() { probe_shows sample.ini dialog-text 1148 || probe_shows sample.ini dialog-text 1152; }
wait_for 10 names_the_file ||
  fail "the save dialog did not start with the file's name: [$(probe dialog-text 1148)] [$(probe dialog-text 1152)]"
keys ctrl+a
type_text "Z:${work//\//\\}\\copy"
keys Return
wait_for 10 file_exists "$work/copy.ini" || fail "Save As wrote no copy.ini: $(ls "$work")"
cmp -s "$work/copy.ini" "$work/sample.ini" || fail "copy.ini differs from sample.ini"
wait_for 10 has_document copy.ini || fail "title after Save As: $(probe documents)"
xdotool mousemove 500 400 click 1

# Reopened, the saved file shows exactly what was written.
keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog for the reopen"
type_text "$winpath"
keys Return
wait_for 15 has_document sample.ini || fail "no document for the reopened file: $(probe documents)"
[ "$(probe editor-text)" = "$(tr -d '\r' < "$work/sample.ini")" ] || fail "reopened text: [$(probe editor-text)]"
xdotool mousemove 500 400 click 1

type_text "x"
keys ctrl+F4
wait_for 10 dialog_open || fail "no close question"
keys Escape   # Cancel keeps the document
wait_for 10 dialog_gone || fail "the question did not go away"
wait_for 5 has_document sample.ini || fail "Cancel closed the document"

keys alt+F4
wait_for 10 dialog_open || fail "no question on exit"
answer_no_to_saving
expect_exit_code 0
echo "files journey passed"
