# Sourced by the end-to-end journeys: start the real program in the project's
# Wine prefix and drive it with real key strokes on the virtual display.
set -euo pipefail
bin=$1
shots=$(realpath -m "${VP_E2E_SHOTS:-$bin/e2e-shots}")
mkdir -p "$shots"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"
cd "$bin"

# Every look through probe goes to one vpprobe that answers them all (vpprobe
# serve): a look started as a Wine process of its own cost about a tenth of a second
# of processor, and the waits below look five times a second. Its answer is
# read whole before it is printed, so a reader that stops early (grep -q)
# leaves the next answer in step.
coproc VP_PROBE { exec wine vpprobe.exe serve 2>/dev/null; }
exec {vp_probe_in}>&"${VP_PROBE[1]}" {vp_probe_out}<&"${VP_PROBE[0]}"
probe() {
  local IFS=$'\t' out="" line code=1
  printf '%s\n' "$*" >&"$vp_probe_in" 2>/dev/null || return 1
  while IFS= read -r line <&"$vp_probe_out"; do
    if [[ $line == *$'\x1e'* ]]; then
      out+=${line%%$'\x1e'*}
      code=${line##*$'\x1e'}
      code=${code%$'\r'}
      break
    fi
    out+=$line$'\n'
  done
  printf '%s' "${out//$'\r'/}" 2>/dev/null || true
  return "$code"
}
dialog_open() { probe wait "#32770" 200 >/dev/null; }
dialog_gone() { ! probe wait "#32770" 100 >/dev/null; }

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
  # The program holds no end of the probe's pipes: its input ends with the journey.
  wine VostraPellam.exe >/dev/null 2>&1 {vp_probe_in}>&- {vp_probe_out}<&- &
  program=$!
  probe wait VostraPellam_0_4 60000 >/dev/null || fail "the frame did not open"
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
has_document() { probe documents | grep -q "^$1"; }
lacks_document() { ! has_document "$1"; }
# Whether what probe prints for the rest of the arguments holds the pattern $1.
probe_shows() { local pattern=$1; shift; probe "$@" | grep -q -- "$pattern"; }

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
