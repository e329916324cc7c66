// The Updater on real widgets against loopback HTTPS servers: the silent check and its offer, the
// refusal of a development build, the progress window, every way a download fails (no file left,
// program running on) and the hand-over to the swap script after a verified download.

#include "update/desktop/updater.h"

#include "update/swap_script.h"
#include "update/update_download.h"

#include "scripted_prompts.h"
#include "support/loopback_server.h"
#include "support/publisher_key.h"
#include "support/temp_dir.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QtTest>

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;
using semir::ui::testing::ScriptedPrompts;

namespace {

// "/downloads/세미르" and its signature, as the client sends them.
const std::string kProgramPath = "/downloads/%EC%84%B8%EB%AF%B8%EB%A5%B4";
// Both routes are percent-encoded because these strings are compared with the paths the server
// recorded, and they key the answers in publishing(). A plain UTF-8 path here would match neither.
const std::string kSignaturePath = kProgramPath + ".sig";
const QString kFailureTitle = QStringLiteral("업데이트 실패");

// Reads in binary so that sizes and bytes compare exactly. A missing file gives an empty string
// and no exception, so comparing it with non-empty content fails the test at that line.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes that look nothing like their neighbours, more than one 256 KiB chunk's worth.
std::string program_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The seed must not be zero: the three xor-shift steps below would keep a zero state at zero
    // and fill the whole string with zero bytes. A fixed seed gives the same bytes on each run, so
    // a failure can be repeated.
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

// Compresses in a single deflate call with no loop, so the output buffer has to hold the complete
// result from the start. deflateBound gives that upper limit for this stream's settings.
std::string gzip(const std::string& data) {
    z_stream stream{};
    // Window bits of 15 + 16 make zlib write a gzip header and trailer in place of its own
    // wrapper. That is the format the Content-Encoding: gzip header in the hand-over test
    // announces.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts off the unused tail of the buffer. Without this the server would send zero bytes after
    // the gzip trailer, and the Content-Length would cover them too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The version is pasted into the JSON without escaping, so it must contain no quote or backslash.
// The fixed notice comes back as the second line of the offer text checked below.
std::string manifest(const std::string& version) {
    return R"({"semir": {"version": ")" + version + R"(", "notice": "서식 개선"}})";
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name. Each test builds its own Fixture, so files, recorded boxes and launches do not
// carry over from one row to the next.
class UpdaterTest : public QObject {
    Q_OBJECT

    struct Fixture {
        semir::test::TempDir folder{"semir-updater"};
        // Initialised from folder, so it has to stay declared after it: members are built in
        // declaration order.
        fs::path program = folder / "세미르";
        semir::test::PublisherKey publisher;
        ScriptedPrompts prompts;
        QWidget root;
        std::vector<semir::update::SwapLaunch> launches;
        // Grows together with launches, one entry per start of the script. Each entry is the
        // number of boxes recorded at that moment, which lets a test prove that a box came before
        // the launch.
        std::vector<std::size_t> prompts_seen_at_launch;
        bool ended = false;
        // When set, start_script throws before it records anything, so launches stays empty
        // although a start was attempted.
        bool script_fails = false;

        Fixture() {
            std::ofstream(program, std::ios::binary) << "old version";
            // Sets mode 0755 explicitly, so the result does not depend on the umask of the test
            // run. The hand-over test compares the downloaded file's mode with this one, which
            // differs from the script's 0700.
            fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
            root.resize(400, 300);
            root.show();
        }

        // Builds settings whose effects stay inside the fixture: the script start and the end of
        // the process are recorded, not carried out. Both callbacks hold this, so the Fixture must
        // outlive the Updater; the tests declare f first, which destroys the updater before it.
        semir::update::UpdateSettings settings(const std::string& base_url) {
            semir::update::UpdateSettings settings;
            settings.base_url = base_url;
            settings.running_version = "0.5.0";
            settings.public_key_hex = publisher.public_hex();
            settings.ca_file = semir::test::test_tls_identity().authority;
            settings.executable = program;
            settings.development_build = false;
            settings.start_script = [this](const semir::update::SwapLaunch& launch) {
                if (script_fails) throw std::runtime_error("스크립트 실행 실패(시험)");
                launches.push_back(launch);
                prompts_seen_at_launch.push_back(prompts.recorded.size());
            };
            // Records the request and returns. Ending the process for real would stop the test run
            // before its checks.
            settings.end_process = [this] { ended = true; };
            return settings;
        }

        // The files in the program's folder other than the program itself.
        [[nodiscard]] QStringList leftovers() const {
            // Looks at the top level of the folder without descending. The directory order is
            // unspecified, which does not matter while callers compare with an empty list; a test
            // expecting several names would have to sort them.
            QStringList names;
            for (const auto& entry : fs::directory_iterator(folder.path())) {
                if (entry.path() != program) names << QString::fromStdString(entry.path().filename().string());
            }
            return names;
        }
    };

    // Serves version 0.6.0 with `program` and its signature.
    static std::map<std::string, CannedAnswer> publishing(const std::string& program, const std::string& signature) {
        // The signature is served as given and is not checked against the program, so a test can
        // pair bytes with a signature that does not fit. Callers change the returned map before
        // they pass it to the LoopbackServer.
        return {{"/versions.json", {200, manifest("0.6.0")}},
                {kProgramPath, {200, program}},
                {kSignaturePath, {200, signature}}};
    }

    // Spins the event loop while it waits, so the updater's queued calls can run. On a time-out
    // the macro records the failure and returns from this helper only; the calling test carries on
    // with its next line.
    static void wait_for_background(const semir::update::Updater& updater) {
        QTRY_VERIFY_WITH_TIMEOUT(!updater.background_work_running(), 60000);
        QCoreApplication::processEvents();  // the queued hand-off, if any
    }

private slots:
    // Runs once before the first test, so the environment is settled before any request is made.
    // The no_proxy value has a second use: the hand-over test looks for it in the environment
    // given to the new version.
    void initTestCase() {
        ::setenv("no_proxy", "*", 1);  // a proxy set for the machine must not see loopback traffic
        ::unsetenv("SEMIR_UPDATE_BASE_URL");
    }

    void offersAPublishedVersionAndDecliningLeavesNothing() {
        Fixture f;
        // 0.4.0 is older than the running 0.5.0 and must still be offered, because versions are
        // compared for being different and not for their order.
        LoopbackServer server({{"/versions.json", {200, manifest("0.4.0")}}}, semir::test::test_tls_identity());
        semir::update::Updater updater(f.root, f.prompts, f.settings(server.base_url()));
        // The answer has to be in place before start_check, since the question is asked from the
        // event loop while the test is waiting.
        f.prompts.yes_no_answers = {false};
        updater.start_check();
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.recorded.size(), std::size_t{1}, 60000);
        QCOMPARE(f.prompts.last().kind, QStringLiteral("yes_no"));
        QCOMPARE(f.prompts.last().title, QStringLiteral("업데이트 안내"));
        QCOMPARE(f.prompts.last().text, QStringLiteral("새 버전(0.4.0)이 있습니다. (현재 버전: 0.5.0)\n서식 개선\n\n"
                                                       "지금 자동으로 업데이트하시겠습니까?"));
        wait_for_background(updater);
        // Counted again after the background work has ended, to catch a second box that would
        // appear after the refusal. The single request path below shows that declining fetched
        // neither the program nor its signature.
        QCOMPARE(f.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(f.leftovers(), QStringList());
        QCOMPARE(server.request_paths(), std::vector<std::string>{"/versions.json"});
        QVERIFY(updater.progress_window() == nullptr);
    }

    void checkStaysSilent_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("server_runs");
        QTest::addColumn<bool>("answers_late");
        QTest::newRow("same version") << 200 << QString::fromStdString(manifest("0.5.0")) << true << false;
        QTest::newRow("no entry") << 200 << R"({"semir2": {"version": "0.6.0"}})" << true << false;
        QTest::newRow("empty version") << 200 << R"({"semir": {"version": ""}})" << true << false;
        QTest::newRow("not JSON") << 200 << "<html>점검 중</html>" << true << false;
        // The body alone would lead to an offer of 0.6.0, so this row passes only if the error
        // status makes the client disregard it.
        QTest::newRow("error status with a manifest body")
            << 503 << QString::fromStdString(manifest("0.6.0")) << true << false;
        QTest::newRow("answer after the time-out") << 200 << QString::fromStdString(manifest("0.6.0")) << true << true;
        QTest::newRow("no server") << 200 << "" << false << false;
    }
    void checkStaysSilent() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, server_runs);
        QFETCH(bool, answers_late);
        Fixture f;
        std::unique_ptr<LoopbackServer> server;
        // Stays in use for the row without a server; the other rows replace it with the address of
        // the running one.
        std::string base_url = semir::test::unused_loopback_url("https");
        if (server_runs) {
            // For the late row the delay of 3.0 has to stay well above the 300 ms manifest
            // time-out set below; otherwise the manifest would arrive in time and be offered.
            server = std::make_unique<LoopbackServer>(
                std::map<std::string, CannedAnswer>{
                    {"/versions.json", {status, body.toStdString(), {}, answers_late ? 3.0 : 0.0}}},
                semir::test::test_tls_identity());
            base_url = server->base_url();
        }
        auto settings = f.settings(base_url);
        settings.manifest_timeout = std::chrono::milliseconds(300);
        semir::update::Updater updater(f.root, f.prompts, settings);
        updater.start_check();
        // Silence can be judged only after the check has finished. Counting boxes straight after
        // start_check would pass for any answer.
        wait_for_background(updater);
        QCOMPARE(f.prompts.recorded.size(), std::size_t{0});
        QCOMPARE(f.leftovers(), QStringList());
        // One request even when the answer was late or an error: a failed check is not repeated.
        if (server) QCOMPARE(server->request_paths(), std::vector<std::string>{"/versions.json"});
    }

