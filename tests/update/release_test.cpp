// The maker's side of the update: the publisher's key as openssl writes it, and the release command's
// update files (scripts/release.sh --skip-build with throw-away keys) checked by the program's own
// update code: the manifest's offer, the download's address and the Ed25519 signature check.

#include "platform/build_settings.h"
#include "platform/network/code_signature.h"
#include "update/publish/release_key.h"
#include "update/update_download.h"
#include "update/update_manifest.h"

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using semir::test::ProcessResult;
using semir::test::run_process;
using semir::update::ReleaseKeyError;
using semir::update::ReleaseSigningKey;

// openssl serves as a second implementation: the program's key reading and signing are compared
// with its output, not with stored values.
constexpr const char* kOpenssl = "/usr/bin/openssl";
constexpr const char* kServer = "https://updates.example.test/semir";

// Binary mode keeps signatures and DER bytes as they are. A file that cannot be opened gives an
// empty string, not an exception.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ASSERT_EQ returns from this helper alone: the failure is recorded with openssl's error output,
// and the caller carries on.
void run_openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{kOpenssl};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult run = run_process(argv);
    ASSERT_EQ(run.exit_code, 0) << run.err;
}

// A throw-away key as the publisher makes it: `openssl genpkey -algorithm ed25519`.
fs::path make_key(const semir::test::TempDir& dir, const std::string& name) {
    fs::path key = dir / name;
    run_openssl({"genpkey", "-algorithm", "ed25519", "-out", key.string()});
    return key;
}

