#!/usr/bin/env bash
# The test command: set-up, the builds, and every test (the portable core under
# the sanitizers, Windows under Wine) in one ctest run.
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
# The lanes the Windows tests run in (scripts/wine-lanes.sh); a test that holds
# them all is configured with their number.
export VP_WINE_LANES=${VP_WINE_LANES:-3}
[ "$VP_WINE_LANES" -ge 2 ] 2>/dev/null || VP_WINE_LANES=2
wine64_tests=ON; [ "$VP_WIN_BUILD" = win32 ] && wine64_tests=OFF
# The portable core's tests run in the sanitized build only: the same tests
# built with the product's flags run in the Windows build under Wine, so an
# unsanitized native build of them (scripts/bench.sh's tree) would test
# nothing more. Its vpcalc stands for the native answers too.
cmake --preset native-asan -DVP_BENCHMARKS=OFF >/dev/null
cmake --preset windows -DVP_WINE_TESTS=$wine32_tests -DVP_BENCHMARKS=OFF -DVP_WINE_LANES="$VP_WINE_LANES" \
  -DVP_NATIVE_BUILD="$root/build/native-asan" >/dev/null
if [ "$VP_WIN_BUILD" = win32 ]; then
  # Nothing here runs the 64-bit build, so no test reads a package of it: the
  # project's own code is only compiled for it (below), in a tree of its own
  # and unoptimised (a third less compiling), as the errors a 64-bit compiler
  # alone finds (a handle cut to an int) must not wait for a host that
  # refuses 32-bit code.
  cmake --preset windows-x64 -B build/windows-x64-check -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 -DVP_WINE_TESTS=OFF -DVP_BENCHMARKS=OFF >/dev/null
else
  cmake --preset windows-x64 -DVP_WINE_TESTS=$wine64_tests -DVP_BENCHMARKS=OFF -DVP_WINE_LANES="$VP_WINE_LANES" \
    -DVP_NATIVE_BUILD="$root/build/native-asan" >/dev/null
fi
stage_done configure
# The Windows build whose tests run here is built whole; the other one only as
# far as a test reads it (below).
# One build after another, each with as many compilers as processors: more
# (ninja's default) or the builds side by side took longer here, the compilers
# taking the processors' caches from each other.
export CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
for preset in native-asan "$VP_WIN_PRESET"; do
  cmake --build --preset "$preset"
done
stage_done builds

# The portable package (the 32-bit product), which the package journey opens.
bash scripts/package.sh windows build/VostraPellam-0.4-win32.zip
if [ "$VP_WIN_BUILD" = win32 ]; then
  # The component, Debian's code, is left out of the 64-bit compile.
  cmake --build build/windows-x64-check --target vp_shell vp_resources vpcalc vpcheck
else
  # The 64-bit build stands in for the product here: a package of the same
  # layout is the one the package journey starts.
  bash scripts/package.sh windows-x64 build/windows-x64/VostraPellam-0.4-win64.zip
fi
stage_done packages

for job in $prefix_job $prefix_dpi_job; do
  wait "$job" || { cat build/wine-prefix.log build/wine-prefix-dpi192.log >&2; exit 1; }
done
cat build/wine-prefix.log build/wine-prefix-dpi192.log
source scripts/display.sh
trap 'vp_stop_lanes; vp_stop_display; say_times' EXIT
source scripts/wine-lanes.sh
# The package journey's fresh prefix is a copy of this one (wine-prefix.sh).
export VP_UNUSED_PREFIX=$root/build/wineprefix-unused
stage_done "Wine prefix and lanes"

# One ctest over the three test trees, so the closing summary counts them all.
cat > build/CTestTestfile.cmake <<CTEST
subdirs("$root/build/native-asan" "$root/build/$VP_WIN_PRESET")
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
# native test use the processor while the lanes wait on their windows.
ctest --test-dir build --output-on-failure --timeout 180 -j "$((vp_lane_count + 1))" \
  "$lanes_option" "$vp_lane_file" || status=$?
stage_done ctest
exit $status
