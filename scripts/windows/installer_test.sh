#!/usr/bin/env bash
# Installs dist/세미르-VERSION-setup.exe under Wine as a user would, silently, into a fresh Windows
# profile, and checks what the installer promises:
#   - the programs in %LOCALAPPDATA%\Programs\세미르, running with only the DLLs installed beside them
#     (semir-cli.exe computes a case; 세미르.exe shows its main window, photographed);
#   - the Start-menu entry, the entry under the user's installed programs, the .semir association;
#   - the uninstaller removes the program folder, the entries and the association, and nothing else.
#   bash scripts/windows/installer_test.sh [SCREENSHOT.png]   (default: build-windows/screenshots/installed.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
version=$SEMIR_VERSION
setup=$SEMIR_DIST_DIR/세미르-$version-setup.exe
screenshot=${1:-$SEMIR_WINDOWS_BUILD_DIR/screenshots/installed.png}
[[ -f $setup ]] || { echo "installer_test: $setup is not built (scripts/windows/package.sh)" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix SEMIR_WINE_OWN_DLLS_ONLY=1
trap 'semir_wine_server_stop; rm -rf "$work"' EXIT
semir_wine_server_start
check_name=installer_test
source scripts/windows/test_checks.sh
# A registry key as `reg export` writes it (UTF-8 here; reg query would print Korean through the
# console's code page), empty when the key is missing. A value reads as `"name"="data"`, the default
# value as `@="data"`, with \\ and \" escaped.
registry_key() {  # KEY
  rm -f "$work/key.reg"
  wine reg export "$1" "$(WINEDEBUG=-all winepath -w "$work/key.reg")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r'
}
has_line() {  # TEXT LINE
  grep -qxF -- "$2" <<<"$1"
}
escaped() { local text=${1//\\/\\\\}; printf '%s' "${text//\"/\\\"}"; }

# Silent installs (/S) return only once done; the uninstaller copies itself away first and returns at
# once, hence the wait below.
wine "$setup" /S
local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
installed=$(WINEDEBUG=-all winepath -u "$local_app_data\\Programs\\세미르" 2>/dev/null)
start_menu=$(WINEDEBUG=-all winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" 2>/dev/null)

check "the programs are installed under %LOCALAPPDATA%\\Programs\\세미르" \
  test -f "$installed/세미르.exe" -a -f "$installed/semir-cli.exe" -a -f "$installed/uninstall.exe"
check "the Start-menu entry exists" test -f "$start_menu/세미르.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Semir'
check "the user's installed programs list 세미르 $version" \
  has_line "$(registry_key "$uninstall_key")" "\"DisplayVersion\"=\"$version\""
check ".semir is registered" has_line "$(registry_key 'HKCU\Software\Classes\.semir')" '@="Semir.Case"'
check ".semir files open in 세미르" has_line "$(registry_key 'HKCU\Software\Classes\Semir.Case\shell\open\command')" \
  "@=\"$(escaped "\"$local_app_data\\Programs\\세미르\\세미르.exe\" \"%1\"")\""

# The installed semir-cli.exe gives the Linux build's JSON for a case: every DLL it needs is there.
cp tests/fixtures/cli/item_two_rows.json "$work/case.json"
check "the installed semir-cli.exe computes a case" \
  cmp -s <("$SEMIR_BUILD_DIR/src/cli/semir-cli" item "$work/case.json") <(cd "$work" && wine "$installed/semir-cli.exe" item case.json)
# Wine's desktop process draws on the display of the program that started it (the installer, with
# none) and lives as long as the server: the window reaches the screenshot's display with a new server.
semir_wine_server_stop
check "the installed 세미르.exe shows its main window" bash scripts/windows/screenshot.sh "$screenshot" "$installed/세미르.exe"
semir_wine_server_start

wine "$installed/uninstall.exe" /S
for ((second = 0; second < 60 && ${#installed} > 0; second++)); do
  [[ -e $installed/세미르.exe ]] || break
  sleep 1
done
check "the uninstaller removes the program folder" test ! -e "$installed"
check "the uninstaller removes the Start-menu entry" test ! -e "$start_menu/세미르.lnk"
check "the uninstaller removes the installed-programs entry" test -z "$(registry_key "$uninstall_key")"
check "the uninstaller removes the .semir association" test -z "$(registry_key 'HKCU\Software\Classes\.semir')"

((failures == 0)) || { echo "installer_test: $failures check(s) failed" >&2; exit 1; }
echo "installer_test: the installer, the installed programs and the uninstaller behave"
