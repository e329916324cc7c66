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
# No Mono or Gecko installer on the first run: nothing of ours needs .NET or the HTML engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
dll_folders=(/usr/lib/gcc/$SEMIR_MINGW/12-posix /usr/$SEMIR_MINGW/lib)
if [[ -f $SEMIR_WINDOWS_PREFIX_LIST ]]; then
  while read -r prefix; do dll_folders+=("$prefix/bin"); done < "$SEMIR_WINDOWS_PREFIX_LIST"
fi
wine_path=
for folder in "${dll_folders[@]}"; do wine_path+="Z:${folder//\//\\};"; done
export WINEPATH="$wine_path${WINEPATH:-}"
exec wine "$@"
