// The update's Authenticode step (verify_authenticode_signature, what the download runs before the
// publisher's own signature) on given files, for scripts/windows/signing_test.sh under Wine:
//   authenticode_check trust AUTHORITY.der   adds a test authority to the user's trusted roots
//   authenticode_check FILE...               prints "FILE|accepted" or "FILE|<the check's message>"
// Exit status 0 unless a file could not be checked at all or the authority could not be added.

#include "platform/network/code_signature.h"
#include "platform/text/path_text.h"

#include <wincrypt.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int trust(const wchar_t* authority_file) {
    std::ifstream in(std::filesystem::path(authority_file), std::ios::binary);
    const std::string der(std::istreambuf_iterator<char>(in), {});
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (der.empty() || root == nullptr) return 1;
    const BOOL added =
        CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                         static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(root, 0);
    return added ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"trust") return trust(argv[2]);
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path file(argv[i]);
        std::string outcome = "accepted";
        try {
            semir::verify_authenticode_signature(file);
        } catch (const semir::CodeSignatureError& refused) {
            outcome = refused.what();
        }
        std::printf("%s|%s\n", semir::path_to_utf8(file.filename()).c_str(), outcome.c_str());
    }
    return 0;
}
