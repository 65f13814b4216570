#!/usr/bin/env bash
# Following an INF's references with the keyboard alone: F12, Ctrl+- and
# Ctrl+Shift+- (and Alt+Left), Shift+F12 into the console, Ctrl+Shift+Space
# into the status line, F2's dialog and its one undo step.
source "$(dirname "$0")/lib.sh" "$1"
journey=navigate

start_program
xdotool mousemove 500 400 click 1
for line in '[Version]' 'Signature="$Windows NT$"' '[I]' 'CopyFiles=F' '[F]' '[DestinationDirs]'; do
  type_text "$line"; keys Return
done
type_text "F=13"
text=$(printf '[Version]\nSignature="$Windows NT$"\n[I]\nCopyFiles=F\n[F]\n[DestinationDirs]\nF=13')
wait_output 20 "$text" probe editor-text || fail "typed: [$(probe editor-text)]"

# The caret after CopyFiles=F (line 4, lines end in CR LF): 53; the header [F] begins at 55.
keys ctrl+g
wait_for 10 dialog_open || fail "no Go To Line dialog"
type_text "4"; keys Return
wait_for 10 dialog_gone || fail "the Go To Line dialog stayed"
keys End
wait_output 10 "53 53" probe selection || fail "not at the end of line 4: $(probe selection)"
keys F12
wait_output 10 "55 55" probe selection || fail "F12 went to $(probe selection)"
keys ctrl+minus
wait_output 10 "53 53" probe selection || fail "Ctrl+- went to $(probe selection)"
keys ctrl+shift+minus
wait_output 10 "55 55" probe selection || fail "Ctrl+Shift+- went to $(probe selection)"
keys alt+Left
wait_output 10 "53 53" probe selection || fail "Alt+Left went to $(probe selection)"

keys shift+F12
want=$(printf 'Line 4: CopyFiles=F\nLine 7: F=13\n2 references to [F]')
wait_output 10 "$want" probe console-text || fail "Shift+F12 wrote [$(probe console-text)]"

keys ctrl+End ctrl+shift+space
wait_output 10 "13: this driver package's own folder in the driver store, where its files stay and run from" \
  probe status 0 || fail "Ctrl+Shift+Space said [$(probe status 0)]"

keys alt+Right F2   # forward to [F], where Back left it, and rename there
wait_for 10 dialog_open || fail "no Rename dialog"
type_text "Files"; keys Return
wait_for 10 dialog_gone || fail "the Rename dialog stayed"
renamed=$(printf '[Version]\nSignature="$Windows NT$"\n[I]\nCopyFiles=Files\n[Files]\n[DestinationDirs]\nFiles=13')
wait_output 10 "$renamed" probe editor-text || fail "renamed: [$(probe editor-text)]"
keys ctrl+z
wait_output 10 "$text" probe editor-text || fail "one undo left [$(probe editor-text)]"

keys alt+F4
wait_for 10 dialog_open || fail "no question on exit"
answer_no_to_saving
expect_exit_code 0
echo "navigate journey passed"
