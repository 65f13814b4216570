# Sourced by the end-to-end journeys: start the real program in the project's
# Wine prefix and drive it with real key strokes on the virtual display.
set -euo pipefail
bin=$1
shots=$(realpath -m "${VP_E2E_SHOTS:-$bin/e2e-shots}")
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"
cd "$bin"

probe() { wine vpprobe.exe "$@" 2>/dev/null | tr -d '\r'; }
dialog_open() { wine vpprobe.exe wait "#32770" 200 >/dev/null 2>&1; }
dialog_gone() { ! wine vpprobe.exe wait "#32770" 100 >/dev/null 2>&1; }

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/${journey:-journey}.png" 2>/dev/null || true
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null
  exit 1
}

# Waits until the command succeeds, at most $1 seconds. The command runs anew
# on every try; `test` or `[` with a "$(...)" argument would read the state
# only once, before the wait, so they are refused: use wait_output.
wait_for() {
  local seconds=$1; shift
  case "$1" in test|\[) echo "wait_for: '$1' would not re-read its state; use wait_output" >&2; return 2;; esac
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

file_exists() { [ -f "$1" ]; }

# Waits until the command's output (run anew on every try) is $2, at most $1 seconds.
wait_output() {
  local seconds=$1 want=$2; shift 2
  local end=$((SECONDS + seconds))
  until [ "$("$@")" = "$want" ]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

start_program() {
  wine VostraPellam.exe >/dev/null 2>&1 &
  program=$!
  wine vpprobe.exe wait VostraPellam_0_4 60000 >/dev/null || fail "the frame did not open"
  desktop=$(xdotool search --name "Wine desktop" | head -n 1)
  [ -n "$desktop" ] || fail "no Wine desktop window"
  xdotool windowfocus --sync "$desktop" 2>/dev/null || xdotool windowfocus "$desktop"
}

keys() { xdotool key --delay 60 "$@"; }
# The answer of a question that throws text away has no access key and is not
# the default: a user moves to it and presses it. "Want to save changes ?"
# and the close question have the focus on Yes, and No is the next button.
answer_no_to_saving() { keys Tab space; }
# "Save over ...?" and "Reload it and lose ...?" have the focus on No; Yes is before it.
answer_yes_to_discarding() { keys shift+Tab space; }
# The console's place follows the display's DPI and the status bar's height.
click_console() {
  local x y
  read -r x y <<<"$(probe control-point 1003)"
  [ -n "$y" ] || fail "no console to click"
  xdotool mousemove "$x" "$y" click 1
}
type_text() { xdotool type --delay 60 "$1"; }

frame_title() { probe title VostraPellam_0_4; }
# Whether a document's title starts with $1.
has_document() { wine vpprobe.exe documents 2>/dev/null | grep -q "^$1"; }

# File > Open of a Windows path (Z:\...), through the real dialog.
open_path() {
  keys ctrl+o
  wait_for 15 dialog_open || fail "no open dialog for $1"
  type_text "$1"
  keys Return
  wait_for 15 dialog_gone || fail "the open dialog stayed for $1"
}

click_tab() {
  local index x y
  index=$(probe tabs | grep -n "^$1\$" | cut -d: -f1)
  [ -n "$index" ] || fail "no tab $1: $(probe tabs)"
  read -r x y <<<"$(probe tab-point $((index - 1)))"
  xdotool mousemove "$x" "$y" click 1
}

# Waits for the program to end and checks its exit code.
expect_exit_code() {
  local want=$1 end=$((SECONDS + 30))
  while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the program did not end"
    sleep 0.2
  done
  local code=0
  wait "$program" || code=$?
  [ "$code" = "$want" ] || fail "exit code $code, wanted $want"
  program=""
}
