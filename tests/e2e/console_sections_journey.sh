#!/usr/bin/env bash
# Console answers typed for real; sections after Open, Enter and Refresh
# Sections, with their positions; a double-click jumps to a section.
source "$(dirname "$0")/lib.sh" "$1"
journey=console_sections
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[Main]\r\nkey=1\r\n[Second]\r\nk=2 ; [no]\r\n' > "$work/sample.ini"
winpath="Z:${work//\//\\}\\sample.ini"

last_section() { probe sections | tail -n 1; }

start_program

# Each line is typed into the console and answered in place.
questions=('?1+2*3' '?&HFF And 15' '?"ab" & "cd"' '?1/0' '?format(1234.5, "#,##0.00")' '?len(left("abcdef", 3))'
           '?2^10 - 10 Mod 3' '?1 < 2' '?hex(255)' '?(1')
answers=('7' '15' 'abcd' 'Division by zero' '1,234.50' '3' '1023' '-1' 'FF' 'Unbalanced parentheses')
click_console
want=""
for i in "${!questions[@]}"; do
  type_text "${questions[$i]}"
  keys Return
  want+="${questions[$i]}"$'\n'"Output := ${answers[$i]}"
  # The caret stays at the end of the answer: a new line for the next question.
  keys End Return
  want+=$'\n'
done
console=$(probe console-text)
[ "$console" = "${want%$'\n'}" ] || fail "console answers:
$console
wanted:
$want"

# Open lists the file's sections with the positions of their "[".
keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document sample.ini || fail "no document for the file: $(probe documents)"
wait_output 10 "$(printf '[Main]\t0\n[Second]\t15')" probe sections-data || fail "sections after Open: $(probe sections-data)"

# Enter refreshes them; typing alone does not; Ctrl+R does.
xdotool mousemove 500 400 click 1
keys ctrl+End
type_text "[Third]"
keys Return
wait_output 10 "$(printf '[Main]\t0\n[Second]\t15\n[Third]\t37')" probe sections-data || fail "sections after Enter: $(probe sections-data)"
type_text "[Fourth]"
listed=$(probe sections | wc -l)
[ "$listed" = 3 ] || fail "typing without Enter changed the sections: $(probe sections)"
xdotool mousemove 500 400 click 1
keys ctrl+r
wait_output 10 "[Fourth]" last_section || fail "sections after Refresh Sections: $(probe sections)"

# A double-click on "[Second]" puts the caret on its "[".
read -r x y <<<"$(probe section-point 1)"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_output 10 "15 15" probe selection || fail "the jump went to $(probe selection)"

keys alt+F4
wait_for 10 dialog_open || fail "no question on exit"
answer_no_to_saving
expect_exit_code 0
echo "console and sections journey passed"
