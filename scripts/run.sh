#!/usr/bin/env bash
# Builds the program and starts the desktop.
#
# Without a display (a server, a container, a remote shell) there is no desktop to start: the script
# then computes the bundled example case with semir-cli and writes its workbooks and review opinion
# into a folder, so that the first run shows what the program makes anywhere.
#
# Usage: scripts/run.sh [OUTPUT_FOLDER]   (without a display; default: build/example-output)
#   SEMIR_BUILD_DIR: the build folder (default: build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SEMIR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh" >&2
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi

# A display is there when an X or Wayland server is named, or when Qt was told which platform to use.
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" || -n "${QT_QPA_PLATFORM:-}" ]]; then
  cmake --build "$build" -j "$(nproc)" --target semir
  exec "$build/src/semir"
fi

echo "화면(디스플레이)이 없어 데스크톱 대신 semir-cli로 예제 사례를 계산합니다 / No display found: computing the example case with semir-cli instead of starting the desktop"
cmake --build "$build" -j "$(nproc)" --target semir-cli >&2
cli="$build/src/cli/semir-cli"
example="$root/examples/combined.semir"
if [[ ! -f "$example" ]]; then
  echo "예제 사례 파일이 없습니다 / The example case is missing: $example" >&2
  exit 1
fi
output="${1:-$build/example-output}"
mkdir -p "$output"
output="$(cd "$output" && pwd)"

# The file names the desktop proposes for each.
item_book="$output/물가변동_품목조정_내역.xlsx"
index_book="$output/물가변동_지수조정_내역.xlsx"
service_book="$output/용역_물가변동_조정요구서.xlsx"
combined_book="$output/물가변동_조정내역_통합.xlsx"
review="$output/물가변동_검토의견서_품목조정율.docx"

"$cli" item "$example" --xlsx "$item_book" --review "$review" >/dev/null
"$cli" index "$example" --xlsx "$index_book" >/dev/null
"$cli" service "$example" --xlsx "$service_book" >/dev/null
"$cli" combined "$example" --xlsx "$combined_book" >/dev/null

echo "예제 사례: $example"
for written in "$item_book" "$index_book" "$service_book" "$combined_book" "$review"; do
  echo "  $written"
done
