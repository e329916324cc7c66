#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the engine and reader
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/project.sh
bash scripts/setup.sh

# The layout of .clang-format first: it takes seconds (scripts/format.sh applies it).
bash scripts/check-format.sh

jobs=$(nproc)
cmake -S . -B "$SEMIR_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$SEMIR_BUILD_DIR" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$SEMIR_BUILD_DIR" --output-on-failure -j "$jobs"
# The static checks of .clang-tidy over every file the build compiles (about 14 s of processor time
# a file; a quarter of an hour on two cores).
bash scripts/clang-tidy.sh

cmake -S . -B "$SEMIR_ASAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSEMIR_SANITIZE=ON -DSEMIR_BUILD_UI=OFF \
      -DSEMIR_BUILD_BENCH=OFF
cmake --build "$SEMIR_ASAN_BUILD_DIR" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$SEMIR_ASAN_BUILD_DIR" --output-on-failure -j "$jobs" -L sanitize
