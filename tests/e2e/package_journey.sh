#!/usr/bin/env bash
# The portable package: the 32-bit zip holds what it should, and a package of
# the same layout (from the 64-bit build, which this host can run) starts from
# a folder with a space in its name inside a fresh Wine prefix, creating
# Theme.qmt beside itself.
#   package_journey.sh WIN64_BUILD_DIR WIN32_ZIP WIN64_ZIP
set -euo pipefail
bin=$(realpath "$1") zip32=$(realpath "$2") zip64=$(realpath "$3")
journey=package
shots=${VP_E2E_SHOTS:-$bin/e2e-shots}
mkdir -p "$shots"
source "$(dirname "$0")/../../scripts/wine-env.sh"
work=$(mktemp -d)
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/$journey.png" 2>/dev/null || true
  exit 1
}

want="VostraPellam-0.4/
VostraPellam-0.4/SciLexer.dll
VostraPellam-0.4/USER-GUIDE.txt
VostraPellam-0.4/VostraPellam.exe
VostraPellam-0.4/licences/
VostraPellam-0.4/licences/Lexilla-License.txt
VostraPellam-0.4/licences/Scintilla-License.txt
VostraPellam-0.4/licences/VostraPellam-LICENSE.txt
VostraPellam-0.4/vpcalc.exe
VostraPellam-0.4/vpcheck.exe"
for zip in "$zip32" "$zip64"; do
  got=$(unzip -Z1 "$zip" | sort)
  [ "$got" = "$want" ] || fail "$(basename "$zip") holds: $got"
done

# The product's programs are 32-bit: the PE header names the i386 machine (0x014c).
mkdir "$work/win32"
unzip -q "$zip32" -d "$work/win32"
for f in VostraPellam.exe SciLexer.dll vpcalc.exe vpcheck.exe; do
  file="$work/win32/VostraPellam-0.4/$f"
  pe=$(od -An -tu4 -j60 -N4 "$file" | tr -d ' ')
  machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$file" | tr -d ' ')
  [ "$machine" = "014c" ] || fail "$f is for machine $machine, not i386"
done

export WINEPREFIX="$work/prefix"
if [ -n "${VP_UNUSED_PREFIX:-}" ] && [ -f "$VP_UNUSED_PREFIX/system.reg" ]; then
  # A copy of a prefix that nothing has run in is as new as one just made,
  # and made in a second of copying instead of a wineboot's many of work.
  cp -a "$VP_UNUSED_PREFIX" "$WINEPREFIX"
else
  wineboot -i >/dev/null 2>&1 </dev/null || true
fi
# One virtual desktop for the program and the probe, as in the project's prefix.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 </dev/null
wineserver -w   # the registry reaches the disk when the server ends
[ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix"
apps="$WINEPREFIX/drive_c/Portable Apps"
mkdir -p "$apps"
unzip -q "$zip64" -d "$apps"
home="$apps/VostraPellam-0.4"
[ ! -e "$home/Theme.qmt" ] || fail "the package already holds a theme file"

[ "$(wine "$home/vpcalc.exe" '1+2*3' 2>/dev/null | tr -d '\r')" = "7" ] || fail "vpcalc from the package"
printf '[Version]\r\nSignature="$Windows NT$"\r\n' > "$work/clean.inf"
wine "$home/vpcheck.exe" 'Z:'"${work//\//\\}"'\clean.inf' >/dev/null 2>&1 </dev/null || fail "vpcheck from the package found errors in a clean INF"

cd "$work"   # not the program's folder: the theme file must go beside the program all the same
wine 'C:\Portable Apps\VostraPellam-0.4\VostraPellam.exe' >/dev/null 2>&1 &
program=$!
wine "$bin/vpprobe.exe" wait VostraPellam_0_4 60000 >/dev/null 2>&1 || fail "the frame did not open"
for _ in $(seq 1 100); do [ -s "$home/Theme.qmt" ] && break; sleep 0.1; done
[ "$(stat -c %s "$home/Theme.qmt" 2>/dev/null)" = "276" ] || fail "no 276-byte Theme.qmt beside the program"
[ "$(wine "$bin/vpprobe.exe" documents 2>/dev/null | tr -d '\r')" = "Untitled1" ] || fail "no first document"
wine "$bin/vpprobe.exe" close VostraPellam_0_4 >/dev/null 2>&1
end=$((SECONDS + 30))
while wine "$bin/vpprobe.exe" wait VostraPellam_0_4 100 >/dev/null 2>&1; do
  [ $SECONDS -lt $end ] || fail "the program did not close"
done
echo "package journey passed: $(stat -c %s "$zip32") bytes (win32 zip)"
