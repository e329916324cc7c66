#include "platform/documents/atomic_file.h"

#include "platform/text/path_text.h"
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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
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
        EXPECT_NE(std::string(error.what()).find("다른 프로그램에서 파일을 사용 중"), std::string::npos)
            << error.what();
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

// Renaming over a device, a FIFO or a socket would put a plain file in its place (as root, over
// /dev/full itself). Each is refused before anything is written, and stays what it was.
TEST_F(AtomicFileTest, ADeviceAFifoOrASocketIsRefusedAndLeftAsItWas) {
    const auto make_fifo = [](const fs::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; };
    const auto make_socket = [](const fs::path& path) {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(listener);
        return bound;
    };
    // The device /dev/full is, made afresh here (only root may make one).
    const auto make_device = [](const fs::path& path) {
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    };
    const auto link_to_fifo = [&](const fs::path& path) {
        return make_fifo(path.parent_path() / "pipe-behind-link") && ::symlink("pipe-behind-link", path.c_str()) == 0;
    };
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"fifo", make_fifo, fs::file_type::fifo},
        {"socket", make_socket, fs::file_type::socket},
        {"device", make_device, fs::file_type::character},
        {"link to a fifo", link_to_fifo, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path target = folder_ / semir::path_from_utf8("물가변동 내역.xlsx");
        if (!c.make(target)) {
            EXPECT_EQ(errno, EPERM) << "could not make the " << c.name;  // a device without the right to make one
            continue;
        }
        const std::size_t before = entries();
        bool written = false;
        try {
            semir::replace_file_atomically(target, [&](const fs::path&) { written = true; });
            ADD_FAILURE() << "expected a refusal";
        } catch (const semir::FileWriteError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "파일을 저장할 수 없습니다: " + semir::path_to_utf8(target) +
                          " (장치, 파이프(FIFO), 소켓 같은 특수 파일이라 그 자리에 저장하지 않았습니다. 다른 파일 "
                          "이름을 골라주세요)");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(fs::status(target).type(), c.type);
        EXPECT_EQ(entries(), before);
    }
}

// A link (here a relative one to an absolute one to the file) stays a link: the file at its end is
// replaced, by a temporary made in that file's folder, and the folder holding the link is untouched.
TEST_F(AtomicFileTest, ALinkIsFollowedAndTheFileItNamesIsReplacedInItsOwnFolder) {
    const fs::path elsewhere = folder_ / "다른 폴더";
    fs::create_directories(elsewhere);
    const fs::path real = elsewhere / "내역.xlsx";
    write_text(real, "old");
    fs::permissions(real, static_cast<fs::perms>(0640));
    const fs::path links = folder_ / "바로 가기";
    fs::create_directories(links);
    fs::create_symlink(real, links / "absolute.xlsx");
    fs::create_symlink("absolute.xlsx", links / "relative.xlsx");

    semir::replace_file_atomically(links / "relative.xlsx", [](const fs::path& temporary) {
        EXPECT_EQ(temporary.parent_path().filename(), "다른 폴더");
        write_text(temporary, "new");
    });

    EXPECT_EQ(read_text(real), "new");
    EXPECT_EQ(fs::status(real).permissions(), static_cast<fs::perms>(0640));
    EXPECT_TRUE(fs::is_symlink(links / "relative.xlsx"));
    EXPECT_EQ(fs::read_symlink(links / "relative.xlsx"), "absolute.xlsx");
    EXPECT_EQ(fs::read_symlink(links / "absolute.xlsx"), real);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator{}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(links), fs::directory_iterator{}), 2);

    // A link whose file is missing leads to where that file is made; a loop of links is refused.
    fs::create_symlink("아직 없는.xlsx", links / "dangling.xlsx");
    semir::replace_file_atomically(links / "dangling.xlsx",
                                   [](const fs::path& temporary) { write_text(temporary, "x"); });
    EXPECT_TRUE(fs::is_symlink(links / "dangling.xlsx"));
    EXPECT_EQ(read_text(links / "아직 없는.xlsx"), "x");
    fs::create_symlink("loop-b", links / "loop-a");
    fs::create_symlink("loop-a", links / "loop-b");
    try {
        semir::replace_file_atomically(links / "loop-a", [](const fs::path&) {});
        ADD_FAILURE() << "expected a refusal";
    } catch (const semir::FileWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("링크)가 너무 많이 이어져"), std::string::npos) << error.what();
    }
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
    EXPECT_THROW(semir::replace_file_atomically(folder_ / "out.xlsx", [](const fs::path&) {}), semir::FileWriteError);
}

}  // namespace
