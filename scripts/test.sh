#!/usr/bin/env bash
# The test command: set-up, both builds, and every test (native, sanitizers,
# Windows under Wine) in one ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# How long each stage took, said at the end whether the run passed or failed.
stage_times=() stage_start=$SECONDS
stage_done() { stage_times+=("$1 $((SECONDS - stage_start)) s"); stage_start=$SECONDS; }
say_times() { local IFS=,; local list="${stage_times[*]}"; echo "test: ${list//,/, } (total $SECONDS s)"; }
trap say_times EXIT

bash scripts/setup.sh
stage_done setup
source scripts/host.sh
vp_say_build test
# The Wine prefixes (the project's, and the 192-DPI one a test needs) are made
# from nothing that is built, so they are made while the builds run.
mkdir -p build
bash scripts/wine-prefix.sh >build/wine-prefix.log 2>&1 &
prefix_job=$!
VP_WINEPREFIX=$root/build/wineprefix-dpi192 VP_DPI=192 bash scripts/wine-prefix.sh >build/wine-prefix-dpi192.log 2>&1 &
prefix_dpi_job=$!
# The build whose Windows tests run is the one this host can run: the 32-bit
# product wherever the host runs 32-bit code. The presets leave VP_WINE_TESTS
# alone, so the later configures (the package's) keep what is set here.
wine32_tests=OFF; [ "$VP_WIN_BUILD" = win32 ] && wine32_tests=ON
wine64_tests=ON; [ "$VP_WIN_BUILD" = win32 ] && wine64_tests=OFF
cmake --preset native >/dev/null
cmake --preset native-asan -DVP_BENCHMARKS=OFF >/dev/null
cmake --preset windows -DVP_WINE_TESTS=$wine32_tests -DVP_BENCHMARKS=OFF >/dev/null
cmake --preset windows-x64 -DVP_WINE_TESTS=$wine64_tests -DVP_BENCHMARKS=OFF >/dev/null
stage_done configure
# The Windows build whose tests run here is built whole; the other one only as
# far as its package needs (its programs: scripts/package.sh builds them).
# The four builds run side by side, one compiler each but two for the longest,
# the tested Windows build: one after another, each of them ended in steps
# that kept one processor busy (a big file, a link, the precompiled header the
# tests wait for), and two compilers each was slower still, the compilers then
# taking the processors' caches from each other. Each writes a log of its own
# in build/, shown when it fails.
case $VP_WIN_PRESET in
  windows) other_preset=windows-x64 other_zip=build/windows-x64/VostraPellam-0.4-win64.zip ;;
  *) other_preset=windows other_zip=build/VostraPellam-0.4-win32.zip ;;
esac
build_names=() build_jobs=()
for preset in native native-asan "$VP_WIN_PRESET"; do
  jobs=1; [ "$preset" = "$VP_WIN_PRESET" ] && jobs=2
  cmake --build --preset "$preset" -j "$jobs" >"build/build-$preset.log" 2>&1 &
  build_names+=("build-$preset") build_jobs+=($!)
done
CMAKE_BUILD_PARALLEL_LEVEL=1 bash scripts/package.sh "$other_preset" "$other_zip" >"build/package-$other_preset.log" 2>&1 &
build_names+=("package-$other_preset") build_jobs+=($!)
builds_failed=0
for i in "${!build_jobs[@]}"; do
  if wait "${build_jobs[$i]}"; then
    echo "test: ${build_names[$i]} done"
  else
    echo "test: ${build_names[$i]} failed (build/${build_names[$i]}.log):" >&2
    tail -n 60 "build/${build_names[$i]}.log" >&2
    builds_failed=1
  fi
done
[ "$builds_failed" = 0 ] || exit 1
grep -h '^package:' "build/package-$other_preset.log"
stage_done builds

# The portable package of the build whose tests run here; with the other one
# made above, the package journey checks both.
case $VP_WIN_PRESET in
  windows) bash scripts/package.sh windows build/VostraPellam-0.4-win32.zip ;;
  *) bash scripts/package.sh windows-x64 build/windows-x64/VostraPellam-0.4-win64.zip ;;
esac
stage_done packages

for job in $prefix_job $prefix_dpi_job; do
  wait "$job" || { cat build/wine-prefix.log build/wine-prefix-dpi192.log >&2; exit 1; }
done
cat build/wine-prefix.log build/wine-prefix-dpi192.log
source scripts/display.sh
trap 'vp_stop_lanes; vp_stop_display; say_times' EXIT
source scripts/wine-lanes.sh
stage_done "Wine prefix and lanes"

# One ctest over the three test trees, so the closing summary counts them all.
cat > build/CTestTestfile.cmake <<CTEST
subdirs("$root/build/native" "$root/build/native-asan" "$root/build/$VP_WIN_PRESET")
CTEST
# A Windows tree that registered no Windows tests would pass while testing none of them.
# (The list is read whole first: grep -q stopping early would fail ctest's pipe.)
listed=$(ctest --test-dir "build/$VP_WIN_PRESET" -N)
if ! grep -q ' wine\.' <<<"$listed"; then
  echo "test: build/$VP_WIN_PRESET registers no Windows tests" >&2
  exit 1
fi
# ctest's option that hands it the lanes file, read from ctest's own usage.
lanes_option=$(ctest --help | grep -o -m1 -- '--resource-[a-z]*-file' || true)
if [ -z "$lanes_option" ]; then
  echo "test: this ctest cannot hand out lanes" >&2
  exit 1
fi
status=0
# A Windows test takes a lane (cmake/WineLanes.cmake gives every wine. and e2e.
# test one), the native ones take none; one slot more than the lanes lets a
# native test use the processor while both lanes wait on their windows.
ctest --test-dir build --output-on-failure --timeout 180 -j "$((vp_lane_count + 1))" \
  "$lanes_option" "$vp_lane_file" || status=$?
stage_done ctest
exit $status
