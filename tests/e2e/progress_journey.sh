#!/usr/bin/env bash
# A big file: its Open shows progress in the status bar while the window keeps
# painting, and Esc stops a second Open of it with no document made.
source "$(dirname "$0")/lib.sh" "$1"
journey=progress
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# About 200 MB of INF-like text, a section every few hundred lines: seconds of
# loading under Wine, and a section list of modest length.
python3 - "$work/big.inf" <<'PY'
import sys
lines = "".join(f"Key{i}=A value of a realistic length, {i}\r\n" for i in range(300))
block = "".join(f"[Section{i}]\r\n; a comment\r\n{lines}" for i in range(20)).encode()
with open(sys.argv[1], "wb") as f:
    for _ in range((200 << 20) // len(block)):
        f.write(block)
PY
winpath="Z:${work//\//\\}\\big.inf"

open_big() {
  keys ctrl+o
  wait_for 15 dialog_open || fail "no open dialog"
  type_text "$winpath"
  keys Return
}
showing_progress() { [ "$(probe progress)" != none ]; }

start_program
open_big
wait_for 30 showing_progress || fail "no progress while opening: status [$(probe status 0)]"
# Read first, then asked whether the progress still shows: an open that ends
# between the two looks says nothing about the text it showed.
during=$(probe status 0)
if showing_progress; then
  [ "$during" = "Opening big.inf…" ] || fail "the status text during the open: [$during]"
fi
import -window root "$shots/progress.png" 2>/dev/null || true
wait_for 120 has_document big.inf || fail "the open did not finish: $(probe documents)"
wait_output 30 none probe progress || fail "the progress stayed after the open"

# Esc while the second open runs: no second document. The window made for the
# open is titled Untitled<n> until it holds the file, so the whole list is
# compared, and looked at until it settles: one look can fall between the
# progress going and the window going.
documents_sorted() { probe documents | sort; }
before=$(documents_sorted)
xdotool mousemove 500 400 click 1
open_big
wait_for 30 showing_progress || fail "no progress while opening the second time"
keys Escape
wait_output 30 none probe progress || fail "Esc did not stop the open"
wait_output 10 "$before" documents_sorted || fail "a cancelled open left a document: $(probe documents)"

keys alt+F4
expect_exit_code 0
echo "progress journey passed"
