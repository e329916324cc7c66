// The rules of the update that need no server: which manifests offer what, the swap scripts (the
// batch file's steps and their order; the shell script run for real), and the environment of the new
// version.

#include "update/swap_launch.h"
#include "update/swap_script.h"
#include "update/update_manifest.h"

#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using semir::update::read_update_offer;

TEST(UpdateManifest, OffersAnyOtherPublishedVersionAndNothingElse) {
    const std::string offer_060 =
        "새 버전(0.6.0)이 있습니다. (현재 버전: 0.5.0)\n표 서식 개선\n\n지금 자동으로 업데이트하시겠습니까?";
    const std::string no_notice_060 =
        "새 버전(0.6.0)이 있습니다. (현재 버전: 0.5.0)\n\n\n지금 자동으로 업데이트하시겠습니까?";
    const struct {
        const char* manifest;
        std::optional<std::string> offered;  // the offer text, absent when nothing is offered
    } cases[] = {
        {R"({"semir": {"version": "0.6.0", "notice": "표 서식 개선"}})", offer_060},
        // Extra members and other products are ignored.
        {R"({"other": {"version": "9"}, "semir": {"version": "0.6.0", "notice": "표 서식 개선", "sha": "x"}})",
         offer_060},
        // No ordering of versions: an older one is offered too, and so is any other text.
        {R"({"semir": {"version": "0.4.9", "notice": ""}})",
         "새 버전(0.4.9)이 있습니다. (현재 버전: 0.5.0)\n\n\n지금 자동으로 업데이트하시겠습니까?"},
        {R"({"semir": {"version": "0.5.0 "}})",
         "새 버전(0.5.0 )이 있습니다. (현재 버전: 0.5.0)\n\n\n지금 자동으로 업데이트하시겠습니까?"},
        // An empty or absent notice still leaves the empty line after the first line.
        {R"({"semir": {"version": "0.6.0", "notice": ""}})", no_notice_060},
        {R"({"semir": {"version": "0.6.0"}})", no_notice_060},
        {R"({"semir": {"version": "0.6.0", "notice": null}})", no_notice_060},
        // Nothing to offer.
        {R"({"semir": {"version": "0.5.0", "notice": "같은 버전"}})", std::nullopt},
        {R"({"semir": {"version": ""}})", std::nullopt},
        {R"({"semir": {"notice": "버전 없음"}})", std::nullopt},
        {R"({"other": {"version": "0.6.0"}})", std::nullopt},
        // Not a manifest of this kind: silently nothing.
        {R"({"semir": "0.6.0"})", std::nullopt},
        {R"({"semir": {"version": 6}})", std::nullopt},
        {R"({"semir": {"version": "0.6.0", "notice": ["a"]}})", std::nullopt},
        {R"(["semir"])", std::nullopt},
        {"<html>502 Bad Gateway</html>", std::nullopt},
        {"", std::nullopt},
        {R"({"semir": {"version": "0.6.0")", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto offer = read_update_offer(c.manifest, "0.5.0");
        ASSERT_EQ(offer.has_value(), c.offered.has_value()) << c.manifest;
        if (offer) {
            EXPECT_EQ(offer->text, *c.offered) << c.manifest;
        }
    }
    EXPECT_EQ(read_update_offer(R"({"semir": {"version": "0.4.9"}})", "0.5.0")->latest_version, "0.4.9");
}

TEST(UpdateManifest, OfferTextIsTrimmedAtBothEndsOnly) {
    EXPECT_EQ(semir::update::build_offer_text("1.0", "0.5.0", "  줄 1\n줄 2  "),
              "새 버전(1.0)이 있습니다. (현재 버전: 0.5.0)\n  줄 1\n줄 2  \n\n지금 자동으로 업데이트하시겠습니까?");
    EXPECT_EQ(semir::update::build_offer_text("1.0", "0.5.0", "\n"),
              "새 버전(1.0)이 있습니다. (현재 버전: 0.5.0)\n\n\n\n지금 자동으로 업데이트하시겠습니까?");
}

// The batch file's lines, split at CR LF; a bare CR or LF, or a byte outside ASCII, fails the test
// (cmd.exe reads the file in the console's code page and needs CR LF at every line end).
std::vector<std::string> batch_lines(const std::string& script) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const auto byte = static_cast<unsigned char>(script[i]);
        EXPECT_LT(byte, 0x80u) << "non-ASCII byte at " << i;
        if (byte == '\r' && i + 1 < script.size() && script[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            EXPECT_TRUE(byte != '\r' && byte != '\n') << "bare line end at " << i;
            line += script[i];
        }
    }
    EXPECT_TRUE(line.empty()) << "the last line has no CR LF";
    return lines;
}

