# Shared by the Windows scripts: where the dependency cache lives and how a cached package is named,
# with the build folders and the version of scripts/project.sh.
#
# Cache layout ($SEMIR_WINDOWS_CACHE, default ~/.cache/semir-windows):
#   src/                    Debian source packages as fetched (.dsc and tarballs) and their unpacked trees
#   build/<key>/            build trees
#   <key>/                  one installed package, key = <source package>-<Debian version>-<recipe hash>;
#                           complete once it holds .complete. A new Debian version or a changed recipe
#                           gives a new key, so a stale build is never reused.
#   logs/<key>.log          each package's build output
source "$(dirname "${BASH_SOURCE[0]}")/../project.sh"
SEMIR_WINDOWS_CACHE=${SEMIR_WINDOWS_CACHE:-$HOME/.cache/semir-windows}
SEMIR_WINDOWS_SCRIPTS=$SEMIR_ROOT/scripts/windows
SEMIR_MINGW=x86_64-w64-mingw32
SEMIR_MINGW_TOOLCHAIN=$SEMIR_WINDOWS_SCRIPTS/mingw-toolchain.cmake
SEMIR_WINDOWS_JOBS=${SEMIR_WINDOWS_JOBS:-$(nproc)}

# The installed packages, in build order (later ones may use earlier ones).
semir_windows_packages=(boost-headers nlohmann-json3 zlib libxml2 libzip libsodium curl libxlsxwriter freetype harfbuzz libjpeg-turbo
  openjpeg2 jbig2dec mupdf simdjson googletest qt6-base)

# The installed folders of the complete packages, one per line, in build order: written by deps.sh.
SEMIR_WINDOWS_PREFIX_LIST=$SEMIR_WINDOWS_CACHE/prefixes.txt
# Present only while every package above is complete in the cache.
SEMIR_WINDOWS_COMPLETE_MARK=$SEMIR_WINDOWS_CACHE/all-packages-complete

# The folders of the mingw-w64 runtime DLLs (libstdc++, libgcc, winpthread) every program needs beside
# it: the cross compiler's own folder, named by its version ("12-posix" with Debian 12's GCC 12),
# which the compiler reports itself, and the mingw-w64 system folder.
semir_mingw_runtime_folders() {
  printf '%s\n' "/usr/lib/gcc/$SEMIR_MINGW/$("$SEMIR_MINGW-gcc-posix" -dumpversion)" "/usr/$SEMIR_MINGW/lib"
}

# CMake and pkg-config see the given package folders and never the build machine's own libraries.
semir_windows_use_prefixes() {  # PREFIX...
  export SEMIR_WINDOWS_PREFIXES
  SEMIR_WINDOWS_PREFIXES=$(printf '%s\n' "$@" | paste -sd';')
  export PKG_CONFIG_LIBDIR
  PKG_CONFIG_LIBDIR=$(for prefix in "$@"; do printf '%s/lib/pkgconfig\n%s/share/pkgconfig\n' "$prefix" "$prefix"; done | paste -sd:)
  export PKG_CONFIG_PATH=
  export PKG_CONFIG_SYSROOT_DIR=
}

# Wine's server leaves the moment its last program ends, and a program started in that moment meets
# the closing server and fails ("wine client error:0: recvmsg: Connection reset by peer"): about one
# start in 150 here when programs run one after another, as the tests do. A script that starts many
# programs keeps one server for its prefix (WINEPREFIX, as wine-run.sh chooses it) until it ends;
# scripts it calls see SEMIR_WINE_SERVER_KEPT and leave that server alone.
semir_wine_server_start() {
  export WINEPREFIX=${WINEPREFIX:-$SEMIR_WINDOWS_CACHE/wine}
  [[ ${SEMIR_WINE_SERVER_KEPT:-} == "$WINEPREFIX" ]] && return 0
  # The server needs the prefix folder; the first program run in a prefix creates it.
  [[ -d $WINEPREFIX ]] || bash "$SEMIR_WINDOWS_SCRIPTS/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
  # A server already running for the prefix (a program still ending) cannot be told to stay: wait
  # for it to leave, then start ours.
  local try
  for try in 1 2 3; do
    if wineserver -p 2>/dev/null; then
      # Wine's own services (services.exe, rpcss, ...) start with the first program and stay as long
      # as the server; they keep that program's output open. Started here, they hold /dev/null, not
      # the output of the first test, for which ctest would otherwise wait until the end.
      bash "$SEMIR_WINDOWS_SCRIPTS/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
      export SEMIR_WINE_SERVER_KEPT=$WINEPREFIX
      semir_wine_server_ours=1
      return 0
    fi
    timeout 20 wineserver -w 2>/dev/null || true
  done
  echo "wine: could not keep a Wine server for $WINEPREFIX; programs may fail to start now and then" >&2
}
semir_wine_server_stop() {
  if [[ ${semir_wine_server_ours:-0} == 1 ]]; then
    wineserver -k 2>/dev/null || true
    semir_wine_server_ours=0
    unset SEMIR_WINE_SERVER_KEPT
  fi
}
