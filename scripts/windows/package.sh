#!/usr/bin/env bash
# Packages build-windows/ (SEMIR_WINDOWS_BUILD_DIR) into dist/ (SEMIR_DIST_DIR):
#   세미르-VERSION-windows-x64.zip  a portable folder: the programs, every DLL they load that Windows
#                                  does not provide, Qt's platform and style plugins, Qt's Korean texts;
#                                  the example cases;
#   세미르-VERSION-setup.exe        the same folder as a per-user NSIS installer (no administrator rights).
# Without Qt in the cache (no 세미르.exe) only semir-cli.exe is packaged, and no installer is made.
# With SEMIR_SIGN_CERT and SEMIR_SIGN_KEY set (scripts/windows/sign.sh), every program, the installer
# and the uninstaller it writes are signed; without them the package is unsigned and says so.
set -euo pipefail
# The certificate and key may be named relative to the caller's folder; makensis runs its signing
# hooks from yet another one.
for variable in SEMIR_SIGN_CERT SEMIR_SIGN_KEY; do
  if [[ -n ${!variable:-} ]]; then export "$variable=$(realpath -- "${!variable}")"; fi
done
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
build=$SEMIR_WINDOWS_BUILD_DIR
version=$SEMIR_VERSION
mapfile -t prefixes < "$SEMIR_WINDOWS_PREFIX_LIST"

stage=$build/stage/세미르
rm -rf "$build/stage"
dist=$SEMIR_DIST_DIR
mkdir -p "$stage" "$dist"

programs=("$build/src/cli/semir-cli.exe")
gui="$build/src/세미르.exe"
qt=$(printf '%s\n' "${prefixes[@]}" | grep '/qt6-base-' || true)
if [[ -f $gui && -n $qt ]]; then
  programs+=("$gui")
  mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
  cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$qt"/plugins/styles/*.dll "$stage/styles/"
  cp /usr/share/qt6/translations/qtbase_ko.qm /usr/share/qt6/translations/qt_ko.qm "$stage/translations/"
  # "도움말 → 예제 열기" finds the worked examples in "examples" beside the program.
  mkdir -p "$stage/examples"
  cp examples/*.semir "$stage/examples/"
fi
cp "${programs[@]}" "$stage/"

# Every DLL the programs and plugins import, found in the cached packages and the mingw-w64 runtime;
# a DLL found in none of them is one of Windows' own.
mapfile -t dll_folders < <(semir_mingw_runtime_folders)
for prefix in "${prefixes[@]}"; do dll_folders+=("$prefix/bin"); done
find_dll() {
  local folder
  for folder in "${dll_folders[@]}"; do
    [[ -f $folder/$1 ]] && { echo "$folder/$1"; return 0; }
  done
  return 1
}
pending=("$stage"/*.exe "$stage"/*/*.dll)
declare -A copied=()
while ((${#pending[@]})); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [[ -n ${copied[$dll]:-} ]] && continue
    copied[$dll]=1
    if found=$(find_dll "$dll"); then
      cp "$found" "$stage/"
      pending+=("$stage/$dll")
    fi
  done < <($SEMIR_MINGW-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# The packaged copies without their symbols and debugging sections: the build folder keeps them for
# backtraces, a user's download does not need them (about a third of the size).
find "$stage" -name '*.exe' -o -name '*.dll' | while read -r binary; do
  $SEMIR_MINGW-strip --strip-unneeded "$binary"
done

signing=false
if [[ -n ${SEMIR_SIGN_CERT:-} || -n ${SEMIR_SIGN_KEY:-} ]]; then
  signing=true
  bash scripts/windows/sign.sh "$stage"/*.exe
else
  echo "package: unsigned (SEMIR_SIGN_CERT and SEMIR_SIGN_KEY are not set): Windows will name no publisher"
fi

zip_file=$dist/세미르-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$build/stage" && zip -qr9 "$zip_file" 세미르)
echo "package: $zip_file ($(du -h "$zip_file" | cut -f1))"

if [[ -f $gui && -n $qt ]]; then
  setup_file=$dist/세미르-$version-setup.exe
  nsis_options=()
  # makensis signs the uninstaller before it packs it into the installer, then the installer itself.
  $signing && nsis_options+=(-DSIGN_SCRIPT="$PWD/scripts/windows/sign.sh")
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup_file" \
    "${nsis_options[@]}" scripts/windows/installer.nsi
  echo "package: $setup_file ($(du -h "$setup_file" | cut -f1))"
fi
