#!/usr/bin/env bash
# Cross-builds every library the Windows programs link from Debian's own source packages, with
# Debian's patches (security fixes included) applied, into the cache described in environment.sh.
# A package already complete in the cache is skipped, so a second run only checks versions.
#
#   bash scripts/windows/deps.sh [PACKAGE...]     (default: all, in build order)
#
# Choices: the libraries the programs call directly are DLLs (zlib, libxml2, libzip, libsodium, curl
# with the system's Schannel TLS, libxlsxwriter) so that no static-library define is needed; MuPDF is
# static (as Debian ships it) without JavaScript, HTML/EPUB, colour management (so without lcms2) or
# CJK fallback fonts, with the base-14 fonts from Debian's URW package; Qt base is shared with the options checked in design.md.
set -euo pipefail
source "$(dirname "$0")/environment.sh"

src=$SEMIR_WINDOWS_CACHE/src
mkdir -p "$src" "$SEMIR_WINDOWS_CACHE/build" "$SEMIR_WINDOWS_CACHE/logs"

# Versions Debian offers for a source package, newest first.
offered_versions() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -Vr -u
}

# Fetches (or finds in the cache) the newest source package of NAME that the archive still serves,
# unpacks it with Debian's patches, and prints "VERSION SOURCE-FOLDER".
fetch_source() {
  # One fetch at a time: builds run in parallel share the unpacked trees.
  (
    flock 9
    local name=$1 version file_version dsc
    for version in $(offered_versions "$name"); do
      file_version=${version#*:}  # file names carry no epoch
      dsc=$src/${name}_${file_version}.dsc
      if [[ ! -f $dsc ]]; then
        (cd "$src" && apt-get source --download-only "$name=$version" >/dev/null 2>&1) || continue
      fi
      if [[ ! -f $src/${name}_${file_version}/.unpacked ]]; then
        rm -rf "$src/${name}_${file_version}"
        dpkg-source --no-check -x "$dsc" "$src/${name}_${file_version}" >/dev/null
        touch "$src/${name}_${file_version}/.unpacked"
      fi
      echo "$file_version $src/${name}_${file_version}"
      exit 0
    done
    echo "deps: no source package of $name could be fetched (is the deb-src entry there?)" >&2
    exit 1
  ) 9>"$src/.fetch.lock"
}

cmake_cross() {  # SOURCE BUILD PREFIX [cmake options...]
  local source=$1 build=$2 prefix=$3
  shift 3
  cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$SEMIR_MINGW_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "$@"
  cmake --build "$build" -j"$SEMIR_WINDOWS_JOBS"
  cmake --install "$build"
}

autotools_cross() {  # SOURCE BUILD PREFIX [configure options...]
  local source=$1 build=$2 prefix=$3
  shift 3
  [[ -x $source/configure ]] || (cd "$source" && autoreconf -fi)
  mkdir -p "$build"
  (cd "$build" && "$source/configure" --host=$SEMIR_MINGW --prefix="$prefix" \
    CC="ccache $SEMIR_MINGW-gcc-posix" CXX="ccache $SEMIR_MINGW-g++-posix" "$@" &&
    make -j"$SEMIR_WINDOWS_JOBS" && make install)
}

# --- recipes: build_NAME SOURCE BUILD PREFIX -------------------------------------------------------

build_zlib() {
  # Debian's source drops zlib's win32/ folder, whose resource script the DLL build compiles.
  mkdir -p "$1/win32"
  printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' > "$1/win32/zlib1.rc"
  cmake_cross "$@"
  # Consumers look for libz; zlib's CMake names its import library after the project.
  cp "$3/lib/libzlib.dll.a" "$3/lib/libz.dll.a"
}

build_libxml2() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=ON -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_ZLIB=OFF
}

build_libzip() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=ON -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

build_libsodium() {
  # The minimal build keeps what the programs use (Ed25519 signatures, hex decoding).
  autotools_cross "$@" --enable-shared --disable-static --enable-minimal
}

