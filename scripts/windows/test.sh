#!/usr/bin/env bash
# The Windows build's tests, under Wine (run by build.sh, and by .ci/run when the dependency cache is
# there), in the cache's Wine prefix (scripts/windows/wine-run.sh):
#   - the engine, decimal, reader, writer, atomic-file, settings and swap test programs (ctest);
#   - semir-cli.exe against the Linux semir-cli on the CLI cases and the document fixtures.
set -euo pipefail
cd "$(dirname "$0")/../.."

ctest --test-dir build-windows --output-on-failure -j"$(nproc)"

# The Linux semir-cli, built as scripts/test.sh builds it, is the reference.
[[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target semir-cli
bash scripts/windows/compare_cli.sh build/src/cli/semir-cli build-windows/src/cli/semir-cli.exe
