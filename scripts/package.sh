#!/usr/bin/env bash
# The portable package: builds the 32-bit program and zips it with vpcalc, vpcheck, the
# user guide and the licence texts into build/VostraPellam-0.4-win32.zip.
#   bash scripts/package.sh [PRESET [ZIP]]
# Another preset (windows-x64) packs that build the same way, for testing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
preset=${1:-windows}
zip=$(realpath -m "${2:-build/VostraPellam-0.4-win32.zip}")
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target VostraPellam SciLexer vpcalc vpcheck
component=$root/build/cache/scite-src/tree
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/VostraPellam-0.4
mkdir -p "$dir/licences"
cp "build/$preset/VostraPellam.exe" "build/$preset/SciLexer.dll" "build/$preset/vpcalc.exe" "build/$preset/vpcheck.exe" "$dir/"
# The static runtime libraries bring their debug sections along; users need none.
case $preset in windows) strip=i686-w64-mingw32-strip ;; *) strip=x86_64-w64-mingw32-strip ;; esac
"$strip" --strip-debug "$dir/VostraPellam.exe" "$dir/SciLexer.dll" "$dir/vpcalc.exe" "$dir/vpcheck.exe"
cp docs/USER-GUIDE.txt "$dir/USER-GUIDE.txt"
cp LICENSE.txt "$dir/licences/VostraPellam-LICENSE.txt"
cp "$component/scintilla/License.txt" "$dir/licences/Scintilla-License.txt"
cp "$component/lexilla/License.txt" "$dir/licences/Lexilla-License.txt"
# Windows readers expect CRLF in the text files.
for f in "$dir/USER-GUIDE.txt" "$dir"/licences/*.txt; do sed -i 's/\r$//; s/$/\r/' "$f"; done
rm -f "$zip"
(cd "$stage" && zip -q -X -r "$zip" VostraPellam-0.4)
echo "package: $zip ($(stat -c %s "$zip") bytes)"
