#include "platform/atomic_file.h"

#include "platform/path_text.h"
#include "support/temp_dir.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    // A folder whose name has Korean and a space, as users' folders have.
    void SetUp() override {
        scratch_ = std::make_unique<semir::test::TempDir>("semir-atomic");
        folder_ = scratch_->path() / semir::path_from_utf8("계약 서류");
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        scratch_.reset();
    }
    static void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read_text(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}));
    }
    std::unique_ptr<semir::test::TempDir> scratch_;
    fs::path folder_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetWhenTheWriteSucceeds) {
    const fs::path target = folder_ / semir::path_from_utf8("물가변동 내역.xlsx");
    write_text(target, "old");
    semir::replace_file_atomically(target, [](const fs::path& temporary) { write_text(temporary, "new"); });
    EXPECT_EQ(read_text(target), "new");
    EXPECT_EQ(entries(), 1u);
}

#ifdef _WIN32
// Excel and Word keep the file they show open and let nobody delete it meanwhile; nothing can be
// renamed over it then. The user is told to close it, and the file stays as it was.
TEST_F(AtomicFileTest, AFileHeldOpenByAnotherProgramIsKeptAndReportedAsInUse) {
    const fs::path target = folder_ / semir::path_from_utf8("검토의견.docx");
    write_text(target, "old");
    const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        semir::replace_file_atomically(target, [](const fs::path& temporary) { write_text(temporary, "new"); });
        ADD_FAILURE() << "expected a failure";
    } catch (const semir::FileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("다른 프로그램에서 파일을 사용 중"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("검토의견.docx"), std::string::npos) << error.what();
    }
    CloseHandle(held);
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(entries(), 1u);
}

// Opened for reading by a program that allows deletion (as most viewers do), the file can be replaced.
// Windows 10 1809 and later replace it with POSIX semantics; Wine 8 offers no such rename and its
// MoveFileEx, like Windows', refuses an open target, so only Windows itself can show this.
TEST_F(AtomicFileTest, AFileOpenWithDeleteSharingIsReplaced) {
    if (semir::test::running_under_wine()) GTEST_SKIP() << "Wine has no rename with POSIX semantics";
    const fs::path target = folder_ / semir::path_from_utf8("물가변동.xlsx");
    write_text(target, "old");
    const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_NO_THROW(
        semir::replace_file_atomically(target, [](const fs::path& temporary) { write_text(temporary, "new"); }));
    CloseHandle(held);
    EXPECT_EQ(read_text(target), "new");
}
#else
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

#endif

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
#ifdef _WIN32
    const bool permission_bits_ignored = true;  // a folder's read-only mark does not stop writes in it
#else
    const bool permission_bits_ignored = ::geteuid() == 0;
#endif
    if (permission_bits_ignored) {
        // root ignores permission bits (and Windows the folder's mark): use a missing folder instead.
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
