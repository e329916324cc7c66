#!/usr/bin/env bash
# Whole-process timings of the Excel writers against openpyxl writing the same cells and formats:
# an item workbook of 20,000 rows and a service adjustment request of 500 jobs.
#   bench/run_xlsx_bench.sh [BUILD_DIR]        (BUILD_DIR defaults to build, see scripts/project.sh)
# Needs hyperfine and python3-openpyxl (scripts/setup.sh installs both).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/project.sh"
build=${1:-$SEMIR_BUILD_DIR}
driver=$build/bench/xlsx_export_bench
peer=$here/openpyxl_peer.py
[[ -x $driver ]] || { echo "build the target xlsx_export_bench first ($driver)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for job in "item 20000" "service 500"; do
  set -- $job
  echo "== $1 $2"
  hyperfine -N --warmup 1 --runs "${RUNS:-10}" --export-markdown "$out/$1.md" \
    -n "semir (libxlsxwriter)" "$driver $1 $2 $out/semir-$1.xlsx" \
    -n "openpyxl" "/usr/bin/python3 $peer $1 $2 $out/openpyxl-$1.xlsx"
  # The time of the export alone, inside each process (wall and processor time).
  "$driver" "$1" "$2" "$out/semir-$1.xlsx"
  /usr/bin/python3 "$peer" "$1" "$2" "$out/openpyxl-$1.xlsx"
done
