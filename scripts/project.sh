# shellcheck shell=bash
# Sourced by the scripts: the names every script shares, each written once.
#   SEMIR_ROOT               the source tree
#   SEMIR_BUILD_DIR          the Linux build (scripts/test.sh, run.sh, the Windows tests' reference)
#   SEMIR_ASAN_BUILD_DIR     the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   SEMIR_WINDOWS_BUILD_DIR  the mingw-w64 cross build (scripts/windows/)
#   SEMIR_DIST_DIR           what is published: the Windows packages, the update files (scripts/release.sh)
#   SEMIR_VERSION            the program's version, as CMakeLists.txt's project() declares it
# A build folder may be named from outside (an absolute path), e.g. SEMIR_BUILD_DIR=/tmp/b scripts/run.sh.
SEMIR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SEMIR_BUILD_DIR=${SEMIR_BUILD_DIR:-$SEMIR_ROOT/build}
SEMIR_ASAN_BUILD_DIR=${SEMIR_ASAN_BUILD_DIR:-$SEMIR_ROOT/build-asan}
SEMIR_WINDOWS_BUILD_DIR=${SEMIR_WINDOWS_BUILD_DIR:-$SEMIR_ROOT/build-windows}
SEMIR_DIST_DIR=${SEMIR_DIST_DIR:-$SEMIR_ROOT/dist}
SEMIR_VERSION=$(sed -n 's/^project(semir VERSION \([0-9.]*\).*/\1/p' "$SEMIR_ROOT/CMakeLists.txt")
if [[ -z $SEMIR_VERSION ]]; then
  echo "CMakeLists.txt declares no project(semir VERSION ...)" >&2
  return 1
fi

# The tracked C++ files, one per line, relative to SEMIR_ROOT (the format and lint scripts' input).
semir_cpp_files() {
  git -C "$SEMIR_ROOT" ls-files -- '*.cpp' '*.h'
}
