#!/usr/bin/env bash
# No command loses or misdirects the user's text: Exit saves each document's
# own text, changes made without typing still ask before a close, files that
# cannot be read make no document, a file held open elsewhere opens, a save
# through a symbolic link keeps the link, and New asks before it clears the
# only copy of a deleted file's text.
source "$(dirname "$0")/lib.sh" "$1"
journey=safety
work=$(mktemp -d)
cleanup() {
  rm -f "$work/hold-marker"
  [ -n "${holder:-}" ] && wait "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
win() { echo "Z:${work//\//\\}\\$1"; }
console_has() { probe_shows "$1" console-text; }
click_text() { xdotool mousemove 500 400 click 1; }
another_box() { local now; now=$(probe dialog-handle); [ -n "$now" ] && [ "$now" != "$1" ]; }
open_file() { open_path "$(win "$1")"; }

start_program

# Exit with two typed-in documents: Cancel on the current one, Yes on the
# other; the new file gets the other one's text.
click_text
type_text "AAA"
wait_output 10 "AAA" probe editor-text || fail "typing in Untitled1: [$(probe editor-text)]"
keys alt+f Return   # File > New Window
wait_output 10 "Vostra Pellam 0.4 - [Untitled2]" frame_title || fail "after New Window: $(frame_title)"
click_text
type_text "BBB"
wait_output 10 "BBB" probe editor-text || fail "typing in Untitled2: [$(probe editor-text)]"
click_tab Untitled1
wait_output 10 "Vostra Pellam 0.4 - [Untitled1]" frame_title || fail "after the tab click: $(frame_title)"
keys alt+F4
wait_for 10 dialog_open || fail "no question for Untitled1"
first_box=$(probe dialog-handle)
keys Escape
# Both questions read alike: the second is a box of its own.
wait_for 10 another_box "$first_box" || fail "no question for Untitled2"
keys y
save_dialog_up() { probe dialog-point 1148 >/dev/null; }
wait_for 15 save_dialog_up ||
  fail "no save dialog for Untitled2"
keys ctrl+a
type_text "$(win b.ini)"
keys Return
wait_for 10 file_exists "$work/b.ini" || fail "nothing saved: $(ls "$work")"
[ "$(cat "$work/b.ini")" = "BBB" ] || fail "b.ini holds [$(cat "$work/b.ini")], not Untitled2's text"
wait_output 10 "Untitled1" probe documents || fail "documents after the exit: $(probe documents)"
wait_output 10 "AAA" probe editor-text || fail "Untitled1 lost its text: [$(probe editor-text)]"

# Delete everything, then Ctrl+F4: the question comes, and Cancel keeps the file's text.
printf '[a]\r\nk=v\r\n' > "$work/a.ini"
open_file a.ini
wait_for 10 has_document a.ini || fail "no document for a.ini: $(probe documents)"
click_text
keys ctrl+a Delete
wait_output 10 "" probe editor-text || fail "Delete left [$(probe editor-text)]"
keys ctrl+F4
wait_for 10 dialog_open || fail "no question after deleting the whole text"
keys Escape
wait_for 10 dialog_gone || fail "the question stayed"
wait_for 5 has_document a.ini || fail "Cancel closed the document"

# Replace All, then Ctrl+F4: the question comes, and No closes it unsaved.
click_text
type_text "k=v"
keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog"
type_text "v"; keys Tab
type_text "w"
keys Tab Tab Tab Tab space   # Match Case, Find, Replace, Replace All
wait_output 10 "k=w" probe editor-text || fail "after Replace All: [$(probe editor-text)]"
keys Escape
wait_for 10 dialog_gone || fail "the find dialog did not close"
click_text
keys ctrl+s
wait_for 10 grep -q 'k=w' "$work/a.ini" || fail "Ctrl+S did not save: $(cat -A "$work/a.ini")"
keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog the second time"
keys ctrl+a; type_text "w"; keys Tab
keys ctrl+a; type_text "z"
keys Tab Tab Tab Tab space
wait_output 10 "k=z" probe editor-text || fail "after the second Replace All: [$(probe editor-text)]"
keys Escape
wait_for 10 dialog_gone || fail "the find dialog did not close the second time"
click_text
keys ctrl+F4
wait_for 10 dialog_open || fail "no question after Replace All"
answer_no_to_saving
wait_for 10 lacks_document a.ini || fail "No did not close a.ini"
[ "$(cat "$work/a.ini")" = "k=w" ] || fail "a.ini changed: $(cat -A "$work/a.ini")"

# A file another program holds open for writing opens with its text.
printf '[live]\r\nk=1\r\n' > "$work/live.ini"
touch "$work/hold-marker"
wine vpprobe.exe hold "$(win live.ini)" "$(win hold-marker)" > "$work/held.txt" 2>/dev/null {vp_probe_in}>&- {vp_probe_out}<&- &
holder=$!
wait_for 15 grep -qs held "$work/held.txt" || fail "the holder did not open live.ini"
open_file live.ini
wait_for 10 has_document live.ini || fail "no document for the held file: $(probe documents)"
wait_output 10 "$(printf '[live]\nk=1')" probe editor-text || fail "the held file opened as [$(probe editor-text)]"
wait_output 10 "[live]" probe sections || fail "sections of the held file: $(probe sections)"
rm -f "$work/hold-marker"
wait "$holder"; holder=""

# A file too large to hold: no document, a word in the console, nothing else changed.
truncate -s 3G "$work/huge.inf"
before=$(probe documents)
open_file huge.inf
wait_for 10 console_has "Cant Open File to read" || fail "no console message for the huge file: [$(probe console-text)]"
[ "$(probe documents)" = "$before" ] || fail "documents changed: $(probe documents)"
rm -f "$work/huge.inf"

# Saving through a symbolic link writes its target and keeps the link.
printf '[t]\r\n' > "$work/target.ini"
ln -s target.ini "$work/link.ini"
open_file link.ini
wait_for 10 has_document link.ini || fail "no document for the link: $(probe documents)"
click_text
keys ctrl+End
type_text "x=1"
keys ctrl+s
wait_for 10 grep -q 'x=1' "$work/target.ini" || fail "the link's target was not saved: $(cat -A "$work/target.ini")"
[ -L "$work/link.ini" ] || fail "the link was replaced by a file"
[ -z "$(find "$work" -name 'vp*.tmp')" ] || fail "temporary files left: $(ls "$work")"

# Another program deletes a file whose document is behind another one: back in
# front, the program says so, and Ctrl+N then asks before it clears the only
# copy of the text. Enter, the default, saves it first.
printf '[gone]\r\nk=1\r\n' > "$work/gone.ini"
open_file gone.ini
wait_for 10 has_document gone.ini || fail "no document for gone.ini: $(probe documents)"
click_tab Untitled1
wait_output 10 "Vostra Pellam 0.4 - [Untitled1]" frame_title || fail "the tab click did not switch: $(frame_title)"
rm -f "$work/gone.ini"
click_tab gone.ini
wait_for 10 dialog_open || fail "nothing said that gone.ini was deleted"
keys Return
wait_for 10 dialog_gone || fail "the notice about gone.ini stayed"
click_text
keys ctrl+n
wait_for 10 dialog_open || fail "New cleared the only copy of gone.ini's text without a question"
[ "$(probe dialog-text 65535)" = "Want to save changes ?" ] || fail "New asked [$(probe dialog-text 65535)]"
keys Return
wait_for 10 file_exists "$work/gone.ini" || fail "Enter at New's question did not save the text"
wait_output 10 "" probe editor-text || fail "New did not clear the saved text: [$(probe editor-text)]"
cmp -s "$work/gone.ini" <(printf '[gone]\r\nk=1\r\n') || fail "gone.ini holds $(cat -A "$work/gone.ini")"
# The document still counts as changed, so its close asks; No keeps the saved file as it is.
keys ctrl+F4
wait_for 10 dialog_open || fail "no question when gone.ini's document closed"
answer_no_to_saving
wait_for 10 lacks_document gone.ini || fail "No did not close gone.ini"
cmp -s "$work/gone.ini" <(printf '[gone]\r\nk=1\r\n') || fail "the close wrote gone.ini: $(cat -A "$work/gone.ini")"

keys alt+F4   # only Untitled1 is still changed
wait_for 10 dialog_open || fail "no question for Untitled1 at the end"
answer_no_to_saving
expect_exit_code 0
echo "safety journey passed"
