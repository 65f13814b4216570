#!/usr/bin/env bash
# A UTF-16 INF as Windows writes it: open, its sections and the jump, a Find
# typed with accented letters, a typed letter, and a save in its own encoding.
source "$(dirname "$0")/lib.sh" "$1"
journey=unicode
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The text, its UTF-16 LE file and what the file must hold after the edit.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
text = ("; Fabrikam driver\r\n[Version]\r\nSignature=\"$Windows NT$\"\r\n"
        "[DestinationDirs]\r\nDefaultDestDir=12\r\n[Strings.Fran\u00e7ais]\r\n"
        "Disk=\"Disque d'installation\"\r\n[Strings]\r\nName=\"Fabrikam \u00dcn\u00efc\u00f6d\u00e9\"\r\n")
open(f"{work}/driver.inf", "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
open(f"{work}/expected.inf", "wb").write(b"\xff\xfe" + (text + "\u00f6").encode("utf-16-le"))
utf8 = text.encode("utf-8")
jump = utf8.index("[Strings.Fran".encode())
# What Find is given: accented small letters (xdotool types a capital it has
# to map to a spare key as the small letter, now and then, under Wine).
found = utf8.index("n\u00efc\u00f6d\u00e9".encode())
open(f"{work}/offsets", "w").write(f"{jump} {found} {found + len('nïcödé'.encode())}\n")
PY
read -r jump found found_end < "$work/offsets"
winpath="Z:${work//\//\\}\\driver.inf"

start_program
keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document driver.inf || fail "no document for the file: $(probe documents)"
wait_output 10 "[Version]
[DestinationDirs]
[Strings.Français]
[Strings]" probe sections || fail "sections: $(probe sections)"
[ "$(probe status 1)" = "UTF-16 LE BOM   CRLF" ] || fail "status bar's second part: [$(probe status 1)]"
case "$(probe editor-text)" in
  *'Name="Fabrikam Ünïcödé"'*) ;;
  *) fail "the text is not shown as its characters: [$(probe editor-text)]" ;;
esac

# The jump: a double-click on the accented section puts the caret on its "[".
read -r x y <<<"$(probe section-point 2)"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_output 10 "$jump $jump" probe selection || fail "the jump went to $(probe selection), wanted $jump"

# Find, with the word typed into the dialog.
keys ctrl+f
wait_for 10 dialog_open || fail "no find dialog"
# Slowly: xdotool maps a spare key code for each letter the keyboard map lacks,
# and at the usual pace a loaded machine once lost letters between the remaps.
# A loaded machine still does now and then: the field is read back, and typed
# again when it does not hold the word (the dialog is ANSI: its text comes in
# the code page, or in UTF-8 where that is the code page).
word="nïcödé"
word_ansi=$(printf '%s' "$word" | iconv -f UTF-8 -t CP1252)
find_field_holds_word() {
  local text
  text=$(probe dialog-text 2001)
  [ "$text" = "$word" ] || [ "$text" = "$word_ansi" ]
}
for _ in 1 2 3; do
  xdotool type --delay 200 "$word"
  wait_for 5 find_field_holds_word && break
  keys End shift+Home Delete
done
find_field_holds_word || fail "the find field holds [$(probe dialog-text 2001)], not the word typed"
keys Return
wait_output 10 "$found $found_end" probe selection || fail "Find selected $(probe selection), wanted $found $found_end"
keys Escape
wait_for 10 dialog_gone || fail "the dialog did not close"

# A letter typed at the end, and the save.
xdotool mousemove 400 300 click 1
keys ctrl+End
# The letter goes through a spare key as the Find's did, and was lost on a
# loaded machine the same way: the text is read back, and whatever came
# instead taken back before it is typed again.
# (A mark after the text keeps its last line end, which $(...) would drop.)
editor_text() { probe editor-text; printf x; }
before=$(editor_text)
holds_the_letter() { local now; now=$(editor_text); [ "$now" = "${before%x}öx" ]; }
for _ in 1 2 3; do
  type_text "ö"
  wait_for 5 holds_the_letter && break
  [ "$(editor_text)" = "$before" ] || keys BackSpace
done
holds_the_letter || fail "the typed letter did not arrive: [$(probe editor-text | tail -n 1)]"
keys ctrl+s
wait_for 10 sh -c "cmp -s '$work/driver.inf' '$work/expected.inf'" ||
  fail "saved bytes differ: $(od -c "$work/driver.inf" | tail -n 4)"
[ "$(probe status 1)" = "UTF-16 LE BOM   CRLF" ] || fail "status after the save: [$(probe status 1)]"
import -window root "$shots/unicode.png" 2>/dev/null || true

keys alt+F4
expect_exit_code 0
echo "unicode journey passed"
