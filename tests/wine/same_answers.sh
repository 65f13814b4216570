#!/usr/bin/env bash
# The Windows vpcalc.exe must answer every question exactly as the native
# vpcalc does, byte for byte: the evaluator's case tables and fuzz corpora.
# The 64-bit build always; the 32-bit product as well where this host runs
# 32-bit Wine.
#   same_answers.sh NATIVE_VPCALC WIN64_BIN_DIR WIN32_BIN_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 win64=$2 win32=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/../../scripts/wine-env.sh"

[ -x "$native" ] || { echo "FAIL: no native vpcalc at $native (build the native preset first)" >&2; exit 1; }
python3 "$here/answer_lines.py" "$here/../.." > "$work/lines"
"$native" < "$work/lines" > "$work/native"

builds=("$win64")
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  [ -f "$win32/vpcalc.exe" ] || { echo "FAIL: 32-bit Wine is here but $win32/vpcalc.exe is not built" >&2; exit 1; }
  builds+=("$win32")
else
  echo "note: this host runs no 32-bit Wine; comparing the 64-bit build only"
fi

status=0
for dir in "${builds[@]}"; do
  (cd "$dir" && wine vpcalc.exe < "$work/lines" > "$work/windows" 2>/dev/null)
  if cmp -s "$work/native" "$work/windows"; then
    echo "$dir/vpcalc.exe: $(wc -l < "$work/lines") questions, every answer the same as native"
  else
    status=1
    echo "FAIL: $dir/vpcalc.exe answers differently from $native:" >&2
    python3 - "$work/lines" "$work/native" "$work/windows" <<'PY' >&2
import sys
questions, native, windows = (open(p, 'rb').read().split(b'\n') for p in sys.argv[1:])
shown = 0
for i, (a, b) in enumerate(zip(native, windows)):
    if a != b and shown < 10:
        q = questions[i] if i < len(questions) else b'?'
        print('  line %d: %r\n    native  %r\n    windows %r' % (i + 1, q[:200], a[:200], b[:200]))
        shown += 1
if len(native) != len(windows):
    print('  native gave %d lines, windows %d' % (len(native), len(windows)))
PY
  fi
done
exit $status
