#!/usr/bin/env bash
# Installs every Debian package that building, running and testing 세미르 needs.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # the layout check and the static checks (scripts/check-format.sh, scripts/clang-tidy.sh)
  clang-format clang-tidy
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 hyperfine time
  # exact decimal
  libboost-dev
  # PDF text (MuPDF ships static archives; these are its link dependencies)
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libjpeg-dev
  libfreetype-dev libharfbuzz-dev
  # XML/HTML, HTTP, JSON
  libxml2-dev libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev
  # the headless command's allocator (transparent huge pages for its large inputs)
  libjemalloc-dev
  # workbooks and documents
  libxlsxwriter-dev libzip-dev
  # update signature
  libsodium-dev
  # desktop
  qt6-base-dev fonts-noto-cjk fonts-noto-color-emoji xvfb xauth
  # Qt's own texts (message-box buttons, file dialogs, entry menus) in Korean
  qt6-translations-l10n
  # the real office client the tests open our files with, and the Python peers of the benchmarks
  libreoffice-calc libreoffice-writer python3-openpyxl python3-xlrd
  # driving LibreOffice Calc from the spreadsheet comparison (bench/calc_peer.py)
  python3-uno
  # loopback test servers; the throw-away keys and authorities of the release and signing tests
  openssl
  # signing the Windows programs and installer (scripts/windows/sign.sh), tested on small programs
  # cross-built here (tests/scripts/code_signing_test.sh)
  osslsigncode nsis gcc-mingw-w64-x86-64-posix
  # rebuilding the contract PDF fixtures (tests/fixtures/contract_pdf/make_fixtures.sh)
  mupdf-tools qpdf
  # rendering the desktop's icons from their drawings (scripts/icons.sh)
  librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
