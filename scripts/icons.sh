#!/usr/bin/env bash
# Renders the desktop's icons from their SVG drawings (src/ui/icons/*.svg) to the PNG files the program
# carries: Qt base reads PNG on every platform without its SVG module, which the Windows build lacks.
# Four sizes per icon, so that a button picks a sharp one at 100 %, 150 %, 200 % and 300 % scaling.
# The PNG files are committed; run this after changing a drawing (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../src/ui/icons"
for drawing in *.svg; do
  for size in 16 24 32 48; do
    rsvg-convert --width "$size" --height "$size" "$drawing" --output "${drawing%.svg}-$size.png"
  done
done
