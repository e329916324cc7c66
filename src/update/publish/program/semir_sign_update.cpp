// semir-sign-update: the maker's signing of a published program (scripts/release.sh runs it).
//   semir-sign-update public-key KEY.pem
//       prints the key's public half, the value of the build setting SEMIR_UPDATE_PUBLIC_KEY;
//   semir-sign-update release KEY.pem PROGRAM VERSION SERVER_URL MANIFEST.json [NOTICE]
//       writes PROGRAM.sig (the detached Ed25519 signature the update's check fetches beside the
//       download), checks it with that very check, and writes the manifest naming the Windows
//       program's address on the update server SERVER_URL, as the installed program fetches it.
// The key is never printed. Exit status 0 on success, 1 for a usage error, 2 for a failure.

#include "platform/documents/atomic_file.h"
#include "platform/network/code_signature.h"
#include "platform/text/path_text.h"
#include "update/publish/release_key.h"
#include "update/publish/release_manifest.h"
#include "update/update_download.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using semir::update::ReleaseSigningKey;

constexpr const char* kUsage =
    "사용법: semir-sign-update public-key 키.pem\n"
    "        semir-sign-update release 키.pem 프로그램 버전 업데이트_서버_주소 versions.json [안내문]\n";

std::string read_program(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error("프로그램 파일을 열 수 없습니다: " + semir::path_to_utf8(file));
    std::string content(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw std::runtime_error("프로그램 파일을 읽을 수 없습니다: " + semir::path_to_utf8(file));
    return content;
}

void write_atomically(const std::filesystem::path& file, const std::string& content) {
    semir::replace_file_atomically(
        file, [&](const std::filesystem::path& temporary) { semir::write_file_contents(temporary, content, file); });
}

int release(const std::vector<std::string>& args) {
    const ReleaseSigningKey key = ReleaseSigningKey::read_pem_file(semir::path_from_utf8(args[0]));
    const std::filesystem::path program = semir::path_from_utf8(args[1]);
    const std::filesystem::path signature_file = semir::path_from_utf8(args[1] + ".sig");
    const std::filesystem::path manifest_file = semir::path_from_utf8(args[4]);

    const std::string content = read_program(program);
    const std::string signature = key.sign(content);
    write_atomically(signature_file, signature);
    // The installed program's own check, under the public key it would be built with.
    semir::verify_detached_signature(program, signature, key.public_key_hex());

    const semir::update::ReleaseEntry entry{
        args[2], args.size() > 5 ? args[5] : std::string(),
        semir::update::published_program_url(args[3], semir::update::WINDOWS_UPDATE_FILES),
        semir::update::sha256_hex(content), semir::update::hex_text(signature)};
    write_atomically(manifest_file, semir::update::release_manifest_json(entry));
    std::printf("서명: %s\n목록: %s (버전 %s)\n", semir::path_to_utf8(signature_file).c_str(),
                semir::path_to_utf8(manifest_file).c_str(), entry.version.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    try {
        if (args.size() == 2 && args[0] == "public-key") {
            const ReleaseSigningKey key = ReleaseSigningKey::read_pem_file(semir::path_from_utf8(args[1]));
            std::printf("%s\n", key.public_key_hex().c_str());
            return 0;
        }
        if ((args.size() == 6 || args.size() == 7) && args[0] == "release") {
            return release(std::vector<std::string>(args.begin() + 1, args.end()));
        }
        std::fputs(kUsage, stderr);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
