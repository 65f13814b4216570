#!/usr/bin/env bash
# The program as a person sees it: an INI file open, its sections listed, a
# console question answered; then a picture of the frame.
#   screenshot_journey.sh BUILD_DIR OUT.png
out=$(realpath -m "$2")
source "$(dirname "$0")/lib.sh" "$1"
journey=screenshot
# Inside the prefix, so the status line shows a plain path (C:\Samples\settings.ini).
work="$WINEPREFIX/drive_c/Samples"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
printf '%s\r\n' '; Settings of a small tool' '[General]' 'Name="Sample Tool"' 'Version=2.1' 'Language=en' '' \
  '[Window]' 'Left=120' 'Top=80' 'Width=1024' 'Height=768 ; in pixels' '' \
  '[Editor]' 'Font="Courier New"' 'Size=12' 'Tabs=4' '' \
  '[Recent]' 'File1=C:\Data\boot.ini' 'File2=C:\Windows\inf\setup.inf' > "$work/settings.ini"
winpath='C:\Samples\settings.ini'

has_document() { probe documents | grep -qx "$1"; }

start_program
keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document settings.ini || fail "no document for the file: $(probe documents)"
want=$(printf '[General]\n[Window]\n[Editor]\n[Recent]')
wait_output 10 "$want" probe sections || fail "sections: $(probe sections)"

click_console
type_text '?1+2*3'
keys Return
wait_output 10 $'?1+2*3\nOutput := 7' probe console-text || fail "console: $(probe console-text)"

# The probe's wait returns once the frame has painted what it was sent.
wine vpprobe.exe wait VostraPellam_0_4 5000 >/dev/null 2>&1
read -r left top width height <<<"$(probe rect VostraPellam_0_4)"
mkdir -p "$(dirname "$out")"
import -window root -crop "${width}x${height}+${left}+${top}" +repage -strip "$out" || fail "no screenshot"

keys alt+F4
expect_exit_code 0
echo "screenshot journey passed: $out"
