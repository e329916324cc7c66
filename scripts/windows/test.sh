#!/usr/bin/env bash
# The Windows build's tests, under Wine (run by build.sh, and by .ci/run when the dependency cache is
# there), in the cache's Wine prefix (scripts/windows/wine-run.sh):
#   - the engine, decimal, reader, writer, atomic-file, settings and swap test programs (ctest);
#   - semir-cli.exe against the Linux semir-cli on the CLI cases and the document fixtures;
#   - the update hand-over end to end: the Linux build's loopback HTTPS server and signing key, the
#     Windows stand-in program and new version (tests/update/update_end_to_end_test.cpp);
#   - the package signed with a throw-away authority, and the update's Authenticode step on signed,
#     unsigned and changed programs (signing_test.sh);
#   - 세미르.exe started on a virtual display, its main window photographed (screenshot.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
semir_wine_server_start
trap semir_wine_server_stop EXIT

ctest --test-dir "$SEMIR_WINDOWS_BUILD_DIR" --output-on-failure -j"$(nproc)"

# The Linux build, configured as scripts/test.sh configures it, is the reference and the test driver.
linux=$SEMIR_BUILD_DIR
[[ -f $linux/build.ninja ]] || cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$linux" -j"$(nproc)" --target semir-cli
bash scripts/windows/compare_cli.sh "$linux/src/cli/semir-cli" "$SEMIR_WINDOWS_BUILD_DIR/src/cli/semir-cli.exe"
bash scripts/windows/signing_test.sh

if [[ -f $SEMIR_WINDOWS_BUILD_DIR/src/세미르.exe ]]; then
  cmake --build "$linux" -j"$(nproc)" --target update_end_to_end_tests
  SEMIR_WINDOWS_BUILD_DIR=$SEMIR_WINDOWS_BUILD_DIR "$linux/tests/update/update_end_to_end_tests" \
    --gtest_filter='UpdateEndToEnd.UnderWine*'
  semir_wine_server_stop  # the window must reach the screenshot's display (see installer_test.sh)
  bash scripts/windows/screenshot.sh
fi
