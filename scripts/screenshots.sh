#!/usr/bin/env bash
# Builds the screenshot driver and saves one PNG of the main window per tab, drawn by the real X11
# platform on a virtual display (Xvfb), with the fonts a user would have.
#
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SEMIR_BUILD_DIR:-$root/build}"
output="${1:-$build/screenshots}"

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" -j2 --target screenshot_driver

mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" \
  "$build/tests/ui/screenshot_driver" "$output"
