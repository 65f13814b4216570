# Sourced: the project's own Wine prefix and quiet, installer-free settings.
vp_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A test that ctest runs in one of the test command's lanes (scripts/wine-lanes.sh)
# takes that lane's prefix and display, so tests in other lanes never share its
# wineserver, desktop or key strokes. A command that chose a prefix of its own
# (VP_WINEPREFIX, as scripts/wine-dpi.sh does) brings its own display too.
if [ -z "${VP_WINEPREFIX:-}" ] && [[ ${CTEST_RESOURCE_GROUP_0_WINE:-} =~ ^id:([0-9]+), ]]; then
  vp_lane_prefix=VP_LANE${BASH_REMATCH[1]}_PREFIX vp_lane_display=VP_LANE${BASH_REMATCH[1]}_DISPLAY
  if [ -n "${!vp_lane_prefix:-}" ] && [ -n "${!vp_lane_display:-}" ]; then
    export VP_WINEPREFIX=${!vp_lane_prefix} DISPLAY=${!vp_lane_display}
  fi
fi
export WINEPREFIX=${VP_WINEPREFIX:-$vp_root/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
