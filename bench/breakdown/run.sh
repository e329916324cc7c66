#!/usr/bin/env bash
# Reads a generated bill of quantities with our readers and with the Python peers (python3-openpyxl
# read-only for .xlsx, python3-xlrd for .xls): whole-process time (wall and processor, the commands
# taking turns on one processor) and peak memory (/usr/bin/time). `breakdown_read_bench` does the
# peers' work (every row into memory); `semir-cli breakdown` does all of it (rows, parse, JSON out).
# See bench/README.md.
#
#   bash bench/breakdown/run.sh [BUILD_DIR] [ROWS...]      (defaults: build (scripts/project.sh), 50000)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/project.sh
build=${1:-$SEMIR_BUILD_DIR}
shift || true
sizes=("${@:-50000}")
data=${SEMIR_BENCH_DATA:-/tmp/semir-bench}
cli="$build/src/cli/semir-cli"
reader="$build/bench/breakdown_read_bench"
mkdir -p "$data"

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

for rows in "${sizes[@]}"; do
  xlsx="$data/bill_$rows.xlsx"
  xls="$data/bill_$rows.xls"
  [[ -f $xlsx && -f $xls ]] || /usr/bin/python3 bench/breakdown/make_bill.py "$data" "$rows"
  echo "== $rows body rows: $(du -k "$xlsx" | cut -f1) kB .xlsx (sheet XML $(unzip -l "$xlsx" | awk '/sheet2.xml/ {print int($1/1024)}') kB), $(du -k "$xls" | cut -f1) kB .xls"
  # In turns on one processor (see bench/interleaved.py): the last column is how many times the
  # first command's time each one takes.
  /usr/bin/python3 bench/interleaved.py --runs "${RUNS:-5}" \
    "semir-cli xlsx=$cli breakdown $xlsx" \
    "reader xlsx=$reader $xlsx" \
    "openpyxl read-only xlsx=/usr/bin/python3 bench/breakdown/peer_openpyxl.py $xlsx"
  /usr/bin/python3 bench/interleaved.py --runs "${RUNS:-5}" \
    "semir-cli xls=$cli breakdown $xls" \
    "reader xls=$reader $xls" \
    "xlrd xls=/usr/bin/python3 bench/breakdown/peer_xlrd.py $xls"
  echo "peak RSS (kB): reader xlsx $(peak_kb "$reader" "$xlsx"), semir-cli xlsx $(peak_kb "$cli" breakdown "$xlsx"), openpyxl $(peak_kb /usr/bin/python3 bench/breakdown/peer_openpyxl.py "$xlsx")"
  echo "peak RSS (kB): reader xls $(peak_kb "$reader" "$xls"), semir-cli xls $(peak_kb "$cli" breakdown "$xls"), xlrd $(peak_kb /usr/bin/python3 bench/breakdown/peer_xlrd.py "$xls")"
  echo "JSON result: $("$cli" breakdown "$xlsx" | wc -c) bytes"
done