build_curl() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON \
    -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON
}

build_libxlsxwriter() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=ON
  # Its CMake build installs no pkg-config file; the programs find it through one.
  mkdir -p "$3/lib/pkgconfig"
  cat > "$3/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$3
Name: xlsxwriter
Description: A C library for creating Excel XLSX files
Version: 1.1.4
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lxlsxwriter
PC
}

build_freetype() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}

build_harfbuzz() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
  # Its CMake build installs no pkg-config file.
  mkdir -p "$3/lib/pkgconfig"
  cat > "$3/lib/pkgconfig/harfbuzz.pc" <<PC
prefix=$3
Name: harfbuzz
Description: HarfBuzz text shaping library
Version: 6.0.0
Requires.private: freetype2
Cflags: -I\${prefix}/include/harfbuzz
Libs: -L\${prefix}/lib -lharfbuzz
PC
}

build_libjpeg-turbo() {
  cmake_cross "$@" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
}

build_openjpeg2() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=OFF -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF
}

build_jbig2dec() {
  local source=$1 build=$2 prefix=$3 major minor
  # The source carries configure.ac.in: its autogen.sh writes configure.ac with jbig2.h's version in
  # AC_INIT (and would then run a native configure), so that step is done here.
  if [[ ! -f $source/configure.ac ]]; then
    major=$(sed -n 's/^#define JBIG2_VERSION_MAJOR (\([0-9]*\)).*/\1/p' "$source/jbig2.h")
    minor=$(sed -n 's/^#define JBIG2_VERSION_MINOR (\([0-9]*\)).*/\1/p' "$source/jbig2.h")
    sed -e "s/^\(AC_INIT[^,]*,\)[^,]*\(,.*\)$/\1 [$major.$minor]\2/" "$source/configure.ac.in" > "$source/configure.ac"
  fi
  [[ -x $source/configure ]] || (cd "$source" && autoreconf -fi)
  mkdir -p "$build"
  # jbig2.h defines `inline` away where it is not a macro, which turns the C runtime's inline
  # functions into definitions in every object; as a macro it is left alone. Only the library is
  # built: its programs do not link with mingw-w64.
  (cd "$build" && "$source/configure" --host=$SEMIR_MINGW --prefix="$prefix" --disable-shared --enable-static \
    --without-libpng CC="ccache $SEMIR_MINGW-gcc-posix" CFLAGS="-O2 -Dinline=__inline__" &&
    make -j"$SEMIR_WINDOWS_JOBS" libjbig2dec.la &&
    make install-libLTLIBRARIES install-includeHEADERS install-pkgconfigDATA)
}

