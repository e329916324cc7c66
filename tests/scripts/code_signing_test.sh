#!/usr/bin/env bash
# The signing step of the Windows package (scripts/windows/sign.sh and the installer's signing hooks)
# on small programs cross-built here, with a throw-away certificate authority and code-signing
# certificate made by openssl: it runs without the Windows dependency cache.
#   code_signing_test.sh SOURCE_DIR
# Checks that
#   - every signed program and the setup program carry a signature osslsigncode accepts under the
#     test authority, and none under another authority;
#   - a byte changed after signing breaks the signature;
#   - the key's password is never an argument of a process (a stand-in osslsigncode on the PATH
#     records every argument) and appears in no output;
#   - a wrong password or a dead time-stamp server fails the step and leaves the file as it was;
#   - with Wine on the machine: the uninstaller the installed setup program writes is signed too.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
sign=$source_dir/scripts/windows/sign.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check() {  # DESCRIPTION COMMAND...
  local description=$1
  shift
  if "$@"; then echo "ok: $description"; else echo "FAILED: $description" >&2; failures=$((failures + 1)); fi
}
fails() { ! "$@"; }
verifies() {  # FILE CA
  osslsigncode verify -CAfile "$2" -in "$1" > verify.out 2>&1
}

# A tiny Windows program: a real PE file as the linker writes it.
printf 'int main(void) { return 0; }\n' > tiny.c
x86_64-w64-mingw32-gcc-posix -O2 -o tiny.exe tiny.c

# The authority, and a code-signing certificate it issued with an encrypted key; a second authority.
source "$source_dir/tests/scripts/test_code_signing_authority.sh"
password='throw-away pass phrase 7'
make_code_signing_authority "$work" test sha256 "$password"
make_code_signing_authority "$work" other sha256
mv test-publisher.pem publisher.pem
mv test-publisher.key publisher.key
openssl pkey -in publisher.key -passin "pass:$password" -out publisher-plain.key
check "the test key is encrypted" grep -q 'BEGIN ENCRYPTED PRIVATE KEY' publisher.key

# osslsigncode as the signing step sees it: records its arguments, then runs the real one.
mkdir bin
real_osslsigncode=$(command -v osslsigncode)
cat > bin/osslsigncode <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >> "$work/arguments.txt"
exec "$real_osslsigncode" "\$@"
EOF
chmod +x bin/osslsigncode

signing() {  # KEY PASSWORD COMMAND...: runs COMMAND with the signing variables, the stand-in first on the PATH
  local key=$work/$1 pass=$2
  shift 2
  PATH=$work/bin:$PATH SEMIR_SIGN_CERT=$work/publisher.pem SEMIR_SIGN_KEY=$key SEMIR_SIGN_KEY_PASSWORD=$pass "$@"
}

# Two programs signed in one call with the encrypted key, as package.sh signs the stage.
cp tiny.exe first.exe
cp tiny.exe "두 번째.exe"
signing publisher.key "$password" bash "$sign" first.exe "두 번째.exe" > sign.out 2>&1
for program in first.exe "두 번째.exe"; do
  check "$program verifies under the test authority" verifies "$program" test-authority.pem
  check "$program names its publisher" grep -q 'Subject: /CN=test test publisher' verify.out
  check "$program is signed with SHA-256" grep -q 'Message digest algorithm *: SHA256' verify.out
  check "$program does not verify under another authority" fails verifies "$program" other-authority.pem
done
check "the unsigned program does not verify" fails verifies tiny.exe test-authority.pem
check "the password was no process's argument" fails grep -qF "$password" arguments.txt
check "the password was given to osslsigncode through a file" grep -qx -- '-readpass' arguments.txt
check "the signing output names neither the password nor the key" \
  fails grep -qF -e "$password" -e "$(sed -n 2p publisher.key)" sign.out

# A byte changed after signing, in the code and in the signature itself.
python3 - <<'EOF'
data = bytearray(open("first.exe", "rb").read())
for name, offset in (("changed-code.exe", 0x600), ("changed-signature.exe", len(data) - 300)):
    copy = bytearray(data)
    copy[offset] ^= 0x01
    open(name, "wb").write(copy)
EOF
check "a program changed in its code after signing fails" fails verifies changed-code.exe test-authority.pem
check "a program changed in its signature fails" fails verifies changed-signature.exe test-authority.pem

# An unencrypted key needs no password.
cp tiny.exe plain.exe
check "an unencrypted key signs" signing publisher-plain.key "" bash "$sign" plain.exe
check "the program signed with it verifies" verifies plain.exe test-authority.pem

# Failures leave the program as it was and say so.
cp tiny.exe wrong.exe
check "a wrong password fails the step" fails signing publisher.key "not the password" bash "$sign" wrong.exe
check "a wrong password leaves the program unchanged" cmp -s tiny.exe wrong.exe
cp tiny.exe stamped.exe
check "a time-stamp server that does not answer fails the step" \
  fails env SEMIR_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ PATH="$work/bin:$PATH" SEMIR_SIGN_CERT="$work/publisher.pem" \
  SEMIR_SIGN_KEY="$work/publisher.key" SEMIR_SIGN_KEY_PASSWORD="$password" bash "$sign" stamped.exe
check "... and leaves the program unchanged" cmp -s tiny.exe stamped.exe
check "without a certificate the step refuses to run" fails env -u SEMIR_SIGN_CERT SEMIR_SIGN_KEY=publisher.key bash "$sign" tiny.exe

# The real installer script with its signing hooks, over a stage of tiny programs.
mkdir stage
cp tiny.exe "stage/세미르.exe"
cp tiny.exe stage/semir-cli.exe
check "makensis builds the signed installer" signing publisher.key "$password" \
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION=0.0.1 -DSTAGE="$work/stage" -DOUTFILE="$work/세미르-setup.exe" \
  -DSIGN_SCRIPT="$sign" "$source_dir/scripts/windows/installer.nsi"
check "the setup program verifies under the test authority" verifies "세미르-setup.exe" test-authority.pem
if command -v wine > /dev/null; then
  # The uninstaller exists only once the installer has written it: install into a fresh profile.
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  wine "세미르-setup.exe" /S > /dev/null 2>&1 || true
  wineserver -w || true
  uninstaller=$(find "$WINEPREFIX" -path '*/Programs/세미르/uninstall.exe' | head -1)
  check "the installed uninstaller verifies under the test authority" verifies "${uninstaller:-missing}" test-authority.pem
else
  echo "skipped: the installed uninstaller's signature (no wine here; scripts/windows/installer_test.sh checks it)"
fi

((failures == 0)) || { echo "code_signing_test: $failures check(s) failed" >&2; exit 1; }
echo "code_signing_test: passed"
