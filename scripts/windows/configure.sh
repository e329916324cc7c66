#!/usr/bin/env bash
# Configures build-windows/ (SEMIR_WINDOWS_BUILD_DIR): the project cross-built with mingw-w64 against the cached dependencies,
# as an installable (self-updating) build, with Wine as the way CMake and ctest run its programs.
# Extra arguments go to CMake (e.g. -DSEMIR_UPDATE_PUBLIC_KEY=...).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
[[ -f $SEMIR_WINDOWS_PREFIX_LIST ]] || { echo "configure: run scripts/windows/deps.sh first" >&2; exit 1; }
mapfile -t prefixes < "$SEMIR_WINDOWS_PREFIX_LIST"
semir_windows_use_prefixes "${prefixes[@]}"

# Without Qt in the cache (its build is the long one), the Qt-free programs and tests are built.
with_ui=OFF
grep -q '/qt6-base-' "$SEMIR_WINDOWS_PREFIX_LIST" && with_ui=ON

# CMake keeps what pkg-config found: after the cache has changed (a package rebuilt under a new key),
# the build folder is configured afresh so that no stale package folder is linked.
if [[ -f $SEMIR_WINDOWS_BUILD_DIR/CMakeCache.txt && $SEMIR_WINDOWS_PREFIX_LIST -nt $SEMIR_WINDOWS_BUILD_DIR/CMakeCache.txt ]]; then
  rm "$SEMIR_WINDOWS_BUILD_DIR/CMakeCache.txt"
fi

cmake -S . -B "$SEMIR_WINDOWS_BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$SEMIR_MINGW_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_PREFIX_PATH="$SEMIR_WINDOWS_PREFIXES" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows/wine-run.sh" \
  -DSEMIR_BUILD_UI=$with_ui -DSEMIR_BUILD_BENCH=OFF -DSEMIR_PACKAGED_BUILD=ON \
  "$@"
