// The small platform pieces under the on-line clients: repairing UTF-8, Unicode white space,
// masking secrets in messages, and where a service's address comes from.

#include "online_test_environment.h"
#include "platform/network/http_client.h"
#include "platform/network/service_address.h"
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

namespace {

TEST(RepairUtf8, ReplacesEachIllFormedSequenceLikeAStrictDecoder) {
    // The number of U+FFFD marks is what each case pins down. E2 82 is a valid beginning cut
    // short, so it yields one mark. ED may not be followed by A0, so ED, A0 and 80 are each
    // replaced alone, giving three. Literals such as "\x98" "A" are split because a hex escape
    // takes every hex digit that follows it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"공사직종 €", "공사직종 €"},
        {"\xff", "\uFFFD"},
        {"\xe2\x82", "\uFFFD"},                  // a truncated sequence is one character
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate is not UTF-8
        {"\xf0\x9f\x98"
         "A",
         "\uFFFD"
         "A"},
        {"\xc0\xaf", "\uFFFD\uFFFD"},  // an overlong form
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a\x80"
         "b",
         "a\uFFFD"
         "b"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(semir::repair_utf8(bytes), expected);
}

TEST(UnicodeSpace, IncludesTheNoBreakSpaceAndTheIdeographicSpace) {
    // Trimming works on the two ends only, while removal also takes out spaces inside the text,
    // line breaks included.
    EXPECT_EQ(semir::trim_unicode_space("\u00A0\u3000\t 상반기 \u2003\n"), "상반기");
    EXPECT_EQ(semir::remove_unicode_space("년\u00A0도 분\u202F기\r\n발표일"), "년도분기발표일");
    EXPECT_EQ(semir::trim_unicode_space("\u00A0 \u00A0"), "");
    EXPECT_EQ(semir::trim_unicode_space("a\u200Bb"), "a\u200Bb");  // a zero-width space is no white space
}

TEST(MaskSecrets, HidesTheRawAndThePercentEncodedForms) {
    // The slash and the space make the two forms differ: percent-encoded they become %2F and %20,
    // so a search for the raw text alone would miss the one in the URL.
    const std::vector<std::string> secrets = {"AB/C D"};
    EXPECT_EQ(semir::mask_secrets("https://h/api/AB%2FC%20D/json and AB/C D", secrets),
              "https://h/api/***/json and ***");
    // Each occurrence gets its own three stars, so two adjacent ones give six.
    EXPECT_EQ(semir::mask_secrets("KEYKEY", {"KEY"}), "******");
    // An empty secret has to be skipped, since an empty string matches at every position.
    EXPECT_EQ(semir::mask_secrets("nothing here", {"", "KEY"}), "nothing here");
}

TEST(ServiceAddress, TheEnvironmentWinsOverTheBuiltInHost) {
    {
        // Both trailing slashes are dropped from the result.
        semir::test::ScopedEnvironment set("SEMIR_TEST_SERVICE_URL", "http://127.0.0.1:8080//");
        EXPECT_EQ(semir::service_base_url("SEMIR_TEST_SERVICE_URL", "https://built.in"), "http://127.0.0.1:8080");
    }
    {
        // A variable that is set but empty counts as unset: the built-in address is used, and it
        // loses its trailing slash too. With no built-in address either, the result is nullopt.
        semir::test::ScopedEnvironment empty("SEMIR_TEST_SERVICE_URL", "");
        EXPECT_EQ(semir::service_base_url("SEMIR_TEST_SERVICE_URL", "https://built.in/"), "https://built.in");
        EXPECT_EQ(semir::service_base_url("SEMIR_TEST_SERVICE_URL", ""), std::nullopt);
        ::unsetenv("SEMIR_TEST_SERVICE_URL");
        EXPECT_EQ(semir::service_base_url("SEMIR_TEST_SERVICE_URL", ""), std::nullopt);
    }
}

}  // namespace
