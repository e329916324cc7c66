/*
 * Checks a file against an Ed25519 signature supplied separately and, on Windows, against its
 * Authenticode signature. Both checks report failure by throwing CodeSignatureError and return
 * nothing, so getting control back is the only sign of success. The Ed25519 path starts libsodium,
 * decodes the key and checks the signature's length before it reads the file, so a bad key or
 * signature length is reported without touching the disk.
 */
#include "platform/network/code_signature.h"

#include "platform/text/path_text.h"

#include <sodium.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <softpub.h>
#include <windows.h>
#include <wintrust.h>
#endif

namespace semir {
namespace {

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;

PublicKey decode_public_key(std::string_view hex) {
    if (hex.empty()) {
        throw CodeSignatureError(
            "이 프로그램에는 업데이트 서명을 확인할 공개 키가 없어 내려받은 파일을 확인할 수 "
            "없습니다.");
    }
    PublicKey key{};
    std::size_t decoded = 0;
    const char* end = nullptr;
    // sodium_hex2bin stops at the first character that is not a hex digit and can still return 0,
    // so the decoded count and the end pointer are checked too. For example, 62 digits followed by
    // "zz" decode to 31 bytes without an error, and 31 is not the 32 a key needs.
    if (hex.size() != ED25519_PUBLIC_KEY_HEX_CHARS ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &decoded, &end) != 0 ||
        decoded != key.size() || end != hex.data() + hex.size()) {
        throw CodeSignatureError("업데이트 서명을 확인할 공개 키가 올바르지 않습니다.");
    }
    return key;
}

std::string read_whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) throw CodeSignatureError("서명을 확인할 파일을 열 수 없습니다: " + path_to_utf8(file));
    std::string content(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw CodeSignatureError("서명을 확인할 파일을 읽을 수 없습니다: " + path_to_utf8(file));
    return content;
}

}  // namespace

void verify_detached_signature(const std::filesystem::path& file, std::string_view signature,
                               std::string_view public_key_hex) {
    // A repeated call returns 1, not 0, so only a negative result is a failure.
    if (sodium_init() < 0) throw CodeSignatureError("서명 확인 기능을 초기화하지 못했습니다.");
    const PublicKey key = decode_public_key(public_key_hex);
    if (signature.empty()) throw CodeSignatureError("내려받은 파일에 서명이 없습니다.");
    // crypto_sign_verify_detached takes no signature length and reads crypto_sign_BYTES from the
    // pointer, so a shorter text has to be stopped here.
    if (signature.size() != crypto_sign_BYTES) {
        throw CodeSignatureError("내려받은 파일의 서명 형식이 올바르지 않습니다.");
    }
    const std::string content = read_whole_file(file);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                    reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                    key.data()) != 0) {
        throw CodeSignatureError("내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다.");
    }
}

#ifdef _WIN32
void verify_authenticode_signature(const std::filesystem::path& file) {
    WINTRUST_FILE_INFO file_info{};
    file_info.cbStruct = sizeof file_info;
    file_info.pcwszFilePath = file.c_str();
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file_info;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The first call leaves state behind in `data`, which this second one releases. It runs before
    // `status` is examined because the throws below would skip it.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (status == TRUST_E_NOSIGNATURE) throw CodeSignatureError("내려받은 파일에 서명이 없습니다.");
    if (status != ERROR_SUCCESS) {
        throw CodeSignatureError("내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다.");
    }
}
#endif

}  // namespace semir
