#include "update/publish/release_key.h"

#include "platform/text/path_text.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace semir::update {
namespace {

// The DER of an Ed25519 PKCS #8 PrivateKeyInfo (RFC 8410) is always these 16 bytes followed by the
// 32-byte seed: SEQUENCE { INTEGER 0, SEQUENCE { OID 1.3.101.112 }, OCTET STRING { OCTET STRING seed } }.
constexpr std::array<unsigned char, 16> kEd25519PrivateKeyPrefix{0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06,
                                                                 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
constexpr std::size_t kSeedBytes = crypto_sign_SEEDBYTES;
constexpr std::string_view kBegin = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kEnd = "-----END PRIVATE KEY-----";

[[noreturn]] void refuse(const std::filesystem::path& shown, std::string_view reason) {
    throw ReleaseKeyError("배포 서명 키를 쓸 수 없습니다: " + path_to_utf8(shown) + " (" + std::string(reason) + ")");
}

void init_sodium() {
    if (sodium_init() < 0) throw ReleaseKeyError("서명 기능을 초기화하지 못했습니다.");
}

}  // namespace

ReleaseSigningKey ReleaseSigningKey::read_pem_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) refuse(file, "파일을 열 수 없습니다");
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) refuse(file, "파일을 읽을 수 없습니다");
    ReleaseSigningKey key = from_pem(text, file);
    sodium_memzero(text.data(), text.size());
    return key;
}

ReleaseSigningKey ReleaseSigningKey::from_pem(std::string_view pem, const std::filesystem::path& shown) {
    init_sodium();
    if (pem.find("ENCRYPTED PRIVATE KEY") != std::string_view::npos) {
        refuse(shown, "암호로 잠긴 키입니다. 잠기지 않은 Ed25519 키가 필요합니다");
    }
    const std::size_t begin = pem.find(kBegin);
    const std::size_t end = pem.find(kEnd);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
        refuse(shown, "PEM 형식의 개인 키(PRIVATE KEY)가 아닙니다");
    }
    const std::string_view body = pem.substr(begin + kBegin.size(), end - begin - kBegin.size());

    std::vector<unsigned char> der(body.size());
    std::size_t der_size = 0;
    const char* body_end = nullptr;
    const bool decoded = sodium_base642bin(der.data(), der.size(), body.data(), body.size(), " \t\r\n", &der_size,
                                           &body_end, sodium_base64_VARIANT_ORIGINAL) == 0 &&
                         body_end == body.data() + body.size();
    const bool is_ed25519 = decoded && der_size == kEd25519PrivateKeyPrefix.size() + kSeedBytes &&
                            std::equal(kEd25519PrivateKeyPrefix.begin(), kEd25519PrivateKeyPrefix.end(), der.begin());
    if (!is_ed25519) {
        sodium_memzero(der.data(), der.size());
        refuse(shown, "Ed25519 개인 키가 아닙니다");
    }

    static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
    ReleaseSigningKey key;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
    crypto_sign_seed_keypair(public_key.data(), key.secret_key_.data(), der.data() + kEd25519PrivateKeyPrefix.size());
    sodium_memzero(der.data(), der.size());
    return key;
}

ReleaseSigningKey::~ReleaseSigningKey() { sodium_memzero(secret_key_.data(), secret_key_.size()); }

ReleaseSigningKey::ReleaseSigningKey(ReleaseSigningKey&& other) noexcept : secret_key_(other.secret_key_) {
    sodium_memzero(other.secret_key_.data(), other.secret_key_.size());
}

std::string ReleaseSigningKey::public_key_hex() const {
    // libsodium's secret key holds the public key in its second half.
    const unsigned char* public_key = secret_key_.data() + kSeedBytes;
    std::string hex(crypto_sign_PUBLICKEYBYTES * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), public_key, crypto_sign_PUBLICKEYBYTES);
    hex.pop_back();
    return hex;
}

std::string ReleaseSigningKey::sign(std::string_view content) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(), secret_key_.data());
    return signature;
}

}  // namespace semir::update