build_mupdf() {
  local source=$1 prefix=$3 fonts
  # Base-14 fonts: Debian's URW set (OpenType CFF, which FreeType reads under MuPDF's .cff names).
  fonts=$(fetch_source fonts-urw-base35 | cut -d' ' -f2)
  local f
  for f in NimbusMonoPS-Regular NimbusMonoPS-Italic NimbusMonoPS-Bold NimbusMonoPS-BoldItalic \
    NimbusRoman-Regular NimbusRoman-Italic NimbusRoman-Bold NimbusRoman-BoldItalic NimbusSans-Regular \
    NimbusSans-Italic NimbusSans-Bold NimbusSans-BoldItalic StandardSymbolsPS; do
    cp "$fonts/fonts/$f.otf" "$source/resources/fonts/urw/$f.cff"
  done
  cp "$fonts/fonts/D050000L.otf" "$source/resources/fonts/urw/Dingbats.cff"
  # Its XML reader includes the HTML5 parser (gumbo) even when HTML is left out, and Debian's archive
  # no longer serves gumbo's source: without HTML the HTML5 entry point only reports that it is absent.
  python3 - "$source/source/fitz/xml.c" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
if "SEMIR_NO_GUMBO" not in text:
    text = text.replace("#include <gumbo.h>", "#if FZ_ENABLE_HTML /* SEMIR_NO_GUMBO */\n#include <gumbo.h>\n#endif", 1)
    start = text.index("struct mem_gumbo {")
    end = text.index("fz_xml *fz_xml_find_dfs(")
    text = (text[:start] + "#if FZ_ENABLE_HTML\n" + text[start:end] + "#else\nfz_xml *\nfz_parse_xml_from_html5(fz_context *ctx, fz_buffer *buf)\n{\n\tfz_throw(ctx, FZ_ERROR_GENERIC, \"html5 parser not built\");\n}\n#endif\n\n" + text[end:])
    open(path, "w").write(text)
PY
  local pc="pkg-config --static"
  local flags="-O2 -Dinline=__inline__ -DFZ_ENABLE_ICC=0 -DFZ_ENABLE_JS=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0 -DFZ_ENABLE_XPS=0"
  flags+=" -DFZ_ENABLE_SVG=0 -DFZ_ENABLE_CBZ=0 -DFZ_ENABLE_IMG=0 -DFZ_ENABLE_FB2=0 -DFZ_ENABLE_MOBI=0"
  flags+=" -DFZ_ENABLE_OFFICE=0 -DFZ_ENABLE_DOCX_OUTPUT=0 -DFZ_ENABLE_ODT_OUTPUT=0 -DTOFU -DTOFU_CJK"
  # The bundled text extractor (thirdparty/extract) includes zlib.h but is given no SYS_ZLIB_CFLAGS.
  flags+=" $($pc --cflags zlib)"
  # OpenJPEG is a static library here; without this its header declares every function a DLL import.
  flags+=" -DOPJ_STATIC"
  local make_args=(OS=mingw64-cross build=release HAVE_X11=no HAVE_GLUT=no HAVE_CURL=no
    HAVE_OBJCOPY=no USE_SYSTEM_LIBS=yes USE_SYSTEM_LCMS2=yes USE_SYSTEM_MUJS=yes SYS_LCMS2_LIBS=
    CC="ccache $SEMIR_MINGW-gcc-posix" CXX="ccache $SEMIR_MINGW-g++-posix" LD=$SEMIR_MINGW-ld
    AR=$SEMIR_MINGW-ar XCFLAGS="$flags" prefix="$prefix"
    SYS_FREETYPE_CFLAGS="$($pc --cflags freetype2)" SYS_HARFBUZZ_CFLAGS="$($pc --cflags harfbuzz)"
    SYS_LIBJPEG_CFLAGS="$($pc --cflags libjpeg)" SYS_OPENJPEG_CFLAGS="$($pc --cflags libopenjp2)"
    SYS_JBIG2DEC_CFLAGS="$($pc --cflags jbig2dec)"
    SYS_ZLIB_CFLAGS="$($pc --cflags zlib)")
  # MuPDF builds inside its source tree and its make does not see changed flags: start clean.
  rm -rf "$source/build/mingw64-cross"
  make -C "$source" -j"$SEMIR_WINDOWS_JOBS" "${make_args[@]}" libs
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  cp -r "$source/include/mupdf" "$prefix/include/"
  # MuPDF's make puts a cross build under build/OS/BUILD.
  cp "$source"/build/mingw64-cross/release/libmupdf.a "$source"/build/mingw64-cross/release/libmupdf-third.a "$prefix/lib/"
  cat > "$prefix/lib/pkgconfig/mupdf.pc" <<PC
prefix=$prefix
Name: mupdf
Description: MuPDF (PDF only, no JavaScript)
Version: 1.21.1
Requires.private: harfbuzz freetype2 libjpeg libopenjp2 jbig2dec zlib
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lmupdf -lmupdf-third
PC
}

# Header-only libraries are the same for every target: Debian's installed headers are used as they are.
build_boost-headers() {
  mkdir -p "$3/include"
  ln -s /usr/include/boost "$3/include/boost"
}

build_nlohmann-json3() {
  mkdir -p "$3/include" "$3/share/cmake"
  cp -r /usr/include/nlohmann "$3/include/"
  cp -r /usr/share/cmake/nlohmann_json "$3/share/cmake/"
}

