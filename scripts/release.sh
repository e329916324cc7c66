#!/usr/bin/env bash
# Makes a release of 세미르:
#   bash scripts/release.sh VERSION [--skip-build] [--unsigned]
#   1. sets VERSION in CMakeLists.txt's project(), the one place every program, package and test reads
#      it from (commit the change with the release);
#   2. builds the Linux programs and runs every test (scripts/test.sh);
#   3. builds the Windows programs for the update server and the publisher's key, tests them under
#      Wine and packages them, signed (scripts/windows/build.sh);
#   4. writes into dist/ (SEMIR_DIST_DIR) the update files: downloads/세미르.exe, its Ed25519 signature
#      downloads/세미르.exe.sig and the manifest versions.json (semir-sign-update), and SHA256SUMS;
#   5. prints what to upload where.
# --skip-build leaves out steps 1 to 3 and publishes what the last build packaged (the program in
# SEMIR_WINDOWS_BUILD_DIR's stage, the packages in dist/); VERSION must then be the version the tree
# declares. --unsigned makes a trial release without the code-signing certificate: Windows warns
# before its installer, and installed programs refuse its update.
#
# The keys live outside the source tree (never in it) and are named by the environment:
#   SEMIR_UPDATE_SIGNING_KEY  the publisher's Ed25519 key (PEM, `openssl genpkey -algorithm ed25519`);
#                             its public half is built into the programs
#   SEMIR_UPDATE_BASE_URL     the update server as installed programs reach it (https://...)
#   SEMIR_SIGN_CERT, SEMIR_SIGN_KEY, SEMIR_SIGN_KEY_PASSWORD, SEMIR_SIGN_TIMESTAMP_URL
#                             the Authenticode certificate (scripts/windows/sign.sh)
#   SEMIR_RELEASE_NOTICE      optional: the line the update offer shows under "새 버전(...)이 있습니다"
set -euo pipefail
# Key files may be named relative to the caller's folder.
for variable in SEMIR_UPDATE_SIGNING_KEY SEMIR_SIGN_CERT SEMIR_SIGN_KEY; do
  if [[ -n ${!variable:-} ]]; then export "$variable=$(realpath -- "${!variable}")"; fi
done
cd "$(dirname "$0")/.."
source scripts/project.sh

usage() { echo "usage: scripts/release.sh VERSION [--skip-build] [--unsigned]" >&2; exit 1; }
fail() { echo "release: $*" >&2; exit 1; }
version=
build=true
signed=true
for argument in "$@"; do
  case $argument in
    --skip-build) build=false ;;
    --unsigned) signed=false ;;
    -*) usage ;;
    *) [[ -z $version ]] || usage; version=$argument ;;
  esac
done
[[ -n $version ]] || usage
# CMake's project(VERSION) takes up to four numbers; the releases use three.
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION must be three numbers, e.g. 0.6.0 (not \"$version\")"
key=${SEMIR_UPDATE_SIGNING_KEY:-}
[[ -n $key ]] || fail "SEMIR_UPDATE_SIGNING_KEY must name the publisher's Ed25519 key file"
[[ -r $key ]] || fail "cannot read the key file named by SEMIR_UPDATE_SIGNING_KEY"
server=${SEMIR_UPDATE_BASE_URL:-}
[[ $server =~ ^https://[^/]+ ]] || fail "SEMIR_UPDATE_BASE_URL must be the update server's https:// address"
server=${server%/}
if $build && $signed && [[ -z ${SEMIR_SIGN_CERT:-} || -z ${SEMIR_SIGN_KEY:-} ]]; then
  fail "SEMIR_SIGN_CERT and SEMIR_SIGN_KEY must name the code-signing certificate and key (or give --unsigned)"
fi
sign_tool=$SEMIR_BUILD_DIR/src/update/semir-sign-update

if $build; then
  if [[ $version != "$SEMIR_VERSION" ]]; then
    sed -i "s/^project(semir VERSION [0-9.]*/project(semir VERSION $version/" CMakeLists.txt
    source scripts/project.sh
    [[ $SEMIR_VERSION == "$version" ]] || fail "could not set the version in CMakeLists.txt"
    echo "release: version $version set in CMakeLists.txt"
  fi
  bash scripts/test.sh
  public_key=$("$sign_tool" public-key "$key")
  if ! $signed; then unset SEMIR_SIGN_CERT SEMIR_SIGN_KEY; fi
  bash scripts/windows/build.sh -DSEMIR_UPDATE_BASE_URL="$server" -DSEMIR_UPDATE_PUBLIC_KEY="$public_key"
else
  [[ $version == "$SEMIR_VERSION" ]] ||
    fail "--skip-build publishes what was built: VERSION must be $SEMIR_VERSION, the version CMakeLists.txt declares"
  [[ -x $sign_tool ]] || cmake --build "$SEMIR_BUILD_DIR" --target semir-sign-update
fi

# The program an installed 세미르 downloads: the packaged (stripped, Authenticode-signed) one.
program=$SEMIR_WINDOWS_BUILD_DIR/stage/세미르/세미르.exe
[[ -f $program ]] || fail "$program is not packaged (scripts/windows/package.sh)"
# A program built with another key would refuse every update signed with this one, and one built for
# another server would never see this release.
cache=$SEMIR_WINDOWS_BUILD_DIR/CMakeCache.txt
built_setting() { sed -n "s|^$1:STRING=||p" "$cache"; }
if [[ -f $cache ]]; then
  [[ $(built_setting SEMIR_UPDATE_PUBLIC_KEY) == "$("$sign_tool" public-key "$key")" ]] ||
    fail "the Windows build carries another update key than SEMIR_UPDATE_SIGNING_KEY's (build without --skip-build)"
  [[ $(built_setting SEMIR_UPDATE_BASE_URL) == "$server" ]] ||
    fail "the Windows build asks another update server than $server (build without --skip-build)"
fi

dist=$SEMIR_DIST_DIR
mkdir -p "$dist/downloads"
download=$dist/downloads/세미르.exe
cp "$program" "$download"
"$sign_tool" release "$key" "$download" "$version" "$server" "$dist/versions.json" "${SEMIR_RELEASE_NOTICE:-}" > /dev/null

packages=()
for package in "세미르-$version-setup.exe" "세미르-$version-windows-x64.zip"; do
  if [[ -f $dist/$package ]]; then packages+=("$package"); else echo "release: warning: $dist/$package is missing" >&2; fi
done
(cd "$dist" && sha256sum "${packages[@]}" downloads/세미르.exe downloads/세미르.exe.sig versions.json > SHA256SUMS.new &&
  mv SHA256SUMS.new SHA256SUMS)

cat <<EOF
release: 세미르 $version is ready in $dist
Upload to the update server, the programs first and the manifest last (it announces the release):
  $download      ->  $server/downloads/세미르.exe
  $download.sig  ->  $server/downloads/세미르.exe.sig
  $dist/versions.json  ->  $server/versions.json
Publish on the download page:
EOF
for package in "${packages[@]}" SHA256SUMS; do echo "  $dist/$package"; done
echo "Check by hand: cd $dist && sha256sum -c SHA256SUMS; osslsigncode verify -in 세미르-$version-setup.exe"