std::size_t line_of(const std::vector<std::string>& lines, const std::string& text) {
    const auto found = std::find(lines.begin(), lines.end(), text);
    EXPECT_NE(found, lines.end()) << "no line " << text;
    return static_cast<std::size_t>(found - lines.begin());
}

// What the batch file must do, whatever its wording: run silently; use its two paths only quoted (a
// folder such as "설치 폴더 (홍길동)" has blanks); retry the move a bounded number of times with a pause
// between tries; start the program only after a move succeeded; delete itself as its last step.
// tests/update/windows_swap_test.cpp runs it with cmd.exe under Wine.
TEST(SwapScript, WindowsBatchMovesWithBoundedRetriesRestartsOnlyAfterAMoveAndDeletesItselfLast) {
    const std::vector<std::string> lines = batch_lines(semir::update::windows_swap_script());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "@echo off");

    for (const std::string& line : lines) {
        for (std::size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 1)) {
            if (at + 1 < line.size() && (line[at + 1] == '1' || line[at + 1] == '2')) {
                ADD_FAILURE() << "an argument without ~ keeps its quotes: " << line;
            }
        }
        for (const char* argument : {"%~1", "%~2"}) {
            if (line.find(argument) != std::string::npos) {
                EXPECT_NE(line.find('"' + std::string(argument) + '"'), std::string::npos) << line;
            }
        }
    }

    const std::size_t retry = line_of(lines, ":retry");
    const std::size_t move = line_of(lines, "move /y \"%~2\" \"%~1\" >nul 2>&1");
    const std::size_t moved = line_of(lines, "if not exist \"%~2\" goto restart");
    const std::size_t give_up =
        line_of(lines, "if %tries% geq " + std::to_string(semir::update::SWAP_ATTEMPTS) + " goto cleanup");
    const std::size_t pause = line_of(lines, "ping -n 2 127.0.0.1 >nul");
    const std::size_t again = line_of(lines, "goto retry");
    const std::size_t restart = line_of(lines, ":restart");
    const std::size_t start = line_of(lines, "start \"\" \"%~1\"");
    const std::size_t cleanup = line_of(lines, ":cleanup");
    EXPECT_TRUE(retry < move && move < moved && moved < give_up && give_up < pause && pause < again);
    // Giving up jumps past the start; a successful move reaches it, and both end at the self-deletion.
    EXPECT_TRUE(again < restart && restart < start && start < cleanup);
    EXPECT_EQ(lines.back(), "del \"%~f0\"");
    EXPECT_EQ(cleanup, lines.size() - 2);

    EXPECT_EQ(std::string(semir::update::WINDOWS_UPDATE_FILES.new_file), "_update_new.exe");
    EXPECT_EQ(std::string(semir::update::WINDOWS_UPDATE_FILES.script), "_update_apply.bat");
    EXPECT_EQ(std::string(semir::update::WINDOWS_UPDATE_FILES.download_path), "/downloads/세미르.exe");
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_executable(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, fs::perms::owner_all);
}

