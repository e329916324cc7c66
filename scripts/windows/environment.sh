# Shared by the Windows scripts: where the dependency cache lives and how a cached package is named.
#
# Cache layout ($SEMIR_WINDOWS_CACHE, default ~/.cache/semir-windows):
#   src/                    Debian source packages as fetched (.dsc and tarballs) and their unpacked trees
#   build/<key>/            build trees
#   <key>/                  one installed package, key = <source package>-<Debian version>-<recipe hash>;
#                           complete once it holds .complete. A new Debian version or a changed recipe
#                           gives a new key, so a stale build is never reused.
#   logs/<key>.log          each package's build output
SEMIR_WINDOWS_CACHE=${SEMIR_WINDOWS_CACHE:-$HOME/.cache/semir-windows}
SEMIR_WINDOWS_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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

# CMake and pkg-config see the given package folders and never the build machine's own libraries.
semir_windows_use_prefixes() {  # PREFIX...
  export SEMIR_WINDOWS_PREFIXES
  SEMIR_WINDOWS_PREFIXES=$(printf '%s\n' "$@" | paste -sd';')
  export PKG_CONFIG_LIBDIR
  PKG_CONFIG_LIBDIR=$(for prefix in "$@"; do printf '%s/lib/pkgconfig\n%s/share/pkgconfig\n' "$prefix" "$prefix"; done | paste -sd:)
  export PKG_CONFIG_PATH=
  export PKG_CONFIG_SYSROOT_DIR=
}
