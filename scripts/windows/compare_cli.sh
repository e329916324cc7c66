#!/usr/bin/env bash
# semir-cli.exe under Wine against the Linux semir-cli on the CLI test cases and the document
# fixtures: the JSON on stdout must be the same bytes, and the workbooks written by both must show
# the same figures when LibreOffice evaluates them. Files are read from and written to a folder whose
# name has Korean and spaces, as a user's folders have.
#   bash scripts/windows/compare_cli.sh LINUX_SEMIR_CLI WINDOWS_SEMIR_CLI_EXE
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
wine_run=$PWD/scripts/windows/wine-run.sh
run_windows() { bash "$wine_run" "$windows_cli" "$@"; }

# Each CLI case with the command that computes it, named by the start of its file name. A case of
# another name would never be compared, so it stops the run before anything starts.
declare -A case_commands=()
for case_file in tests/fixtures/cli/*.json; do
  name=$(basename "$case_file" .json)
  case $name in
    item*) case_commands[$name]=item ;;
    index*) case_commands[$name]=index ;;
    service*) case_commands[$name]=service ;;
    combined*) case_commands[$name]=combined ;;
    *)
      echo "compare_cli: no command for $case_file (a case's name starts with item, index, service or combined)" >&2
      exit 1
      ;;
  esac
done

work=$(mktemp -d)
source scripts/windows/environment.sh
semir_wine_server_start
trap 'semir_wine_server_stop; rm -rf "$work"' EXIT
folder="$work/계약 서류 (2024)"
mkdir -p "$folder/linux" "$folder/windows"
failures=0
fail() { echo "compare_cli: $*" >&2; failures=$((failures + 1)); }

# Same bytes on stdout and the same exit status; Wine's console adds nothing to a redirected stdout.
compare_output() {  # NAME ARGUMENTS... (paths inside $folder)
  local name=$1
  shift
  local linux_status=0 windows_status=0
  "$linux_cli" "$@" > "$folder/linux/$name.json" 2>/dev/null || linux_status=$?
  run_windows "$@" > "$folder/windows/$name.json" 2>/dev/null || windows_status=$?
  if [[ $linux_status != "$windows_status" ]]; then
    fail "$name: exit status $windows_status on Windows, $linux_status on Linux"
  elif ! cmp -s "$folder/linux/$name.json" "$folder/windows/$name.json"; then
    fail "$name: the JSON differs"
    diff <(head -c 2000 "$folder/linux/$name.json") <(head -c 2000 "$folder/windows/$name.json") >&2 || true
  fi
}

# Each sheet of a workbook as LibreOffice computes it, one CSV per sheet.
evaluated_sheets() {  # BOOK.xlsx OUT_FOLDER
  mkdir -p "$2"
  soffice -env:UserInstallation="file://$work/lo-profile" --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$2" "$1" >/dev/null 2>&1
}

cp tests/fixtures/cli/*.json "$folder/"
for name in $(printf '%s\n' "${!case_commands[@]}" | sort); do
  command=${case_commands[$name]}
  # Paths relative to the Korean folder the programs run in.
  (cd "$folder" && compare_output "$name" "$command" "$name.json")
  (cd "$folder" && "$linux_cli" "$command" "$name.json" --xlsx "linux/$name 결과.xlsx" >/dev/null)
  (cd "$folder" && run_windows "$command" "$name.json" --xlsx "windows/$name 결과.xlsx" >/dev/null)
  if [[ ! -f "$folder/windows/$name 결과.xlsx" ]]; then
    fail "$name: semir-cli.exe wrote no workbook"
    continue
  fi
  evaluated_sheets "$folder/linux/$name 결과.xlsx" "$work/csv/linux/$name"
  evaluated_sheets "$folder/windows/$name 결과.xlsx" "$work/csv/windows/$name"
  if ! diff -r "$work/csv/linux/$name" "$work/csv/windows/$name" >/dev/null; then
    fail "$name: the workbooks show different figures in LibreOffice"
  elif [[ -z $(ls "$work/csv/windows/$name") ]]; then
    fail "$name: LibreOffice could not open the workbook of semir-cli.exe"
  fi
done

cp tests/fixtures/breakdown/breakdown.xlsx "$folder/내역서 원본.xlsx"
cp tests/fixtures/breakdown/breakdown.xls "$folder/내역서 원본.xls"
cp tests/fixtures/contract_pdf/contract.pdf "$folder/계약서 사본.pdf"
cp tests/fixtures/institute/labor_wages.html "$folder/노임 단가.html"
(cd "$folder" && compare_output breakdown-xlsx breakdown "내역서 원본.xlsx")
(cd "$folder" && compare_output breakdown-xls breakdown "내역서 원본.xls")
(cd "$folder" && compare_output contract-pdf contract-pdf "계약서 사본.pdf")
(cd "$folder" && compare_output labor-wages labor-wages "노임 단가.html")
(cd "$folder" && compare_output missing-file breakdown "없는 파일.xlsx")

if ((failures)); then
  echo "compare_cli: $failures difference(s)" >&2
  exit 1
fi
echo "compare_cli: semir-cli.exe matches the Linux semir-cli on every case"