pid_t start_stand_in_for_old_program() {
    const char* argv[] = {"/bin/sleep", "600", nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

bool wait_for(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The shell script in a folder whose name would break any unquoted use: it waits while the old
// process lives, then moves the new file over the program, starts it and removes itself.
TEST(SwapScript, PosixScriptWaitsForTheOldProcessThenSwapsRestartsAndRemovesItself) {
    const semir::test::TempDir root("semir-swap");
    const fs::path folder = root / "a b'$(touch pwned);\"c`x`";
    fs::create_directories(folder);
    const fs::path program = folder / "세미르";
    const fs::path new_file = folder / "_update_new";
    const fs::path script = folder / "_update_apply.sh";
    write_executable(program, "#!/bin/sh\necho old version\n");
    const pid_t old_process = start_stand_in_for_old_program();
    ASSERT_GT(old_process, 0);
    // The new version records whether the old process still existed when it was started.
    const std::string new_version = "#!/bin/sh\nif kill -0 " + std::to_string(old_process) +
                                    " 2>/dev/null; then s=alive; else s=gone; fi\n"
                                    "echo \"$s $PWD\" > \"$(dirname \"$0\")/started.marker\"\n";
    write_executable(new_file, new_version);
    write_executable(script, semir::update::posix_swap_script());

    semir::test::ProcessResult script_run;
    std::thread runner([&] {
        semir::test::ProcessOptions options;
        options.working_directory = folder.string();
        script_run = semir::test::run_process(
            {"/bin/sh", script.string(), program.string(), new_file.string(), std::to_string(old_process)}, options);
    });
    // Whenever this is looked at, nothing has moved while the old process lives.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(read_file(program), "#!/bin/sh\necho old version\n");
    EXPECT_TRUE(fs::exists(script));

    ::kill(old_process, SIGTERM);
    int status = 0;
    ::waitpid(old_process, &status, 0);
    runner.join();
    EXPECT_EQ(script_run.exit_code, 0) << script_run.err;

    ASSERT_TRUE(wait_for([&] { return fs::exists(folder / "started.marker"); }));
    EXPECT_EQ(read_file(folder / "started.marker"), "gone " + folder.string() + "\n");
    EXPECT_EQ(read_file(program), new_version);
    EXPECT_FALSE(fs::exists(new_file));
    EXPECT_FALSE(fs::exists(script));
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists(root / "pwned"));
}

TEST(SwapLaunch, TheNewVersionDoesNotInheritTheLaunchersVariables) {
    using Environment = std::vector<std::string>;
    const struct {
        const char* what;
        Environment given;
        Environment expected;
    } cases[] = {
        {"started directly: only the AppImage names are dropped, search paths stay",
         {"HOME=/home/a", "LD_LIBRARY_PATH=/opt/lib", "APPIMAGE=/x.AppImage", "ARGV0=semir", "OWD=/home/a",
          "QT_QPA_PLATFORM=offscreen", "EMPTY=", "LANG=ko_KR.UTF-8"},
         {"HOME=/home/a", "LD_LIBRARY_PATH=/opt/lib", "QT_QPA_PLATFORM=offscreen", "EMPTY=", "LANG=ko_KR.UTF-8"}},
        {"from an AppImage: its folders leave the search paths, the user's stay",
         {"APPDIR=/tmp/.mount_semirAb/", "APPIMAGE=/home/a/semir.AppImage", "ARGV0=./semir.AppImage", "OWD=/home/a",
          "PATH=/tmp/.mount_semirAb/usr/bin:/usr/local/bin:/usr/bin",
          "LD_LIBRARY_PATH=/tmp/.mount_semirAb/usr/lib:/tmp/.mount_semirAbc/lib:/opt/lib",
          "QT_PLUGIN_PATH=/tmp/.mount_semirAb/usr/plugins", "XDG_DATA_DIRS=/tmp/.mount_semirAb/usr/share/:/usr/share",
          "HOME=/home/a", "MY_PATH=/tmp/.mount_semirAb/keep"},
         {"PATH=/usr/local/bin:/usr/bin", "LD_LIBRARY_PATH=/tmp/.mount_semirAbc/lib:/opt/lib",
          "XDG_DATA_DIRS=/usr/share", "HOME=/home/a", "MY_PATH=/tmp/.mount_semirAb/keep"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(semir::update::environment_without_launcher(c.given), c.expected) << c.what;
    }
}

TEST(SwapLaunch, ScriptIsRunByTheShellWithPathsAsSeparateArguments) {
    const semir::update::SwapLaunch launch{
        "/opt/세 미르/_update_apply.sh", "/opt/세 미르/세미르", "/opt/세 미르/_update_new", "/opt/세 미르", {}};
    EXPECT_EQ(semir::update::swap_command(launch, 4242),
              (std::vector<std::string>{"/bin/sh", "/opt/세 미르/_update_apply.sh", "/opt/세 미르/세미르",
                                        "/opt/세 미르/_update_new", "4242"}));
}

}  // namespace
