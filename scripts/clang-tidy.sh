#!/usr/bin/env bash
# Runs the checks of .clang-tidy over every C++ file the build compiles (src/, tests/, bench/; not the
# files CMake generates), from the build's compile_commands.json. Fails on any finding.
#   bash scripts/clang-tidy.sh [FILE-PATTERN...]   (patterns are regular expressions on the path)
# The build folder must be configured and built first: the Qt test files include what moc generates.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/project.sh
[[ -f $SEMIR_BUILD_DIR/compile_commands.json ]] ||
  { echo "clang-tidy: configure and build $SEMIR_BUILD_DIR first (scripts/test.sh does)" >&2; exit 1; }
(($#)) || set -- "^$PWD/(src|tests|bench|fuzz)/"
# The build passes GCC's own warning options (e.g. -Wno-restrict), which clang does not know.
run-clang-tidy -quiet -p "$SEMIR_BUILD_DIR" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "$@"
