#pragma once
// Authenticity of a downloaded program before anything runs it or puts it in place.
//
// The publisher signs each published executable with its Ed25519 key (a detached signature over the
// file's bytes, 64 bytes, e.g. `openssl pkeyutl -sign -rawin`); the program is built with the
// matching public key. Verification fails closed: no key, no signature, a malformed one or a file
// that does not match all raise CodeSignatureError carrying a Korean sentence for the user.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace semir {

class CodeSignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Length of a detached Ed25519 signature and of a public key written as hexadecimal text.
inline constexpr std::size_t ED25519_SIGNATURE_BYTES = 64;
inline constexpr std::size_t ED25519_PUBLIC_KEY_HEX_CHARS = 64;

// Returns when `signature` is the publisher's Ed25519 signature of the whole content of `file`,
// under the public key `public_key_hex` (64 hexadecimal digits); throws CodeSignatureError otherwise.
void verify_detached_signature(const std::filesystem::path& file, std::string_view signature,
                               std::string_view public_key_hex);

#ifdef _WIN32
// Returns when Windows trusts the Authenticode signature of `file` (WinVerifyTrust, no user
// interface, whole-chain revocation check); throws CodeSignatureError otherwise.
void verify_authenticode_signature(const std::filesystem::path& file);
#endif

}  // namespace semir
