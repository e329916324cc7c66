#!/usr/bin/env bash
# Fails, naming each file and line, where a tracked C++ file differs from the layout of .clang-format.
# scripts/format.sh applies the layout.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/project.sh
semir_cpp_files | xargs -d '\n' -P "$(nproc)" -n 40 clang-format --dry-run --Werror
