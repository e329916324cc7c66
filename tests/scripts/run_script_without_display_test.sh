#!/usr/bin/env bash
# scripts/run.sh with no display named: one line says so in Korean and English, then the paths of the
# five files, each a non-empty zip package (xlsx, docx); exit status 0.
# Usage: run_script_without_display_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
output="$(mktemp -d)"
trap 'rm -rf "$output"' EXIT

stdout="$output/stdout"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SEMIR_BUILD_DIR="$build_dir" \
  bash "$source_dir/scripts/run.sh" "$output/files" >"$stdout"

fail() { echo "FAIL: $*"; cat "$stdout"; exit 1; }
head -n 1 "$stdout" | grep -q '디스플레이' || fail "no Korean line about the display"
head -n 1 "$stdout" | grep -q 'No display found' || fail "no English line about the display"
count=0
for name in 물가변동_품목조정_내역.xlsx 물가변동_지수조정_내역.xlsx 용역_물가변동_조정요구서.xlsx \
            물가변동_조정내역_통합.xlsx 물가변동_검토의견서_품목조정율.docx; do
  file="$output/files/$name"
  grep -qF "$file" "$stdout" || fail "$name not named"
  [[ -s "$file" ]] || fail "$name not written"
  [[ "$(head -c 2 "$file")" == "PK" ]] || fail "$name is no zip package"
  count=$((count + 1))
done
echo "ok: $count files"
