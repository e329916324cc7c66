// Verification of a downloaded program against the publisher's detached Ed25519 signature, with keys
// made by libsodium here: only the exact file under the exact key passes; everything else fails closed.

#include "platform/network/code_signature.h"

#include "support/publisher_key.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using semir::test::PublisherKey;

// Turns the outcome into text so that one table can compare them all: the message of a
// CodeSignatureError, or "accepted" when verification returns without throwing. An exception of
// another type is not caught and fails the test.
std::string failure_of(const std::filesystem::path& file, const std::string& signature, const std::string& key) {
    try {
        semir::verify_detached_signature(file, signature, key);
    } catch (const semir::CodeSignatureError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(CodeSignature, AcceptsOnlyTheSignedBytesUnderThePublishersKey) {
    const semir::test::TempDir folder("semir-signature");
    const PublisherKey publisher;
    // A second, equally well-formed key pair, so that a signature can be genuine and still belong
    // to the wrong key.
    const PublisherKey stranger;
    // Binary content with a zero byte: the whole file counts, not a C string.
    const std::string program(
        "\x7f"
        "ELF\0new version\xff",
        17);
    // The explicit length of 17 is 1 byte for 7F, 3 for ELF, 1 for the zero, 11 for "new version"
    // and 1 for FF. Without it the string would end at the zero.
    const auto file = folder.write_file("_update_new", program);
    const std::string signature = publisher.sign(program);

    // The unaltered trio must pass first; otherwise the refusals below would prove nothing.
    EXPECT_EQ(failure_of(file, signature, publisher.public_hex()), "accepted");

    // Changed content, an altered signature and a foreign key share one message, because a failed
    // Ed25519 check does not tell which of the three was wrong.
    const std::string forged = "내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다.";
    std::string flipped_signature = signature;
    // Flipping one bit keeps the signature at 64 bytes, so it gets past the format check and fails
    // in the verification itself.
    flipped_signature[10] = static_cast<char>(flipped_signature[10] ^ 0x01);
    // Each row spoils one input and leaves the others valid. A signature of 63 bytes or 128
    // characters is a format error, not a forgery. Dropping two hex digits shortens the key by a
    // byte, whereas "zz" keeps its length and breaks only the digits.
    const struct {
        const char* what;
        std::string content;
        std::string signature;
        std::string key;
        std::string message;
    } cases[] = {
        {"one byte changed", program.substr(0, 16) + "\xfe", signature, publisher.public_hex(), forged},
        {"one byte appended", program + "!", signature, publisher.public_hex(), forged},
        {"empty file", "", signature, publisher.public_hex(), forged},
        {"signature altered", program, flipped_signature, publisher.public_hex(), forged},
        {"signed by another key", program, stranger.sign(program), publisher.public_hex(), forged},
        {"no signature", program, "", publisher.public_hex(), "내려받은 파일에 서명이 없습니다."},
        {"truncated signature", program, signature.substr(0, 63), publisher.public_hex(),
         "내려받은 파일의 서명 형식이 올바르지 않습니다."},
        {"signature as hex text", program, std::string(128, 'a'), publisher.public_hex(),
         "내려받은 파일의 서명 형식이 올바르지 않습니다."},
        {"no key built in", program, signature, "",
         "이 프로그램에는 업데이트 서명을 확인할 공개 키가 없어 내려받은 파일을 확인할 수 없습니다."},
        {"key too short", program, signature, publisher.public_hex().substr(2),
         "업데이트 서명을 확인할 공개 키가 올바르지 않습니다."},
        {"key not hexadecimal", program, signature, "zz" + publisher.public_hex().substr(2),
         "업데이트 서명을 확인할 공개 키가 올바르지 않습니다."},
    };
    for (const auto& c : cases) {
        const auto candidate = folder.write_file("candidate", c.content);
        EXPECT_EQ(failure_of(candidate, c.signature, c.key), c.message) << c.what;
    }
}

TEST(CodeSignature, AMissingFileFailsWithItsPath) {
    const semir::test::TempDir folder("semir-signature");
    const PublisherKey publisher;
    const auto missing = folder / "_update_new";
    // The signature is a valid one for empty content, so a missing file treated as an empty one
    // would be accepted here.
    EXPECT_EQ(failure_of(missing, publisher.sign(""), publisher.public_hex()),
              "서명을 확인할 파일을 열 수 없습니다: " + missing.string());
}

}  // namespace
