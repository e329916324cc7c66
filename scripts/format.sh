#!/usr/bin/env bash
# Applies the layout of .clang-format to every tracked C++ file (scripts/check-format.sh checks it).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/project.sh
semir_cpp_files | xargs -d '\n' -P "$(nproc)" -n 40 clang-format -i
