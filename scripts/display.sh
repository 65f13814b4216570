# Sourced: makes sure a display exists. Without one, starts a private Xvfb and
# stops it (by its own process id) when the sourcing script exits.
vp_display_pid=""
vp_stop_display() {
  if [ -n "$vp_display_pid" ]; then kill "$vp_display_pid" 2>/dev/null || true; wait "$vp_display_pid" 2>/dev/null || true; fi
}
if [ -z "${DISPLAY:-}" ]; then
  vp_fdfile=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$vp_fdfile" >/dev/null 2>&1 &
  vp_display_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$vp_fdfile" ] && break
    kill -0 "$vp_display_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$vp_fdfile" ]; then echo "display: Xvfb did not start" >&2; exit 1; fi
  export DISPLAY=":$(tr -d '[:space:]' < "$vp_fdfile")"
  rm -f "$vp_fdfile"
fi