    void noHostMeansNoCheck() {
        Fixture f;
        auto settings = f.settings("");
        // settings("") stores an empty string, which is still a value. reset() removes it, and an
        // absent base URL is the case tested here.
        settings.base_url.reset();
        semir::update::Updater updater(f.root, f.prompts, settings);
        updater.start_check();
        // Checked without waiting, directly after start_check: with no host, no background work
        // may even begin.
        QVERIFY(!updater.background_work_running());
        QCoreApplication::processEvents();
        QCOMPARE(f.prompts.recorded.size(), std::size_t{0});
    }

    void developmentBuildRefusesToUpdate() {
        Fixture f;
        // The server offers a complete update with a valid signature, so the refusal can come only
        // from development_build. The empty request list below shows that it happens before any
        // network access.
        LoopbackServer server(publishing("new", f.publisher.sign("new")), semir::test::test_tls_identity());
        auto settings = f.settings(server.base_url());
        settings.development_build = true;
        semir::update::Updater updater(f.root, f.prompts, settings);
        // Enters at the update step itself, without start_check and its question. That is why the
        // information box is the first and only one recorded.
        updater._apply_auto_update(QStringLiteral("0.6.0"));
        QCOMPARE(f.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(f.prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(f.prompts.last().title, QStringLiteral("안내"));
        QCOMPARE(f.prompts.last().text, QStringLiteral("개발 버전(소스 실행)에서는 자동 업데이트를 지원하지 않습니다.\n"
                                                       "소스 파일을 직접 갱신해주세요."));
        QVERIFY(updater.progress_window() == nullptr);
        QVERIFY(!updater.background_work_running());
        QVERIFY(server.request_paths().empty());
        QCOMPARE(f.leftovers(), QStringList());
    }

    void progressWindowIsShownWhileTheDownloadRuns() {
        Fixture f;
        const semir::test::TempDir gate("semir-gate");
        const std::string program = "new version";
        auto routes = publishing(program, f.publisher.sign(program));
        // The server holds the program back until this file exists. The window can therefore be
        // examined for as long as needed, with no race against a fast loopback download.
        routes[kProgramPath].hold_until_file = gate / "release";
        LoopbackServer server(routes, semir::test::test_tls_identity());
        semir::update::Updater updater(f.root, f.prompts, f.settings(server.base_url()));
        updater._apply_auto_update(QStringLiteral("0.6.0"));

        QDialog* window = updater.progress_window();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("업데이트"));
        QCOMPARE(window->size(), QSize(360, 120));
        // Minimum and maximum equal to the current size mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), QSize(360, 120));
        QCOMPARE(window->maximumSize(), QSize(360, 120));
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(window->parentWidget(), &f.root);
        const auto* label = window->findChild<QLabel*>(QStringLiteral("update_progress_label"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), QStringLiteral("새 버전(0.6.0)을 내려받는 중입니다...\n잠시만 기다려주세요."));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->font().family(), QStringLiteral("맑은 고딕"));
        QCOMPARE(label->font().pointSize(), 10);
        QCOMPARE(window->layout()->contentsMargins().top(), 28);
        QCOMPARE(window->layout()->contentsMargins().bottom(), 28);
        QVERIFY(updater.background_work_running());

        // Creating the file lets the held answer go. The update then runs to its end, and the
        // window must be gone by the time end_process is called.
        std::ofstream(gate / "release").close();
        QTRY_VERIFY_WITH_TIMEOUT(f.ended, 60000);
        QVERIFY(updater.progress_window() == nullptr);
    }

