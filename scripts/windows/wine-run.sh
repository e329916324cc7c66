#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: in the build's own Wine prefix, without Wine's
# debug output, with the DLLs of the cached packages and of the mingw-w64 runtime on its search path.
#   bash scripts/windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# WINEPREFIX may be set by the caller (a test that needs a clean Windows profile); otherwise
# $SEMIR_WINDOWS_CACHE/wine. The first run creates the prefix (a few seconds).
set -euo pipefail
source "$(dirname "$0")/environment.sh"
export WINEPREFIX=${WINEPREFIX:-$SEMIR_WINDOWS_CACHE/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# Wine reads the command line and the current folder in the Unix locale's encoding: UTF-8, so that
# Korean file names reach the program intact.
export LC_ALL=C.UTF-8
# The fonts Wine offers the program: those a Korean Windows has in kind (a sans-serif Korean UI font
# and a Latin one), not every font of this machine. Left to itself Wine offers all of them, among
# them the colour emoji font; Qt's GDI font engine falls back to it for the emoji on the toolbar
# buttons and crashes reading it under Wine, so 세미르.exe would never show its window. Windows has
# no such font (its emoji font is Segoe UI Emoji). The folder holds links only; it is rebuilt when
# missing.
wine_fonts=$SEMIR_WINDOWS_CACHE/wine-fonts
if [[ ! -f $wine_fonts/fonts.conf ]]; then
  mkdir -p "$wine_fonts/files"
  for font in /usr/share/fonts/opentype/noto/NotoSansCJK-{Regular,Bold}.ttc \
              /usr/share/fonts/truetype/dejavu/DejaVuSans{,-Bold}.ttf; do
    [[ -f $font ]] && ln -sf "$font" "$wine_fonts/files/"
  done
  cat > "$wine_fonts/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$wine_fonts/files</dir>
  <cachedir>$wine_fonts/cache</cachedir>
</fontconfig>
CONF
  mv "$wine_fonts/fonts.conf.new" "$wine_fonts/fonts.conf"
fi
export FONTCONFIG_FILE=$wine_fonts/fonts.conf
# No Mono or Gecko installer on the first run: nothing of ours needs .NET or the HTML engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# SEMIR_WINE_OWN_DLLS_ONLY=1 runs an installed or unpacked program with only the DLLs beside it, as
# on a user's machine: a DLL missing from the package then fails the start.
dll_folders=()
if [[ ${SEMIR_WINE_OWN_DLLS_ONLY:-0} != 1 ]]; then
  mapfile -t dll_folders < <(semir_mingw_runtime_folders)
  if [[ -f $SEMIR_WINDOWS_PREFIX_LIST ]]; then
    while read -r prefix; do dll_folders+=("$prefix/bin"); done < "$SEMIR_WINDOWS_PREFIX_LIST"
  fi
fi
wine_path=
for folder in "${dll_folders[@]}"; do wine_path+="Z:${folder//\//\\};"; done
export WINEPATH="$wine_path${WINEPATH:-}"
exec wine "$@"
