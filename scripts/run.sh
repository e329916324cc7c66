#!/usr/bin/env bash
# Builds the program and starts the desktop.
#
# Without a display (a server, a container, a remote shell) there is no desktop to start: the script
# then computes the bundled example case with semir-cli and writes its workbooks and review opinion
# into a folder, so that the first run shows what the program makes anywhere.
#
# Usage: scripts/run.sh [OUTPUT_FOLDER]   (without a display; default: build/example-output)
#   SEMIR_BUILD_DIR: the build folder (default: build, see scripts/project.sh)
set -euo pipefail

source "$(dirname "$0")/project.sh"
root=$SEMIR_ROOT
build=$SEMIR_BUILD_DIR
bash "$root/scripts/setup.sh" >&2
# Say what is about to take time before it starts.
if [[ -f "$build/build.ninja" ]]; then
  echo "세미르를 빌드합니다 — 바뀐 파일만 다시 빌드하므로 보통 1분 안팎입니다." >&2
else
  echo "세미르를 처음 빌드합니다 — 2코어 컴퓨터에서 15~30분쯤 걸립니다 (다음부터는 바뀐 파일만 빌드합니다)." >&2
fi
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
output="${1:-$build/example-output}"
mkdir -p "$output"
output="$(cd "$output" && pwd)"

# The file names the desktop proposes for each.
item_book="$output/물가변동_품목조정_내역.xlsx"
index_book="$output/물가변동_지수조정_내역.xlsx"
service_book="$output/용역_물가변동_조정요구서.xlsx"
combined_book="$output/물가변동_조정내역_통합.xlsx"
review="$output/물가변동_검토의견서_품목조정율.docx"

"$cli" item "$example" --xlsx "$item_book" --review "$review" >"$output/item.json"
"$cli" index "$example" --xlsx "$index_book" >"$output/index.json"
"$cli" service "$example" --xlsx "$service_book" >"$output/service.json"
"$cli" combined "$example" --xlsx "$combined_book" >/dev/null

echo "예제 사례: $example"
# Each method's K (as a percentage) and final amount, as the engine holds them.
python3 - "$output" <<'PY'
import json, sys
from decimal import Decimal
folder = sys.argv[1]
for method, label in (("item", "품목조정율"), ("index", "지수조정율"), ("service", "용역 조정요구서")):
    with open(f"{folder}/{method}.json", encoding="utf-8") as answer:
        result = json.load(answer)
    result = result.get("service_result", result)
    k = (Decimal(result["adjustment_rate_k"]) * 100).normalize()
    final = Decimal(result["final_adjustment_amount"])
    whole, _, fraction = f"{abs(final):f}".partition(".")
    fraction = fraction.rstrip("0")
    amount = ("-" if final < 0 else "") + f"{int(whole):,}" + (f".{fraction}" if fraction else "")
    print(f"  {label}: K = {k:f}%, 최종조정금액 = {amount}원")
PY
rm -f "$output/item.json" "$output/index.json" "$output/service.json"
echo "작성한 파일:"
for written in "$item_book" "$index_book" "$service_book" "$combined_book" "$review"; do
  echo "  $written"
done
