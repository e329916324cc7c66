# shellcheck shell=bash
# Sourced by the signing tests: a throw-away certificate authority and a code-signing certificate it
# issued, made with openssl for one test run.
#   make_code_signing_authority FOLDER NAME DIGEST [PASSWORD]
# writes into FOLDER
#   NAME-authority.pem, NAME-authority.der  the authority's certificate (what a machine is told to trust)
#   NAME-publisher.pem                      the code-signing certificate followed by the authority's: the
#                                           chain a signature carries, as SEMIR_SIGN_CERT expects it
#   NAME-publisher.key                      its key, encrypted with PASSWORD when one is given
# DIGEST signs both certificates (sha256 as authorities issue them today; sha1 for what Wine can check,
# see scripts/windows/signing_test.sh).
make_code_signing_authority() {
  local folder=$1 name=$2 digest=$3 password=${4:-}
  local base=$folder/$name
  cat > "$base-extensions.cnf" <<'EOF'
[req]
distinguished_name = name
[name]
[authority]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[code_signing]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF
  openssl req -x509 "-$digest" -newkey rsa:2048 -nodes -keyout "$base-authority.key" -out "$base-authority.pem" \
    -days 2 -subj "/CN=$name test authority" -config "$base-extensions.cnf" -extensions authority 2>/dev/null
  openssl x509 -in "$base-authority.pem" -outform DER -out "$base-authority.der"
  local key_options=(-nodes)
  [[ -n $password ]] && key_options=(-passout env:SEMIR_TEST_KEY_PASSWORD)
  SEMIR_TEST_KEY_PASSWORD=$password openssl req -new -newkey rsa:2048 "${key_options[@]}" \
    -keyout "$base-publisher.key" -out "$base-publisher.csr" -subj "/CN=$name test publisher" \
    -config "$base-extensions.cnf" 2>/dev/null
  openssl x509 -req "-$digest" -in "$base-publisher.csr" -CA "$base-authority.pem" -CAkey "$base-authority.key" \
    -CAcreateserial -out "$base-publisher.cert.pem" -days 2 -extfile "$base-extensions.cnf" \
    -extensions code_signing 2>/dev/null
  cat "$base-publisher.cert.pem" "$base-authority.pem" > "$base-publisher.pem"
}