// The key's public half as openssl computes it: the last 32 bytes of its DER SubjectPublicKeyInfo.
std::string openssl_public_key_hex(const semir::test::TempDir& dir, const fs::path& key) {
    // The output is named after the key file, publisher.pem giving publisher.pem.pub.der, so
    // several keys can share one folder.
    const fs::path der = dir / (key.filename().string() + ".pub.der");
    run_openssl({"pkey", "-in", key.string(), "-pubout", "-outform", "DER", "-out", der.string()});
    const std::string bytes = read_file(der);
    std::string hex;
    // An Ed25519 SubjectPublicKeyInfo is 44 bytes, a 12-byte header and the 32-byte key, so the
    // copy starts at offset 12. With fewer than 32 bytes the subtraction wraps round and substr
    // throws. The unsigned type keeps the digit index below within 0 to 15 for bytes from 0x80 up.
    for (const unsigned char byte : bytes.substr(bytes.size() - 32)) {
        constexpr const char* kDigits = "0123456789abcdef";
        // The high half comes first: 0xa7 gives digit 10, "a", then digit 7, making "a7". The 32
        // bytes become 64 lower-case characters.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

// Compares two routes from one key file, the program's own and openssl's, first for the public key
// and then for the signature. Control bytes and Korean in the content show that it is signed as
// raw bytes.
TEST(ReleaseKey, SignsAsOpensslDoesWithTheKeyOpensslWrote) {
    const semir::test::TempDir dir("semir-release-key");
    const fs::path key_file = make_key(dir, "publisher.pem");
    const std::string content = "MZ the published program \x01\x02\x03 세미르";
    const fs::path program = dir.write_file("program.exe", content);

    const ReleaseSigningKey key = ReleaseSigningKey::read_pem_file(key_file);
    EXPECT_EQ(key.public_key_hex(), openssl_public_key_hex(dir, key_file));
    // Ed25519 signatures are deterministic: the same key signs the same bytes to the same 64 bytes.
    const fs::path openssl_signature = dir / "program.exe.openssl-sig";
    // Ed25519 signs the message itself, not a digest made beforehand; -rawin hands openssl the
    // file's bytes as that message.
    run_openssl({"pkeyutl", "-sign", "-rawin", "-inkey", key_file.string(), "-in", program.string(), "-out",
                 openssl_signature.string()});
    const std::string signature = key.sign(content);
    EXPECT_EQ(signature, read_file(openssl_signature));
    // Closes the circle: the check that the program runs on a download accepts what the signing
    // side produced, with the public key in the hex form both use.
    EXPECT_NO_THROW(semir::verify_detached_signature(program, signature, key.public_key_hex()));
}

// Every case but the missing file is written out and read back through read_pem_file. The wrong
// kinds of key come from openssl itself, so they are well-formed files refused for what they hold.
TEST(ReleaseKey, RefusesAnythingButAnUnencryptedEd25519PrivateKey) {
    const semir::test::TempDir dir("semir-release-key-bad");
    const fs::path ed25519 = make_key(dir, "ed25519.pem");
    const std::string good = read_file(ed25519);
    run_openssl({"genpkey", "-algorithm", "x25519", "-out", (dir / "x25519.pem").string()});
    run_openssl({"genpkey", "-algorithm", "ed25519", "-aes-256-cbc", "-pass", "pass:throw-away", "-out",
                 (dir / "encrypted.pem").string()});
    run_openssl({"pkey", "-in", ed25519.string(), "-pubout", "-out", (dir / "public.pem").string()});
    std::string damaged = good;
    // The first line break ends the BEGIN line, so this hits the fifth character of the base64
    // text. '*' is not in the base64 alphabet, while the PEM frame around it stays whole.
    damaged[damaged.find('\n') + 5] = '*';

    // For the "cut short" case, 40 characters are the 28 of the BEGIN line with its line break and
    // 12 of base64. That decodes to 9 bytes, far less than a key, between proper BEGIN and END
    // lines.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"not PEM", "this is not a key\n"},
        // Another curve's key has the same length; only the algorithm's identifier tells them apart.
        {"X25519 key", read_file(dir / "x25519.pem")},
        {"encrypted key", read_file(dir / "encrypted.pem")},
        {"public key", read_file(dir / "public.pem")},
        {"damaged base64", damaged},
        {"cut short", good.substr(0, 40) + "\n-----END PRIVATE KEY-----\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.write_file(std::string(c.name) + ".key", c.content);
        // A try block instead of EXPECT_THROW, because the message is examined too. An exception
        // of another type is not caught here and fails the test.
        try {
            (void)ReleaseSigningKey::read_pem_file(file);
            // Reached only if the read did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ReleaseKeyError& error) {
            // The message has to carry both the general refusal and the name of the file, so that
            // the publisher can tell which key was meant.
            const std::string message = error.what();
            EXPECT_NE(message.find("배포 서명 키를 쓸 수 없습니다"), std::string::npos) << message;
            EXPECT_NE(message.find(file.filename().string()), std::string::npos) << message;
        }
    }
    EXPECT_THROW((void)ReleaseSigningKey::read_pem_file(dir / "missing.pem"), ReleaseKeyError);
}

// The release command's manifest step over a packaged program, as the test lays it out.
struct ReleaseLayout {
    // The name goes into the folder names and into the file contents, so several layouts can share
    // one temporary folder and no two programs have the same bytes. Both folders must exist before
    // the streams below open files in them.
    explicit ReleaseLayout(const semir::test::TempDir& dir, const std::string& name)
        : windows_build(dir / (name + "-build-windows")), dist(dir / (name + "-dist")) {
        fs::create_directories(windows_build / "stage" / "세미르");
        fs::create_directories(dist);
        // The explicit length of 4 keeps the zero byte, at which a plain C string would end. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // release command reads it.
        std::ofstream(program(), std::ios::binary)
            << std::string("MZ\x90\x00", 4) << " stand-in for the packaged program " << name;
        std::ofstream(dist / ("세미르-" + version + "-setup.exe"), std::ios::binary) << "setup " << name;
        std::ofstream(dist / ("세미르-" + version + "-windows-x64.zip"), std::ios::binary) << "zip " << name;
    }
    // The settings the Windows build was configured with, as CMake keeps them.
    void configure(const std::string& public_key_hex, const std::string& server) const {
        // Writes the cache entries in CMake's NAME:TYPE=value form. A layout that does not call
        // this has no cache file, and the release of "theirs" below succeeds that way, so the
        // comparison with the built settings needs a configured layout.
        std::ofstream(windows_build / "CMakeCache.txt")
            << "SEMIR_UPDATE_BASE_URL:STRING=" << server << "\nSEMIR_UPDATE_PUBLIC_KEY:STRING=" << public_key_hex
            << "\n";
    }
    [[nodiscard]] fs::path program() const { return windows_build / "stage" / "세미르" / "세미르.exe"; }
    // Not created by the constructor: the release command puts it there, and the test compares it
    // with program().
    [[nodiscard]] fs::path download() const { return dist / "downloads" / "세미르.exe"; }

    // Runs the real script and returns its result unchecked, since some tests expect success and
    // others a refusal. The server is passed separately from the one given to configure(), so the
    // two can be made to differ. Extra arguments follow the version.
    ProcessResult release(const fs::path& key, const std::vector<std::string>& arguments = {"--skip-build"},
                          const std::string& server = kServer) const {
        std::vector<std::string> argv{"/bin/bash", std::string(semir::test_paths::source_dir) + "/scripts/release.sh",
                                      version};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        semir::test::ProcessOptions options;
        // The Windows build and the output folder are the layout's own, so what is published lands
        // in the temporary folder, while SEMIR_BUILD_DIR names the real build tree.
        options.environment = {"SEMIR_UPDATE_SIGNING_KEY=" + key.string(),
                               "SEMIR_UPDATE_BASE_URL=" + server,
                               "SEMIR_BUILD_DIR=" + std::string(semir::test_paths::binary_dir),
                               "SEMIR_WINDOWS_BUILD_DIR=" + windows_build.string(),
                               "SEMIR_DIST_DIR=" + dist.string(),
                               "SEMIR_RELEASE_NOTICE=표 서식 개선"};
        return run_process(argv, options);
    }

    // Starts as the version this test was built with. Changing it after construction affects the
    // argument of release(), but not the setup and zip files, which already carry the first
    // version in their names.
    std::string version = semir::build_settings::version;
    fs::path windows_build;
    fs::path dist;
};

// Follows one release from the signing key to the installed program's view of it, then shows that
// the same check turns down altered bytes and a release signed with a different key.
TEST(ReleaseCommand, PublishesUpdateFilesTheProgramAcceptsAndRefusesAnotherKeys) {
    const semir::test::TempDir dir("semir-release");
    const fs::path publisher = make_key(dir, "publisher.pem");
    const fs::path stranger = make_key(dir, "stranger.pem");
    // The public key the installed programs are built with, as openssl computes it.
    const std::string built_in_key = openssl_public_key_hex(dir, publisher);

    const ReleaseLayout ours(dir, "ours");
    ours.configure(built_in_key, kServer);
    const ProcessResult run = ours.release(publisher);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string(kServer) + "/versions.json"), std::string::npos) << run.out;
    // The key is named by its file and never printed.
    const std::string key_text = read_file(publisher);
    // The base64 of an Ed25519 private key is 64 characters on one line, so these 40 contain no
    // line break and would be found if the key file were echoed.
    const std::string key_body = key_text.substr(key_text.find('\n') + 1, 40);
    EXPECT_EQ((run.out + run.err).find(key_body), std::string::npos);

    // The manifest offers the release to any other running version, with its notice.
    const std::string manifest = read_file(ours.dist / "versions.json");
    const auto offer = semir::update::read_update_offer(manifest, "0.0.1");
    ASSERT_TRUE(offer.has_value()) << manifest;
    EXPECT_EQ(offer->latest_version, ours.version);
    EXPECT_NE(offer->text.find("표 서식 개선"), std::string::npos);
    // A program that already runs this version gets no offer, or it would be asked to update to
    // itself.
    EXPECT_FALSE(semir::update::read_update_offer(manifest, ours.version).has_value());

    // The download is the packaged program, where and as the Windows program fetches it, signed by
    // the publisher's key; the manifest's checksum and signature are the download's.
    const nlohmann::json entry = nlohmann::json::parse(manifest).at("semir");
    // The first check ties the manifest to the address the program works out itself; the second,
    // with the text written out, would notice if both changed together. The name is
    // percent-encoded UTF-8: 세 is the bytes EC 84 B8 and becomes %EC%84%B8.
    EXPECT_EQ(entry.at("download"), semir::update::published_program_url(kServer, semir::update::WINDOWS_UPDATE_FILES));
    EXPECT_EQ(entry.at("download"), std::string(kServer) + "/downloads/%EC%84%B8%EB%AF%B8%EB%A5%B4.exe");
    EXPECT_EQ(read_file(ours.download()), read_file(ours.program()));
    const std::string signature = read_file(ours.dist / "downloads" / "세미르.exe.sig");
    EXPECT_NO_THROW(semir::verify_detached_signature(ours.download(), signature, built_in_key));
    // The manifest carries the 64-byte signature in hex, two characters a byte.
    EXPECT_EQ(entry.at("signature").get<std::string>().size(), 128U);
    // This is the line format of sha256sum: the digest, two spaces, then the path relative to the
    // output folder.
    EXPECT_NE(
        read_file(ours.dist / "SHA256SUMS").find(entry.at("sha256").get<std::string>() + "  downloads/세미르.exe"),
        std::string::npos);
    semir::test::ProcessOptions in_dist;
    // The listed paths are relative, so sha256sum has to run inside the output folder to find the
    // files.
    in_dist.working_directory = ours.dist.string();
    const ProcessResult sums = run_process({"/usr/bin/sha256sum", "-c", "SHA256SUMS"}, in_dist);
    EXPECT_EQ(sums.exit_code, 0) << sums.out << sums.err;
    // Only the ends of the names are compared, because the setup and zip names contain the
    // version.
    for (const char* listed : {"-setup.exe: OK", "-windows-x64.zip: OK", "세미르.exe.sig: OK", "versions.json: OK"}) {
        EXPECT_NE(sums.out.find(listed), std::string::npos) << sums.out;
    }

    // A byte changed after signing, and the same release signed by another key, are refused.
    const fs::path changed = dir.write_file("changed.exe", read_file(ours.download()) + " ");
    EXPECT_THROW(semir::verify_detached_signature(changed, signature, built_in_key), semir::CodeSignatureError);
    const ReleaseLayout theirs(dir, "theirs");
    // Signing with the stranger's key must succeed here. The refusal below then comes from the key
    // that the signature is checked against, not from a release that failed halfway.
    ASSERT_EQ(theirs.release(stranger).exit_code, 0);
    EXPECT_THROW(semir::verify_detached_signature(
                     theirs.download(), read_file(theirs.dist / "downloads" / "세미르.exe.sig"), built_in_key),
                 semir::CodeSignatureError);
}

