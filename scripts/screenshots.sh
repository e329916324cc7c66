#!/usr/bin/env bash
# Builds the screenshot driver and saves one PNG of the main window per tab, drawn by the real X11
# platform on a virtual display (Xvfb), with the fonts a user would have.
#
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
#
# SEMIR_SCREEN=WIDTHxHEIGHT sets the virtual screen (default 1600x1000); the window then takes the
# screen less a task bar and a title bar when the screen is smaller than 1200x800 would need.
# QT_SCALE_FACTOR=1.5 with SEMIR_SCREEN=1920x1080 shows the program at 150 % scaling.
set -euo pipefail

source "$(dirname "$0")/project.sh"
build=$SEMIR_BUILD_DIR
output="${1:-$build/screenshots}"

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$SEMIR_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j2 --target screenshot_driver

screen="${SEMIR_SCREEN:-1600x1000}"
scale="${QT_SCALE_FACTOR:-1}"
# The window's size in the program's own pixels: at most 1200x800, at most the screen less 16x78
# (frame, title bar, task bar), as on a real desktop.
window=$(awk -v s="$screen" -v f="$scale" 'BEGIN { split(s, d, "x"); w = int(d[1] / f) - 16; h = int(d[2] / f) - 78;
  if (w > 1200) w = 1200; if (h > 800) h = 800; printf "%dx%d", w, h }')

mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24" \
  "$build/tests/ui/screenshot_driver" "$output" "$window"