build_simdjson() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=OFF
}

build_googletest() {
  cmake_cross "$@" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
}

build_qt6-base() {
  # Without Direct2D, Qt 6.4 leaves its DirectWrite font database out of QtGui while the windows
  # plugin still refers to it; with directwrite3 off the plugin uses the GDI font database.
  cmake_cross "$@" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_icu=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
}

# ---------------------------------------------------------------------------------------------------

# The cache key of a package: its Debian version and a hash of its recipe and the toolchain file.
package_key() {
  local name=$1 version=$2 recipe_hash
  recipe_hash=$({ declare -f "build_$name"; cat "$SEMIR_MINGW_TOOLCHAIN"; } | sha256sum | cut -c1-8)
  echo "$name-$version-$recipe_hash"
}

# Installed Debian packages that provide the header-only libraries.
declare -A header_packages=([boost-headers]=libboost-dev [nlohmann-json3]=nlohmann-json3-dev)

build_package() {  # NAME [cached-only]
  local name=$1 version source key prefix started
  if [[ -n ${header_packages[$name]:-} ]]; then
    version=$(dpkg-query -W -f='${Version}' "${header_packages[$name]}")
    source=/usr/include
  else
    read -r version source < <(fetch_source "$name")
  fi
  key=$(package_key "$name" "$version")
  prefix=$SEMIR_WINDOWS_CACHE/$key
  if [[ -f $prefix/.complete ]]; then
    echo "deps: $key (cached)"
    built_prefixes+=("$prefix")
    return 0
  fi
  [[ ${2:-} == cached-only ]] && return 0
  echo "deps: building $key (log: $SEMIR_WINDOWS_CACHE/logs/$key.log)"
  started=$SECONDS
  rm -rf "$prefix" "$SEMIR_WINDOWS_CACHE/build/$key"
  semir_windows_use_prefixes "${built_prefixes[@]}"
  # In a subshell of its own, so that errexit stops the recipe at its first failing command.
  ("build_$name" "$source" "$SEMIR_WINDOWS_CACHE/build/$key" "$prefix") >"$SEMIR_WINDOWS_CACHE/logs/$key.log" 2>&1 &
  if ! wait $!; then
    tail -n 30 "$SEMIR_WINDOWS_CACHE/logs/$key.log" >&2
    echo "deps: $name failed to build; see $SEMIR_WINDOWS_CACHE/logs/$key.log" >&2
    return 1
  fi
  touch "$prefix/.complete"
  built_prefixes+=("$prefix")
  echo "deps: $key built in $((SECONDS - started)) s"
}

built_prefixes=()

if (($#)); then
  # Only the named packages are built; the others are used where the cache has them.
  for name in "${semir_windows_packages[@]}"; do
    if [[ " $* " == *" $name "* ]]; then build_package "$name"; else build_package "$name" cached-only; fi
  done
else
  for name in "${semir_windows_packages[@]}"; do build_package "$name"; done
fi
# Rewritten only when it changes: configure.sh starts afresh when the list is newer than its build.
printf '%s\n' "${built_prefixes[@]}" > "$SEMIR_WINDOWS_PREFIX_LIST.new"
if cmp -s "$SEMIR_WINDOWS_PREFIX_LIST.new" "$SEMIR_WINDOWS_PREFIX_LIST"; then
  rm "$SEMIR_WINDOWS_PREFIX_LIST.new"
else
  mv "$SEMIR_WINDOWS_PREFIX_LIST.new" "$SEMIR_WINDOWS_PREFIX_LIST"
fi
# CI runs the Windows tests only on a complete set (a partial run leaves the marker away).
if ((${#built_prefixes[@]} == ${#semir_windows_packages[@]})); then
  touch "$SEMIR_WINDOWS_COMPLETE_MARK"
else
  rm -f "$SEMIR_WINDOWS_COMPLETE_MARK"
fi
