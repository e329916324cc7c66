#pragma once
// A publisher's Ed25519 key pair made by libsodium for one test, signing like the maker's release step.

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <string>

namespace semir::test {

class PublisherKey {
public:
    PublisherKey() {
        if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
        crypto_sign_keypair(public_key_.data(), secret_key_.data());
    }

    [[nodiscard]] std::string public_hex() const {
        std::string hex(public_key_.size() * 2 + 1, '\0');
        sodium_bin2hex(hex.data(), hex.size(), public_key_.data(), public_key_.size());
        hex.pop_back();
        return hex;
    }

    // The detached signature (64 bytes) of `content`.
    [[nodiscard]] std::string sign(const std::string& content) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                             secret_key_.data());
        return signature;
    }

private:
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key_{};
};

}  // namespace semir::test
