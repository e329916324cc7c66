# Sourced by the Windows script tests (installer_test.sh, signing_test.sh) from the repository's root:
# `wine` runs a program through the project's Wine runner, and `check DESCRIPTION COMMAND...` runs a
# command and reports it under the test's name ($check_name), counting the failed ones in $failures.
wine_run=$PWD/scripts/windows/wine-run.sh
wine() { bash "$wine_run" "$@"; }
failures=0
check() {  # DESCRIPTION COMMAND...
  local description=$1
  shift
  if "$@"; then echo "$check_name: ok: $description"; else echo "$check_name: FAILED: $description" >&2; failures=$((failures + 1)); fi
}
