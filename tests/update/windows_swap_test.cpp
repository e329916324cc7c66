// The hand-over of an update on Windows, with the system's own cmd.exe: the batch file, started
// without a console in a folder whose name has Korean and spaces, moves the new program over the old
// one (waiting while the old one is still held), starts it and deletes itself.

#include "platform/text/path_text.h"
#include "update/swap_launch.h"
#include "update/swap_script.h"

#include "support/temp_dir.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <windows.h>

namespace {

namespace fs = std::filesystem;
using semir::path_from_utf8;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for `condition` with a generous bound (a failure, not a measurement).
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// An installed program folder as the Updater leaves it when it hands over: the old program, the
// verified download beside it and the batch file.
struct InstalledFolder {
    explicit InstalledFolder(const semir::test::TempDir& root)
        : folder(root.path() / path_from_utf8("설치 폴더 (홍길동)")),
          program(folder / path_from_utf8("세미르.exe")),
          new_file(folder / semir::update::WINDOWS_UPDATE_FILES.new_file),
          script(folder / semir::update::WINDOWS_UPDATE_FILES.script),
          marker(folder / "new_version_started.marker") {
        fs::create_directories(folder);
        std::ofstream(program, std::ios::binary) << "the old program";
        fs::copy_file(NEW_VERSION_PROGRAM, new_file);
        std::ofstream(script, std::ios::binary) << semir::update::windows_swap_script();
    }
    [[nodiscard]] semir::update::SwapLaunch launch() const {
        return {script, program, new_file, folder, semir::update::current_environment()};
    }
    fs::path folder, program, new_file, script, marker;
};

TEST(WindowsSwap, TheBatchFileSwapsInTheNewProgramStartsItAndDeletesItself) {
    const semir::test::TempDir root("semir-swap");
    const InstalledFolder installed(root);

    semir::update::start_swap_script(installed.launch());

    ASSERT_TRUE(eventually([&] { return fs::exists(installed.marker) && !fs::exists(installed.script); }))
        << "the new program did not start, or the batch file stayed";
    EXPECT_FALSE(fs::exists(installed.new_file));
    EXPECT_EQ(read_file(installed.program), read_file(NEW_VERSION_PROGRAM));
    // Started in the program's folder, the Korean name intact.
    EXPECT_EQ(read_file(installed.marker).substr(0, read_file(installed.marker).find('\n')),
              "cwd=" + semir::path_to_utf8(installed.folder));
}

// While the old program still runs, Windows holds its executable and the move fails: the batch file
// waits about a second between tries and swaps once the executable is free. Wine's ping (Wine 8 on
// Debian) returns at once without waiting, so there the 30 tries pass in a moment; only Windows
// itself can show the wait.
TEST(WindowsSwap, TheBatchFileWaitsWhileTheOldProgramIsStillHeld) {
    if (semir::test::running_under_wine()) GTEST_SKIP() << "Wine's ping does not wait";
    const semir::test::TempDir root("semir-swap");
    const InstalledFolder installed(root);
    const HANDLE held = CreateFileW(installed.program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    semir::update::start_swap_script(installed.launch());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(read_file(installed.program), "the old program");
    EXPECT_TRUE(fs::exists(installed.new_file));
    CloseHandle(held);

    ASSERT_TRUE(eventually([&] { return fs::exists(installed.marker) && !fs::exists(installed.script); }));
    EXPECT_EQ(read_file(installed.program), read_file(NEW_VERSION_PROGRAM));
}

}  // namespace