    void failedDownloadLeavesNoFileAndTheProgramRunning_data() {
        // kind selects the fault in the switch of the test below; kinds 2 and 6 are applied
        // through the settings instead, as no route has to change for them.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("message_is_prefix");
        // The server sends 300 * 1024 = 307200 bytes but declares 400 * 1024 = 409600, and the
        // message must name both numbers. Changing either size in the test means changing this
        // text.
        QTest::newRow("short body") << 0 << "다운로드가 중간에 끊겼습니다 (307200/409600바이트)" << false;
        // Compared as a prefix because further text follows the colon, which the test leaves open.
        QTest::newRow("server error") << 1 << "서버가 오류로 응답했습니다 (HTTP 500): " << true;
        QTest::newRow("no server") << 2 << "서버에 연결할 수 없습니다: " << true;
        QTest::newRow("signature of other bytes")
            << 3 << "내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다." << false;
        QTest::newRow("signed with another key")
            << 4 << "내려받은 파일의 서명이 올바르지 않습니다. 손상되었거나 변조된 파일입니다." << false;
        QTest::newRow("no signature published") << 5 << "내려받은 파일에 서명이 없습니다." << false;
        QTest::newRow("no public key built in")
            << 6 << "이 프로그램에는 업데이트 서명을 확인할 공개 키가 없어 내려받은 파일을 확인할 수 없습니다."
            << false;
    }
    void failedDownloadLeavesNoFileAndTheProgramRunning() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, message_is_prefix);
        Fixture f;
        const std::string program = program_bytes(300 * 1024);
        auto routes = publishing(program, f.publisher.sign(program));
        // Changes the routes before the server is built from them; later edits to this map would
        // not belong to the set-up the server was given.
        switch (kind) {
            case 0: routes[kProgramPath].headers = {{"Content-Length", std::to_string(400 * 1024)}}; break;
            case 1: routes[kProgramPath].status = 500; break;
            case 3: routes[kSignaturePath].body = f.publisher.sign(program + "!"); break;
            // Signs the right bytes with a second key pair, while the settings carry the public
            // half of f.publisher. Kind 3 is the reverse: the right key over one byte too many.
            case 4: routes[kSignaturePath].body = semir::test::PublisherKey().sign(program); break;
            case 5: routes.erase(kSignaturePath); break;
            default: break;
        }
        LoopbackServer server(routes, semir::test::test_tls_identity());
        auto settings = f.settings(kind == 2 ? semir::test::unused_loopback_url("https") : server.base_url());
        if (kind == 6) settings.public_key_hex.clear();
        // A file left by an earlier attempt goes too.
        std::ofstream(f.folder / semir::update::POSIX_UPDATE_FILES.new_file) << "stale";

        semir::update::Updater updater(f.root, f.prompts, settings);
        updater._apply_auto_update(QStringLiteral("0.6.0"));
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.recorded.size(), std::size_t{1}, 60000);
        const auto& shown = f.prompts.last();
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.title, kFailureTitle);
        const QString head = QStringLiteral("새 버전을 내려받지 못했습니다.\n(");
        QVERIFY2(shown.text.startsWith(head) && shown.text.endsWith(')'), qPrintable(shown.text));
        // Removes the fixed head and the closing parenthesis by length, since a message may
        // contain parentheses of its own, as "(HTTP 500)" does. For "no signature published" the
        // text has 38 characters: 38 - 19 for the head - 1 leaves the 18 of the message.
        const QString error_text = shown.text.mid(head.size(), shown.text.size() - head.size() - 1);
        if (message_is_prefix) {
            QVERIFY2(error_text.startsWith(message), qPrintable(error_text));
        } else {
            QCOMPARE(error_text, message);
        }
        QVERIFY(updater.progress_window() == nullptr);
        QCOMPARE(f.leftovers(), QStringList());
        QCOMPARE(read_file(f.program), std::string("old version"));
        QVERIFY(f.launches.empty());
        // The box can appear before the background work is completely over. Waiting here gives a
        // wrongly queued hand-over the chance to run before ended is checked.
        wait_for_background(updater);
        QVERIFY(!f.ended);
        QVERIFY(f.root.isVisible());
    }

    void verifiedDownloadHandsOverToTheSwapScript_data() {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("compressed: decoded size differs from Content-Length") << true;
    }
    void verifiedDownloadHandsOverToTheSwapScript() {
        QFETCH(bool, compressed);
        Fixture f;
        // Repetitive enough to compress well, longer than two chunks.
        std::string program;
        while (program.size() < 700 * 1024) program += "세미르 새 버전 " + std::to_string(program.size()) + "\n";
        // The signature covers the decoded program in both rows. In the compressed row the
        // verification must therefore use the decoded bytes, while Content-Length counts the
        // smaller gzip body.
        auto routes = publishing(compressed ? gzip(program) : program, f.publisher.sign(program));
        if (compressed) routes[kProgramPath].headers = {{"Content-Encoding", "gzip"}};
        LoopbackServer server(routes, semir::test::test_tls_identity());
        ::setenv("ARGV0", "launcher-set", 1);
        // ARGV0 is already set at this point and stays set until the update has ended, so its
        // absence from the launch environment below shows that it was filtered out.
        semir::update::Updater updater(f.root, f.prompts, f.settings(server.base_url()));
        updater._apply_auto_update(QStringLiteral("0.6.0"));
        // end_process is the last step of the hand-over, so once it has been called the files, the
        // box and the launch can be checked without more waiting.
        QTRY_VERIFY_WITH_TIMEOUT(f.ended, 60000);
        ::unsetenv("ARGV0");

        QCOMPARE(f.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(f.prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(f.prompts.last().title, QStringLiteral("업데이트 준비 완료"));
        QCOMPARE(f.prompts.last().text,
                 QStringLiteral("새 버전(0.6.0) 다운로드를 완료했습니다.\n확인을 누르면 프로그램이 "
                                "종료되고, 잠시 후 새 버전이 자동으로 다시 실행됩니다."));
        QVERIFY(updater.progress_window() == nullptr);

        const fs::path new_file = f.folder / "_update_new";
        const fs::path script = f.folder / "_update_apply.sh";
        QVERIFY(read_file(new_file) == program);
        // The new file has to carry the old program's mode, 0755 here, because it takes the
        // program's place and must stay executable for the same users.
        QCOMPARE(fs::status(new_file).permissions(), fs::status(f.program).permissions());
        QCOMPARE(read_file(script), semir::update::posix_swap_script());
        QCOMPARE(fs::status(script).permissions(), fs::perms::owner_all);
        // Replacing the program is the script's work, and the fixture only records its start, so
        // the old content must still be there.
        QCOMPARE(read_file(f.program), std::string("old version"));

        // The script starts once, after the user has closed the completion box.
        QCOMPARE(f.launches.size(), std::size_t{1});
        QCOMPARE(f.prompts_seen_at_launch.front(), std::size_t{1});
        const auto& launch = f.launches.front();
        QCOMPARE(launch.script, script);
        QCOMPARE(launch.program, f.program);
        QCOMPARE(launch.new_file, new_file);
        QCOMPARE(launch.working_folder, f.folder.path());
        // rfind with position 0 can match only at the start, so this tests for a prefix and
        // ignores a value that happens to contain "ARGV0=".
        QVERIFY(std::none_of(launch.environment.begin(), launch.environment.end(),
                             [](const std::string& entry) { return entry.rfind("ARGV0=", 0) == 0; }));
        // Guards against the opposite mistake of handing over an empty environment: a variable
        // unrelated to the launcher has to survive the filtering.
        QVERIFY(std::any_of(launch.environment.begin(), launch.environment.end(),
                            [](const std::string& entry) { return entry.rfind("no_proxy=", 0) == 0; }));
        // The order counts: the program first, then its signature. The manifest is absent because
        // the test skipped start_check.
        QCOMPARE(server.request_paths(), (std::vector<std::string>{kProgramPath, kSignaturePath}));
    }

    void scriptThatCannotStartKeepsTheProgramRunning() {
        Fixture f;
        const std::string program = "new version";
        LoopbackServer server(publishing(program, f.publisher.sign(program)), semir::test::test_tls_identity());
        f.script_fails = true;
        semir::update::Updater updater(f.root, f.prompts, f.settings(server.base_url()));
        updater._apply_auto_update(QStringLiteral("0.6.0"));
        // Two boxes are expected because the script is started after the completion box has been
        // closed. The failure can be reported only in a second box, with the text of the thrown
        // exception in parentheses.
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.recorded.size(), std::size_t{2}, 60000);
        QCOMPARE(f.prompts.recorded[0].title, QStringLiteral("업데이트 준비 완료"));
        QCOMPARE(f.prompts.recorded[1].title, kFailureTitle);
        QCOMPARE(f.prompts.recorded[1].text,
                 QStringLiteral("새 버전을 내려받지 못했습니다.\n(스크립트 실행 실패(시험))"));
        // Both the downloaded program and the script had been written by now, and both must be
        // removed again when the start fails.
        QCOMPARE(f.leftovers(), QStringList());
        QTest::qWait(300);  // longer than the hand-over's 200 ms: the process must not be ended
        QVERIFY(!f.ended);
    }
};

// Provides main with a QApplication, which the widgets need. The .moc include has to follow the
// class, since a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(UpdaterTest)
#include "updater_test.moc"
