#!/usr/bin/env bash
# Signs Windows programs in place with the publisher's code-signing certificate (Authenticode,
# SHA-256), so that Windows names the publisher instead of warning of an unknown one, and so that an
# installed 세미르 accepts the update (it refuses a download Windows does not trust).
#   bash scripts/windows/sign.sh FILE.exe...
# The certificate and key come from the environment, never from the command line:
#   SEMIR_SIGN_CERT           the certificate chain (PEM): the code-signing certificate first, then
#                             the intermediate authorities
#   SEMIR_SIGN_KEY            its private key (PEM file)
#   SEMIR_SIGN_KEY_PASSWORD   the key's password, when the key is encrypted (optional)
#   SEMIR_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server (optional): a time-stamped signature stays
#                             valid after the certificate has expired
# The password reaches osslsigncode through a file only this user can read, removed at the end: on
# the command line (-pass) every user of the machine would see it in `ps`. Nothing here prints the
# key, the password or the certificate.
# scripts/windows/package.sh calls it for the programs and, through makensis, for the installer and
# its uninstaller.
set -euo pipefail

if [[ -z ${SEMIR_SIGN_CERT:-} || -z ${SEMIR_SIGN_KEY:-} ]]; then
  echo "sign: SEMIR_SIGN_CERT and SEMIR_SIGN_KEY must both be set" >&2
  exit 1
fi
for file in "$SEMIR_SIGN_CERT" "$SEMIR_SIGN_KEY"; do
  [[ -r $file ]] || { echo "sign: cannot read $file" >&2; exit 1; }
done
(($# > 0)) || { echo "usage: sign.sh FILE.exe..." >&2; exit 1; }

work=$(umask 077 && mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(-certs "$SEMIR_SIGN_CERT" -key "$SEMIR_SIGN_KEY" -h sha256 -n "세미르")
if [[ -n ${SEMIR_SIGN_KEY_PASSWORD:-} ]]; then
  # printf is a shell builtin: the password is never an argument of a process.
  (umask 077 && printf '%s' "$SEMIR_SIGN_KEY_PASSWORD" > "$work/password")
  options+=(-readpass "$work/password")
fi
if [[ -n ${SEMIR_SIGN_TIMESTAMP_URL:-} ]]; then
  options+=(-ts "$SEMIR_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
  # osslsigncode writes a new file; the signed copy replaces the original only once it is complete.
  signed="$work/signed.exe"
  rm -f "$signed"
  if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" > "$work/output" 2>&1; then
    # Its messages name files and OpenSSL's errors, never the password.
    cat "$work/output" >&2
    echo "sign: could not sign $file" >&2
    exit 1
  fi
  cat "$signed" > "$file"
  echo "sign: signed $(basename "$file")"
done
