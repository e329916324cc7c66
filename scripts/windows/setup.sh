#!/usr/bin/env bash
# Installs what cross-building and testing the Windows package needs, and lets apt fetch Debian's
# source packages (a deb-src entry beside each deb entry of the Debian archive). Safe to run again.
set -euo pipefail
source "$(dirname "$0")/environment.sh"

bash "$SEMIR_WINDOWS_SCRIPTS/../setup.sh"  # the Linux build: host Qt tools, Python, LibreOffice, ...

packages=(
  # the cross toolchain (POSIX threads, for std::thread) and its resource compiler
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  # fetching and unpacking source packages, and the dependencies' own build tools
  dpkg-dev autoconf automake libtool ccache
  # running and packaging: Wine, NSIS, zip; Qt's Korean translation (data, the same on every platform)
  wine wine64 nsis zip unzip qt6-translations-l10n xvfb xauth x11-apps x11-utils imagemagick
  # Authenticode signatures of the programs and the installer (sign.sh)
  osslsigncode
)

sources=/etc/apt/sources.list.d/semir-debian-src.sources
need_update=false
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  # The same archive, suites and components as the system's own deb822 entries, for sources.
  awk '/^Types:/ {print "Types: deb-src"; next} {print}' /etc/apt/sources.list.d/debian.sources > "$sources"
  need_update=true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if $need_update || ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
fi
if ((${#missing[@]})); then
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
