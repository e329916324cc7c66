// The whole update with real processes on loopback: a program in its own folder finds a newer signed
// build, the user accepts, the program ends, the swap script puts the new build in place and starts
// it, and removes itself. And: closing the window is not held up by a check whose server hangs. And
// the same hand-over by the Windows build under Wine, when scripts/windows/test.sh names that build.

#include "platform/build_settings.h"
#include "support/loopback_server.h"
#include "support/process.h"
#include "support/publisher_key.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;

const std::string kProgramPath = "/downloads/%EC%84%B8%EB%AF%B8%EB%A5%B4";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for `condition` with a generous bound (a failure, not a measurement).
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A copy of the stand-in program, installed in a folder of its own under a Korean name with a space.
fs::path install_program(const semir::test::TempDir& root, const fs::path& stand_in = UPDATE_TEST_PROGRAM,
                         const std::string& name = "세미르") {
    const fs::path folder = root / "설치 폴더";
    fs::create_directories(folder);
    fs::path program = folder / name;
    fs::copy_file(stand_in, program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return program;
}

std::vector<std::string> program_environment(const LoopbackServer& server, const semir::test::PublisherKey& key) {
    return {"SEMIR_UPDATE_BASE_URL=" + server.base_url(), "SEMIR_TEST_UPDATE_PUBLIC_KEY=" + key.public_hex(),
            "SEMIR_TEST_UPDATE_CA_FILE=" + semir::test::test_tls_identity().authority.string(),
            "QT_QPA_PLATFORM=offscreen", "no_proxy=*",
            // As an AppImage's runtime would have set it: the new version must not inherit it.
            "ARGV0=launcher-set"};
}

// The version the test server publishes: any text other than the running version, which a release
// (scripts/release.sh) changes.
constexpr std::string_view kPublishedVersion = "99.0.0";
static_assert(kPublishedVersion != std::string_view(semir::build_settings::version));

// The update server publishing kPublishedVersion: the program at `path` and its signature.
LoopbackServer publishing_server(const std::string& path, const std::string& new_build,
                                 const semir::test::PublisherKey& publisher) {
    const std::string manifest =
        R"({"semir": {"version": ")" + std::string(kPublishedVersion) + R"(", "notice": "새 기능"}})";
    return LoopbackServer({{"/versions.json", {200, manifest}},
                           {path, {200, new_build}},
                           {path + ".sig", {200, publisher.sign(new_build)}}},
                          semir::test::test_tls_identity());
}

TEST(UpdateEndToEnd, AcceptedUpdateIsSwappedInStartedAndTheScriptRemovesItself) {
    const semir::test::TempDir root("semir-update-e2e");
    const fs::path program = install_program(root);
    const fs::path folder = program.parent_path();
    const std::string new_build = read_file(NEW_VERSION_PROGRAM);
    ASSERT_FALSE(new_build.empty());
    const semir::test::PublisherKey publisher;
    LoopbackServer server = publishing_server(kProgramPath, new_build, publisher);

    semir::test::ProcessOptions options;
    options.environment = program_environment(server, publisher);
    options.working_directory = root.path().string();
    const semir::test::ProcessResult run = semir::test::run_process({program.string()}, options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "yes_no|업데이트 안내|새 버전(" + std::string(kPublishedVersion) +
                           ")이 있습니다. (현재 버전: " + std::string(semir::build_settings::version) +
                           ")\\n새 기능\\n\\n지금 자동으로 "
                           "업데이트하시겠습니까?\n"
                           "information|업데이트 준비 완료|새 버전(" +
                           std::string(kPublishedVersion) +
                           ") 다운로드를 완료했습니다.\\n확인을 누르면 프로그램이 "
                           "종료되고, 잠시 후 새 버전이 자동으로 다시 실행됩니다.\n");

    const fs::path marker = folder / "new_version_started.marker";
    ASSERT_TRUE(eventually([&] { return fs::exists(marker) && !read_file(marker).empty(); }));
    ASSERT_TRUE(eventually([&] { return !fs::exists(folder / "_update_apply.sh"); }));
    EXPECT_TRUE(read_file(program) == new_build) << "the program was not replaced by the new build";
    EXPECT_FALSE(fs::exists(folder / "_update_new"));
    EXPECT_EQ(read_file(marker), "cwd=" + folder.string() + "\nARGV0=(unset)\n");
    EXPECT_EQ(server.request_paths(),
              (std::vector<std::string>{"/versions.json", kProgramPath, kProgramPath + ".sig"}));
}

// The Windows build's stand-in and new version, run under Wine: the download over HTTPS (Schannel,
// trusting the test authority), the batch file started by cmd without a console, the swap in a
// folder with Korean and a space, the new version's start, and the batch file deleting itself.
// Authenticode: Wine's WinVerifyTrust runs on the download, which is not signed here, so the stand-in
// records its answer instead of obeying it; that the check is reached, and what Wine says of an
// unsigned file, is what this shows (scripts/windows/signing_test.sh shows what it says of signed ones).
TEST(UpdateEndToEnd, UnderWineTheBatchFileSwapsInTheDownloadedWindowsProgram) {
    const char* windows_build = std::getenv("SEMIR_WINDOWS_BUILD_DIR");
    if (windows_build == nullptr) GTEST_SKIP() << "no Windows build named in SEMIR_WINDOWS_BUILD_DIR";
    const fs::path tests = fs::path(windows_build) / "tests" / "update";
    const semir::test::TempDir root("semir-update-wine");
    const fs::path program = install_program(root, tests / "update_test_program.exe", "세미르.exe");
    const fs::path folder = program.parent_path();
    const std::string new_build = read_file(tests / "new_version_program.exe");
    ASSERT_FALSE(new_build.empty());
    const semir::test::PublisherKey publisher;
    const std::string windows_path = kProgramPath + ".exe";
    LoopbackServer server = publishing_server(windows_path, new_build, publisher);

    semir::test::ProcessOptions options;
    options.environment = program_environment(server, publisher);
    // curl's Schannel back end matches the server only against the DNS names of its certificate, not
    // its IP addresses: the Windows program asks for the loopback server by the name "localhost".
    std::string by_name = server.base_url();
    by_name.replace(by_name.find("127.0.0.1"), std::string("127.0.0.1").size(), "localhost");
    options.environment.push_back("SEMIR_UPDATE_BASE_URL=" + by_name);
    options.environment.push_back("SEMIR_TEST_AUTHENTICODE_RECORD=" + (root / "authenticode.txt").string());
    // The Windows build of Qt carries no offscreen platform; "minimal" draws nothing either.
    options.environment.push_back("QT_QPA_PLATFORM=minimal");
    options.working_directory = folder.string();
    options.timeout = std::chrono::seconds(180);  // a first run of Wine creates its prefix
    const semir::test::ProcessResult run = semir::test::run_process(
        {"/bin/bash", std::string(SEMIR_SOURCE_DIR) + "/scripts/windows/wine-run.sh", program.string()}, options);
    ASSERT_FALSE(run.timed_out) << run.out << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("information|업데이트 준비 완료|"), std::string::npos) << run.out;

    const fs::path marker = folder / "new_version_started.marker";
    ASSERT_TRUE(eventually([&] { return fs::exists(marker) && !read_file(marker).empty(); })) << run.out;
    ASSERT_TRUE(eventually([&] { return !fs::exists(folder / "_update_apply.bat"); }));
    EXPECT_TRUE(read_file(program) == new_build) << "the program was not replaced by the new build";
    EXPECT_FALSE(fs::exists(folder / "_update_new.exe"));
    EXPECT_EQ(read_file(marker).rfind("cwd=", 0), 0U) << read_file(marker);
    EXPECT_EQ(read_file(root / "authenticode.txt"), "_update_new.exe|내려받은 파일에 서명이 없습니다.\n");
    EXPECT_EQ(server.request_paths(),
              (std::vector<std::string>{"/versions.json", windows_path, windows_path + ".sig"}));
}

