#!/usr/bin/env bash
# Builds the Windows package of 세미르 from nothing on Debian 12 (as root), and tests it under Wine:
#   1. installs the cross toolchain, Wine and NSIS and enables Debian's source packages (setup.sh);
#   2. cross-builds every dependency from its Debian source package into the cache (deps.sh);
#   3. cross-builds 세미르.exe, semir-cli.exe and the test programs into build-windows/ (the folder
#      SEMIR_WINDOWS_BUILD_DIR of scripts/project.sh);
#   4. runs the Windows tests under Wine (test.sh);
#   5. writes dist/세미르-VERSION-windows-x64.zip and dist/세미르-VERSION-setup.exe (package.sh);
#   6. installs the setup program under Wine into a fresh profile, runs what it installed and
#      uninstalls it (installer_test.sh).
# A second run reuses the cache and the build folder. Arguments go to CMake (configure.sh): the release
# (scripts/release.sh) names the update server and the publisher's key that way. With SEMIR_SIGN_CERT and
# SEMIR_SIGN_KEY set, the programs, the installer and its uninstaller are signed (sign.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
bash scripts/windows/setup.sh
bash scripts/windows/deps.sh
bash scripts/windows/configure.sh "$@"
cmake --build "$SEMIR_WINDOWS_BUILD_DIR" -j"$(nproc)"
bash scripts/windows/test.sh
bash scripts/windows/package.sh
bash scripts/windows/installer_test.sh
