#!/usr/bin/env bash
# The program as a person sees it: a driver INF as Windows writes it (UTF-16
# LE with a byte order mark) open with its sections listed, a console question
# answered; then a picture of the frame.
#   screenshot_journey.sh BUILD_DIR OUT.png
out=$(realpath -m "$2")
source "$(dirname "$0")/lib.sh" "$1"
journey=screenshot
# Inside the prefix, so the status line shows a plain path (C:\Samples\fabrikam.inf).
work="$WINEPREFIX/drive_c/Samples"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
python3 - "$work/fabrikam.inf" <<'PY'
import sys
lines = ["; Fabrikam sample driver", "[Version]", 'Signature="$Windows NT$"', "Class=Sample",
         "Provider=%Fabrikam%", "DriverVer=06/21/2026,1.2.0.0", "",
         "[DestinationDirs]", "DefaultDestDir=12", "",
         "[Strings]", 'Fabrikam="Fabrikam, Inc."', 'DiskName="Fabrikam Installation Disk"', "",
         "[Strings.0407]", 'DiskName="Fabrikam Installationsdatenträger"', 'Device="Gerät für Überwachung"', "",
         "[Strings.040c]", 'Fabrikam="Fabrikam, Société"', 'DiskName="Disque d\'installation Fabrikam"']
text = "\r\n".join(lines) + "\r\n"
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
winpath='C:\Samples\fabrikam.inf'

has_document() { probe documents | grep -qx "$1"; }

start_program
keys ctrl+o
wait_for 15 dialog_open || fail "no open dialog"
type_text "$winpath"
keys Return
wait_for 15 has_document fabrikam.inf || fail "no document for the file: $(probe documents)"
want=$(printf '[Version]\n[DestinationDirs]\n[Strings]\n[Strings.0407]\n[Strings.040c]')
wait_output 10 "$want" probe sections || fail "sections: $(probe sections)"
[ "$(probe status 1)" = "UTF-16 LE BOM   CRLF" ] || fail "the status bar's second part: [$(probe status 1)]"

click_console
type_text '?1+2*3'
keys Return
wait_output 10 $'?1+2*3\nOutput := 7' probe console-text || fail "console: $(probe console-text)"

# The probe's wait returns once the frame has painted what it was sent.
probe wait VostraPellam_0_4 5000 >/dev/null || true
read -r left top width height <<<"$(probe rect VostraPellam_0_4)"
mkdir -p "$(dirname "$out")"
import -window root -crop "${width}x${height}+${left}+${top}" +repage -strip "$out" || fail "no screenshot"

keys alt+F4
expect_exit_code 0
echo "screenshot journey passed: $out"