// Each layout lacks or alters one thing, and the expected message shows that the command stopped
// for that reason and not for another.
TEST(ReleaseCommand, RefusesToPublishWithoutWhatAReleaseNeeds) {
    const semir::test::TempDir dir("semir-release-refused");
    const fs::path publisher = make_key(dir, "publisher.pem");
    const ReleaseLayout layout(dir, "refused");
    // Not const like the others: its version is changed after the constructor has laid out files
    // under the built version.
    ReleaseLayout other_version(dir, "other-version");
    other_version.version = "99.0.0";
    ReleaseLayout unpackaged(dir, "unpackaged");
    fs::remove(unpackaged.program());
    // Installed programs built with another key would refuse the release; built for another server
    // they would never see it.
    const ReleaseLayout other_key(dir, "other-key");
    // Built for the right server but with another key, while other_server below has the right key
    // and another server, so each layout tests one of the two comparisons.
    other_key.configure(openssl_public_key_hex(dir, make_key(dir, "other.pem")), kServer);
    const ReleaseLayout other_server(dir, "other-server");
    other_server.configure(openssl_public_key_hex(dir, publisher), "https://elsewhere.example.test");

    // The commands run while this table is being filled, so all seven have finished before the
    // first result is checked.
    const struct {
        const char* name;
        ProcessResult run;
        const char* message;
    } cases[] = {
        {"no key", layout.release(dir / "missing.pem"), "cannot read the key file"},
        {"plain HTTP server", layout.release(publisher, {"--skip-build"}, "http://updates.example.test"), "https://"},
        {"a version other than the built one", other_version.release(publisher), "VERSION must be"},
        {"not a version", layout.release(publisher, {"--skip-build", "1.2"}), "usage"},
        {"nothing packaged", unpackaged.release(publisher), "is not packaged"},
        {"built with another key", other_key.release(publisher), "another update key"},
        {"built for another server", other_server.release(publisher), "another update server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run.exit_code, 1) << c.run.out << c.run.err;
        EXPECT_NE(c.run.err.find(c.message), std::string::npos) << c.run.err;
    }
    // Pointers avoid copying the layouts. Five layouts cover the seven cases, because "layout"
    // served three of them: the missing key, the plain HTTP server and the bad arguments.
    for (const ReleaseLayout* refused :
         std::initializer_list<const ReleaseLayout*>{&layout, &other_version, &unpackaged, &other_key, &other_server}) {
        // Installed programs learn of a release from the manifest, so a refused command must not
        // leave one behind.
        EXPECT_FALSE(fs::exists(refused->dist / "versions.json"));
    }
}

}  // namespace
