#!/usr/bin/env bash
# The test command: set-up, both builds, and every test (native, sanitizers,
# Windows under Wine) in one ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
for preset in native native-asan windows windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# The portable package, and one of the same layout from the 64-bit build for its test.
bash scripts/package.sh windows build/VostraPellam-0.4-win32.zip
bash scripts/package.sh windows-x64 build/windows-x64/VostraPellam-0.4-win64.zip

bash scripts/wine-prefix.sh
source scripts/display.sh
source scripts/wine-session.sh
trap 'vp_stop_wine; vp_stop_display' EXIT

# One ctest over the three test trees, so the closing summary counts them all.
# The 32-bit product build is compiled and linked above; its tests run as the
# 64-bit build because this host executes no 32-bit code.
cat > build/CTestTestfile.cmake <<CTEST
subdirs("$root/build/native" "$root/build/native-asan" "$root/build/windows-x64")
CTEST
ctest --test-dir build --output-on-failure --timeout 180
