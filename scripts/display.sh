# Sourced: makes sure a display exists. Without one, starts a private Xvfb and
# stops it (by its own process id) when the sourcing script exits.
vp_display_pids=()
vp_stop_display() {
  local pid
  for pid in "${vp_display_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  vp_display_pids=()
}
# Starts one more private Xvfb; its display (":N") is left in vp_started_display.
vp_start_display() {
  local fdfile pid
  fdfile=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$fdfile" >/dev/null 2>&1 &
  pid=$!
  vp_display_pids+=("$pid")
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then rm -f "$fdfile"; echo "display: Xvfb did not start" >&2; exit 1; fi
  vp_started_display=":$(tr -d '[:space:]' < "$fdfile")"
  rm -f "$fdfile"
}
if [ -z "${DISPLAY:-}" ]; then
  vp_start_display
  export DISPLAY=$vp_started_display
fi
