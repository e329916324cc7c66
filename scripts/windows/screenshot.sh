#!/usr/bin/env bash
# Starts 세미르.exe of the Windows build under Wine on a virtual display (Xvfb), waits until its main
# window is shown with the program's title, and saves a PNG of the screen. Fails when no such window
# appears within two minutes (a program that does not start, or starts without its window).
#   bash scripts/windows/screenshot.sh [OUTPUT.png [PROGRAM.exe]]
#   (defaults: build-windows/screenshots/main-window.png, build-windows/src/세미르.exe)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/project.sh
output=${1:-$SEMIR_WINDOWS_BUILD_DIR/screenshots/main-window.png}
program=${2:-$SEMIR_WINDOWS_BUILD_DIR/src/세미르.exe}
[[ -f $program ]] || { echo "screenshot: $program is not built" >&2; exit 1; }
mkdir -p "$(dirname "$output")"

xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" bash -c '
  set -euo pipefail
  program=$1 output=$2
  bash scripts/windows/wine-run.sh "$program" >/dev/null 2>&1 &
  started=$!
  trap "kill $started 2>/dev/null || true" EXIT
  for ((second = 0; second < 120; second++)); do
    # The main window by its title (a crash box is titled otherwise, though its class names the program).
    if xwininfo -root -tree | grep -qE "0x[0-9a-f]+ \"세미르"; then
      sleep 3  # let it finish drawing
      xwininfo -root -tree | grep -E "0x[0-9a-f]+ \"세미르" | head -n 1
      import -window root "$output"
      exit 0
    fi
    sleep 1
  done
  echo "screenshot: no window titled 세미르 appeared within two minutes" >&2
  exit 1
' screenshot "$program" "$output"
echo "screenshot: $output"
