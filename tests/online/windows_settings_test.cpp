// Where the ECOS key is kept on Windows: %LOCALAPPDATA%\세미르\ecos_설정.json, read through the
// environment's UTF-16 text, under a profile folder whose name is Korean and has a space.

#include "platform/text/path_text.h"
#include "sources/ecos_client.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// The folders are fixed on first use, so this is the only test of its program.
TEST(WindowsSettings, TheKeyIsSavedAndReadUnderLocalAppData) {
    const semir::test::TempDir root("semir-settings");
    const fs::path local = root.path() / semir::path_from_utf8("홍 길동") / "AppData" / "Local";
    fs::create_directories(local);
    ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", local.c_str()), 0);

    const fs::path expected = local / semir::path_from_utf8("세미르") / semir::path_from_utf8("ecos_설정.json");
    EXPECT_EQ(semir::CONFIG_PATH(), expected);
    semir::save_api_key("ABC-123-키");
    std::ifstream saved(expected, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "{\n  \"api_key\": \"ABC-123-키\"\n}");
    EXPECT_EQ(semir::load_api_key(), "ABC-123-키");
}

}  // namespace
