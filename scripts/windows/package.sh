#!/usr/bin/env bash
# Packages build-windows/ (SEMIR_WINDOWS_BUILD_DIR) into dist/:
#   세미르-VERSION-windows-x64.zip  a portable folder: the programs, every DLL they load that Windows
#                                  does not provide, Qt's platform and style plugins, Qt's Korean texts;
#                                  the example cases;
#   세미르-VERSION-setup.exe        the same folder as a per-user NSIS installer (no administrator rights).
# Without Qt in the cache (no 세미르.exe) only semir-cli.exe is packaged, and no installer is made.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
build=$SEMIR_WINDOWS_BUILD_DIR
version=$SEMIR_VERSION
mapfile -t prefixes < "$SEMIR_WINDOWS_PREFIX_LIST"

stage=$build/stage/세미르
rm -rf "$build/stage"
mkdir -p "$stage" dist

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

zip_file=dist/세미르-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$build/stage" && zip -qr9 "$OLDPWD/$zip_file" 세미르)
echo "package: $zip_file ($(du -h "$zip_file" | cut -f1))"

if [[ -f $gui && -n $qt ]]; then
  setup_file=dist/세미르-$version-setup.exe
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$PWD/$setup_file" \
    scripts/windows/installer.nsi
  echo "package: $setup_file ($(du -h "$setup_file" | cut -f1))"
fi
