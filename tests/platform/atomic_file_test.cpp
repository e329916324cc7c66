#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("semir-atomic-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    static void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read_text(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}));
    }
    fs::path folder_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetWhenTheWriteSucceeds) {
    const fs::path target = folder_ / "물가변동.xlsx";
    write_text(target, "old");
    semir::replace_file_atomically(target, [](const fs::path& temporary) { write_text(temporary, "new"); });
    EXPECT_EQ(read_text(target), "new");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, TheReplacementKeepsTheModeOfTheFileItReplaces) {
    const fs::path existing = folder_ / "shared.xlsx";
    write_text(existing, "old");
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    semir::replace_file_atomically(existing, [](const fs::path& temporary) { write_text(temporary, "new"); });
    EXPECT_EQ(fs::status(existing).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file is not owner-only just because the temporary was: it gets the usual mode.
    const fs::path fresh = folder_ / "new.xlsx";
    const ::mode_t mask = ::umask(022);
    semir::replace_file_atomically(fresh, [](const fs::path& temporary) { write_text(temporary, "x"); });
    ::umask(mask);
    EXPECT_EQ(fs::status(fresh).permissions(), static_cast<fs::perms>(0644));
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path target = folder_ / "report.docx";
    write_text(target, "old");
    EXPECT_THROW(semir::replace_file_atomically(target,
                                                [](const fs::path& temporary) {
                                                    write_text(temporary, "half");
                                                    throw std::runtime_error("writer died");
                                                }),
                 std::runtime_error);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenFailsWithAKoreanMessage) {
    if (::geteuid() == 0) {
        // root ignores permission bits: use a folder that does not exist instead.
        const fs::path target = folder_ / "missing" / "out.xlsx";
        try {
            semir::replace_file_atomically(target, [](const fs::path&) {});
            FAIL() << "expected a failure";
        } catch (const semir::FileWriteError& error) {
            EXPECT_NE(std::string(error.what()).find("파일을 저장할 수 없습니다"), std::string::npos);
        }
        return;
    }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(semir::replace_file_atomically(folder_ / "out.xlsx", [](const fs::path&) {}),
                 semir::FileWriteError);
}

}  // namespace