TEST(UpdateEndToEnd, ClosingTheWindowDoesNotWaitForAHangingCheck) {
    const semir::test::TempDir root("semir-update-close");
    const fs::path program = install_program(root);
    const semir::test::PublisherKey publisher;
    CannedAnswer held(200, R"({"semir": {"version": ")" + std::string(kPublishedVersion) + R"("}})");
    held.hold_until_file = root / "release-server";
    LoopbackServer server({{"/versions.json", held}}, semir::test::test_tls_identity());

    // Once the check's request has reached the server, the user closes the window.
    std::atomic<bool> request_seen{false};
    std::thread user([&] {
        request_seen = eventually([&] { return !server.request_paths().empty(); });
        std::ofstream(root / "close-now").close();
    });
    semir::test::ProcessOptions options;
    options.environment = program_environment(server, publisher);
    options.environment.push_back("SEMIR_TEST_CLOSE_WHEN=" + (root / "close-now").string());
    // The check would wait an hour for its answer: only a program that does not wait for it can end.
    options.environment.push_back("SEMIR_TEST_MANIFEST_TIMEOUT_MS=3600000");
    options.working_directory = root.path().string();
    options.timeout = std::chrono::seconds(60);  // a process that waits for the held check never ends
    const semir::test::ProcessResult run = semir::test::run_process({program.string()}, options);
    user.join();

    // The process has ended while the server still holds the request: only now is it released.
    EXPECT_TRUE(request_seen.load());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(root / "release-server"));
    std::ofstream(root / "release-server").close();
    EXPECT_EQ(server.request_paths(), std::vector<std::string>{"/versions.json"});
}

}  // namespace
