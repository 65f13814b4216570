# Sourced by the test command after wine-prefix.sh and display.sh: the lanes in
# which ctest runs Windows tests side by side (VP_WINE_LANES of them, 3 unless
# set; at least 2; the test command configures with the same number). Each lane has a private virtual display, a fresh copy of the
# project's prefix (copying is much faster than wineboot) and a wineserver of its
# own, so a test in a lane sees one Wine desktop and gets every key stroke, as
# when the tests ran one at a time. Writes the lanes file vp_lane_file (ctest's resource file) for
# ctest, which tells each test its lane (CTEST_RESOURCE_GROUP_0_WINE); the lane's
# prefix and display reach scripts/wine-env.sh as VP_LANE<n>_PREFIX and
# VP_LANE<n>_DISPLAY.
vp_lane_prefixes=()
vp_stop_lanes() {
  local prefix
  for prefix in "${vp_lane_prefixes[@]}"; do WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; done
}
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
vp_lane_count=${VP_WINE_LANES:-3}
[ "$vp_lane_count" -ge 2 ] 2>/dev/null || vp_lane_count=2
vp_lane_model=$WINEPREFIX
vp_lane_file=$vp_root/build/wine-lanes.json
# The registry reaches the disk only when the model's server ends.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

vp_lane_jobs=()
vp_lane_groups=""
for vp_lane in $(seq 1 "$vp_lane_count"); do
  vp_start_display
  vp_lane_prefix=$vp_root/build/wineprefix-lane$vp_lane
  vp_lane_prefixes+=("$vp_lane_prefix")
  export "VP_LANE${vp_lane}_PREFIX=$vp_lane_prefix" "VP_LANE${vp_lane}_DISPLAY=$vp_started_display"
  # Copied and started together; Wine's own services start detached from ctest
  # (they would otherwise hold a test's output pipe open), as in wine-session.sh.
  (
    export WINEPREFIX=$vp_lane_prefix DISPLAY=$vp_started_display
    WINEPREFIX=$vp_lane_prefix wineserver -k >/dev/null 2>&1 || true
    rm -rf "$vp_lane_prefix"
    cp -a "$vp_lane_model" "$vp_lane_prefix"
    wineserver -p >/dev/null 2>&1 </dev/null
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  ) &
  vp_lane_jobs+=($!)
  vp_lane_groups+="${vp_lane_groups:+, }{\"id\": \"$vp_lane\", \"slots\": 1}"
done
for vp_lane_job in "${vp_lane_jobs[@]}"; do
  wait "$vp_lane_job" || { echo "test: a Wine lane could not be made" >&2; exit 1; }
done
cat > "$vp_lane_file" <<LANES
{"version": {"major": 1, "minor": 0}, "local": [{"wine": [$vp_lane_groups]}]}
LANES
