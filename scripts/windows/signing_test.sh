#!/usr/bin/env bash
# The signed Windows package and the update's Authenticode step, under Wine (run by test.sh), with
# throw-away certificate authorities made by openssl:
#   - package.sh signs every shipped program, the setup program and the uninstaller the setup program
#     writes, each accepted by `osslsigncode verify` under the test authority; a changed byte is not;
#   - the update's Authenticode step (verify_authenticode_signature, through authenticode_check.exe)
#     refuses an unsigned and a changed program, and accepts a signed one once the Wine profile trusts
#     the test authority.
# Wine 8 checks the publisher's authority only for certificates signed with SHA-1: for any other
# (SHA-256, what authorities issue today) its WinVerifyTrust accepts a well-formed signature whoever
# issued it. SoftpubAuthenticode (dlls/wintrust/softpub.c) first reads the signer certificate's
# CERT_SIGNATURE_HASH_PROP_ID into a 20-byte buffer; crypt32 computes that property with the
# certificate's own signature hash, 32 bytes for SHA-256, so the read fails, the step returns S_FALSE
# without recording an error, WINTRUST_ExecuteSteps takes the recorded 0 as success, and
# CertVerifyCertificateChainPolicy is never called. The test records that (a change of Wine shows up
# here) and shows the trust decision with an authority that signs with SHA-1. Windows itself checks
# the whole chain for both.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/environment.sh
source tests/scripts/test_code_signing_authority.sh
build=$SEMIR_WINDOWS_BUILD_DIR
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
# The stage signed by the test authority must not be mistaken for a release (scripts/release.sh
# --skip-build publishes the stage): it is removed with the rest.
trap 'semir_wine_server_stop; rm -rf "$work" "$build/stage"' EXIT
semir_wine_server_start
check_name=signing_test
source scripts/windows/test_checks.sh
fails() { ! "$@"; }
verifies() { osslsigncode verify -CAfile "$work/current-authority.pem" -in "$1" > /dev/null 2>&1; }

password='throw-away pass phrase 9'
make_code_signing_authority "$work" current sha256 "$password"
make_code_signing_authority "$work" sha1 sha1

# The package, signed.
SEMIR_DIST_DIR=$work/dist SEMIR_SIGN_CERT=$work/current-publisher.pem SEMIR_SIGN_KEY=$work/current-publisher.key \
  SEMIR_SIGN_KEY_PASSWORD=$password bash scripts/windows/package.sh > "$work/package.out" 2>&1 ||
  { cat "$work/package.out" >&2; exit 1; }
check "the package step names no password" fails grep -qF "$password" "$work/package.out"
mkdir "$work/unpacked"
unzip -q "$work/dist/세미르-$SEMIR_VERSION-windows-x64.zip" -d "$work/unpacked"
mapfile -t programs < <(find "$work/unpacked" -name '*.exe')
check "the portable package holds semir-cli.exe" test -f "$work/unpacked/세미르/semir-cli.exe"
for program in "${programs[@]}"; do
  check "$(basename "$program") in the portable package is signed by the test publisher" verifies "$program"
done
cp "$work/unpacked/세미르/semir-cli.exe" "$work/changed.exe"
printf '\x01' | dd of="$work/changed.exe" bs=1 seek=1024 conv=notrunc status=none
check "a program changed after signing fails the check" fails verifies "$work/changed.exe"
setup=$work/dist/세미르-$SEMIR_VERSION-setup.exe
if [[ -f $setup ]]; then
  check "the setup program is signed by the test publisher" verifies "$setup"
  wine "$setup" /S
  uninstaller=$(find "$WINEPREFIX" -path '*/Programs/세미르/uninstall.exe' | head -1)
  check "the uninstaller it writes is signed by the test publisher" verifies "${uninstaller:-missing}"
  wine "${uninstaller:-missing}" /S || true
fi

# The update's Authenticode step on a downloaded program: unsigned, signed by each authority, changed.
program=$build/tests/update/new_version_program.exe
cp "$program" "$work/unsigned.exe"
for authority in current sha1; do
  cp "$program" "$work/$authority.exe"
  SEMIR_SIGN_CERT=$work/$authority-publisher.pem SEMIR_SIGN_KEY=$work/$authority-publisher.key \
    SEMIR_SIGN_KEY_PASSWORD=$([[ $authority == current ]] && echo "$password") \
    bash scripts/windows/sign.sh "$work/$authority.exe" > /dev/null
done
cp "$work/current.exe" "$work/changed.exe"
printf '\x01' | dd of="$work/changed.exe" bs=1 seek=1024 conv=notrunc status=none
outcomes() { (cd "$work" && wine "$build/tests/update/authenticode_check.exe" unsigned.exe changed.exe current.exe sha1.exe) | tr -d '\r'; }
unsigned='unsigned.exe|내려받은 파일에 서명이 없습니다.'
changed='changed.exe|내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다.'
before=$(outcomes)
echo "$before" | sed 's/^/signing_test: before the authorities are trusted: /'
check "an unsigned download is refused" grep -qxF "$unsigned" <<<"$before"
check "a download changed after signing is refused" grep -qxF "$changed" <<<"$before"
check "a download signed by an authority the profile does not trust is refused (SHA-1 authority)" \
  grep -qxF 'sha1.exe|내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다.' <<<"$before"
check "Wine 8 accepts a SHA-256 authority's signature without trusting it (see above)" \
  grep -qxF 'current.exe|accepted' <<<"$before"
for authority in current sha1; do
  check "the profile trusts the $authority test authority" wine "$build/tests/update/authenticode_check.exe" trust "$work/$authority-authority.der"
done
after=$(outcomes)
echo "$after" | sed 's/^/signing_test: once the authorities are trusted: /'
check "a download signed by a trusted authority is accepted (SHA-1 authority)" grep -qxF 'sha1.exe|accepted' <<<"$after"
check "a download signed by a trusted authority is accepted (SHA-256 authority)" grep -qxF 'current.exe|accepted' <<<"$after"
check "an unsigned download is still refused" grep -qxF "$unsigned" <<<"$after"
check "a changed download is still refused" grep -qxF "$changed" <<<"$after"

((failures == 0)) || { echo "signing_test: $failures check(s) failed" >&2; exit 1; }
echo "signing_test: the signed package and the update's Authenticode step behave"
