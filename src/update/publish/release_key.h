#pragma once
// The publisher's Ed25519 key, on the maker's machine only: it signs each published program so that
// an installed 세미르 accepts the download (platform/network/code_signature.h checks it under the
// public key built into the program).
//
// The key is the file `openssl genpkey -algorithm ed25519 -out KEY.pem` writes: an unencrypted
// PKCS #8 "PRIVATE KEY" in PEM. It is kept outside the source tree; nothing here prints it.

#include <array>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace semir::update {

class ReleaseKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReleaseSigningKey {
public:
    // Reads the key file; throws ReleaseKeyError (naming the file, never its content) for a file that
    // cannot be read or holds anything but an unencrypted Ed25519 private key.
    [[nodiscard]] static ReleaseSigningKey read_pem_file(const std::filesystem::path& file);
    // The same from the file's text.
    [[nodiscard]] static ReleaseSigningKey from_pem(std::string_view pem, const std::filesystem::path& shown);

    ~ReleaseSigningKey();
    ReleaseSigningKey(const ReleaseSigningKey&) = delete;
    ReleaseSigningKey& operator=(const ReleaseSigningKey&) = delete;
    ReleaseSigningKey(ReleaseSigningKey&& other) noexcept;
    ReleaseSigningKey& operator=(ReleaseSigningKey&&) = delete;

    // The public half as 64 hexadecimal digits: the value of the build setting SEMIR_UPDATE_PUBLIC_KEY.
    [[nodiscard]] std::string public_key_hex() const;
    // The detached signature of `content` (64 bytes), as the update's check expects it.
    [[nodiscard]] std::string sign(std::string_view content) const;

private:
    static constexpr std::size_t kSecretKeyBytes = 64;  // libsodium's seed followed by the public key
    ReleaseSigningKey() = default;
    std::array<unsigned char, kSecretKeyBytes> secret_key_{};
};

}  // namespace semir::update
