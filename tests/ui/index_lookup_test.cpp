// The index tab's on-line look-ups on the real widgets, against loopback servers that answer like
// the research institute's pages (plain HTTP) and the ECOS StatisticSearch service (HTTPS with a
// test authority): what is filled in, what is reported, and what a failure leaves in place.

#include "index_screen.h"
#include "scripted_prompts.h"
#include "sources/ecos_client.h"
#include "support/loopback_server.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/app.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using semir::CategoryTexts;
using semir::CostCategory;
using semir::Decimal;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;
using semir::ui::App;
using semir::ui::IndexAdjustmentTab;
using semir::ui::testing::ScriptedPrompts;

namespace {

// std::string is read as UTF-8 here, which the Korean texts rely on when they are compared with
// widget texts.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Saved before each test by init(), put into every query path by ecos_path(), and searched for in
// the error text when no service answers.
const std::string kKey = "LOOKUPKEY42";

// Nothing listens on these; every test that needs a service points the host at its own server.
std::string& dead_ecos_url() {
    // Empty until initTestCase() assigns through the returned reference. After that ~Services()
    // reads it to make the host unreachable again.
    static std::string url;
    return url;
}
std::string& dead_institute_url() {
    // Filled and used in the same way as the ECOS address, but for plain HTTP.
    static std::string url;
    return url;
}

// --- The institute's pages ---

// Wage table: 2023 하반기 (announced 2023-09-01), 2024 상반기 (2024-01-01), 2024 하반기 (2024-09-01,
// a row of eight cells under the year of the row above), as the site writes them.
const std::string kWagePage = R"(<html><head><meta charset="utf-8"></head><body>
<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th><th>광전자직종</th>
<th>국가유산직종</th><th>원자력직종</th><th>기타직종</th></tr>
<tr><td>2023</td><td>하반기</td><td>2023. 9. 1</td><td>240,114</td><td>(127)255,396</td><td>1</td><td>2</td><td>3</td><td>4</td></tr>
<tr><td>2024</td><td>상반기</td><td>2024.1.1</td><td>246,505</td><td>(132)265,516</td><td>1</td><td>2</td><td>3</td><td>4</td></tr>
<tr><td>하반기</td><td>2024.9.1</td><td>253,115</td><td>276,011</td><td>1</td><td>2</td><td>3</td><td>4</td></tr>
</table></body></html>)";

// Notice tables inside a layout table. Telecom, port and civil notices from 2023-07, electrical only
// from 2024-01-05.
const std::string kNoticePage = R"(<html><head><meta charset="utf-8"></head><body><table><tr><td>
<table><tr><th>년도</th><th>구분</th><th>발표일</th><th>표준시장단가집</th></tr>
<tr><td>2023</td><td>하반기</td><td>2023.7.1</td><td>국토교통부 공고 제2023-500호</td></tr>
<tr><td>하반기</td><td>2023.7.1</td><td>해양수산부 공고 제2023-51호</td></tr>
<tr><td>하반기</td><td>2023.7.3</td><td>과학기술정보통신부 공고 제2023-80호</td></tr>
<tr><td>2024</td><td>상반기</td><td>2024.1.2</td><td>국토교통부 공고 제2023-1234호</td></tr>
<tr><td>상반기</td><td>2024.1.5</td><td>산업통상자원부 공고 제2024-5호</td></tr>
<tr><td>하반기</td><td>2024.7.1</td><td>국토교통부 공고 제2024-700호</td></tr>
</table></td></tr></table></body></html>)";

// --- The ECOS service ---

// C, D, E and F with their ECOS item codes.
const std::array<std::pair<const char*, const char*>, 4> kItems = {
    {{"C", "2AA"}, {"D", "3AA"}, {"E", "4AA"}, {"F", "1AA"}}};

// Index values of C, D, E and F by month.
const std::map<std::string, std::array<const char*, 4>> kIndices = {
    {"202310", {"134.51", "121.95", "145.12", "140.07"}},
    {"202402", {"130.02", "122.76", "147.61", "142.5"}},
    {"202410", {"128.9", "122.40", "152.3", "139.88"}},
};

// The month stands twice, as the start and the end of the range, so one query covers one month:
// "202310" and "2AA" give a path ending in /M/202310/202310/2AA. The server's routes and the
// expected request lists both come from here, so a change to this function moves both together.
std::string ecos_path(const std::string& month, const std::string& item) {
    return "/api/StatisticSearch/" + kKey + "/json/kr/1/100/404Y014/M/" + month + "/" + month + "/" + item;
}

// The value goes in as a JSON string, not as a number, so "122.40" keeps its last zero. The tests
// expect that exact text in the row, the entry and the result box.
std::string ecos_answer(const std::string& month, const std::string& value) {
    return R"({"StatisticSearch": {"list_total_count": 1, "row": [{"STAT_CODE": "404Y014", "TIME": ")" + month +
           R"(", "DATA_VALUE": ")" + value + R"("}]}})";
}

// Answers for every category in the given months.
std::map<std::string, CannedAnswer> ecos_routes(std::initializer_list<const char*> months) {
    std::map<std::string, CannedAnswer> routes;
    for (const char* month : months) {
        for (std::size_t i = 0; i < kItems.size(); ++i) {
            // i picks the item code and its value together, so the arrays in kIndices must keep
            // the order of kItems. A month that is not in kIndices makes at() throw.
            routes[ecos_path(month, kItems[i].second)] = {200, ecos_answer(month, kIndices.at(month)[i])};
        }
    }
    return routes;
}

// The eight queries in the order the look-up sends them: per category, base month then comparison.
std::vector<std::string> ecos_queries(const std::string& base_month, const std::string& compare_month) {
    std::vector<std::string> paths;
    for (const auto& item : kItems) {
        // Tests compare the whole list, so swapping these two lines, or adding a query in between,
        // fails them even when the same paths are asked for.
        paths.push_back(ecos_path(base_month, item.second));
        paths.push_back(ecos_path(compare_month, item.second));
    }
    return paths;
}

// The error line text of a missing key: it names the settings dialog and the file it writes.
QString missing_key_message() {
    // LOCALAPPDATA must be set by now, since building a path from a null pointer is undefined;
    // initTestCase() sets it before any test runs. The path is spelled out here, not taken from
    // CONFIG_PATH(), so that the message is checked against an independent value.
    const fs::path settings_file = fs::path(std::getenv("LOCALAPPDATA")) / "세미르" / "ecos_설정.json";
    return QStringLiteral("ECOS API 키가 설정되어 있지 않습니다. ") + q(std::string(semir::ECOS_KEY_SITE_URL)) +
           QStringLiteral("에서 발급받은 키를 메뉴 '설정 → 온라인 조회 설정…'에 입력해주세요 (저장 위치: ") +
           q(settings_file.string()) + QStringLiteral(").");
}

// --- The screen ---

struct Screen : semir::ui::testing::IndexScreen {
    // A failing QVERIFY2 leaves only this function, not the test that called it. The missing field
    // is reported and the null pointer is not used, but the test goes on with that input unset.
    void set_text(const char* name, const QString& text) const {
        QLineEdit* line = field(name);
        QVERIFY2(line != nullptr, name);
        line->setText(text);
    }
    // Bid on the contract day, so that the base indices are those of the contract's month.
    void fill_dates(const QString& contract, const QString& last_adjustment, const QString& base) const {
        set_text("bid_date_entry", contract);
        set_text("contract_date_entry", contract);
        set_text("last_adjustment_date_entry", last_adjustment);
        set_text("adjustment_base_date_entry", base);
    }
    // Tests read the recorded boxes and the request lists straight after this call, so they rely
    // on the click having run the whole look-up, result box included.
    void fetch() const { click("fetch_indices_button"); }
    void check_notices() const { click("check_market_price_notices_button"); }

    // Finds the row by the key stored in column 0, such as "A", and not by its label or position.
    // The result is the six column texts, or an empty list when no row has that key, so an index
    // such as [4] needs a row that exists.
    QStringList row_texts(const QString& value) const {
        QStringList texts;
        for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tab->tree()->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() != value) continue;
            for (int column = 0; column < 6; ++column) texts << item->text(column);
        }
        return texts;
    }
    // A snapshot of all rows in display order, compared before and after an action that must leave
    // the table alone.
    QList<QStringList> all_rows() const {
        QList<QStringList> rows;
        for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
            rows << row_texts(tab->tree()->topLevelItem(i)->data(0, Qt::UserRole).toString());
        }
        return rows;
    }
    // Gives the stored texts, which differ from what the row shows: an amount of 1000000 reads
    // "1000000" here and "1,000,000" in the tree. "(none)" marks a category without an entry.
    QString entry_text(CostCategory category) const {
        const auto stored = tab->entry(category);
        if (!stored) return QStringLiteral("(none)");
        return q(stored->amount + " " + stored->base_index + " " + stored->compare_index);
    }
    // The order of the stored entries, not of the tree rows. The tree also has rows for categories
    // without an entry, so the two can differ in length and order.
    std::vector<CostCategory> entry_order() const {
        std::vector<CostCategory> order;
        for (const CategoryTexts& stored : tab->entries()) order.push_back(stored.category);
        return order;
    }
};

// The order is amount, base index, comparison index. All three are plain text, so swapped
// arguments still compile.
CategoryTexts entry(CostCategory category, const char* amount, const char* base, const char* compare) {
    return {category, amount, base, compare};
}

// The two services on loopback, the hosts pointed at them and the tab's transports set to trust the
// test authority with short time-outs. A service left out stays unreachable.
class Services {
public:
    // std::nullopt starts no server and leaves the host at its dead address. ecos_timeout is a
    // parameter so that the time-out case can wait for 500 ms instead of 5 s.
    Services(IndexAdjustmentTab& tab, std::optional<std::map<std::string, CannedAnswer>> institute_routes,
             std::optional<std::map<std::string, CannedAnswer>> ecos_routes,
             std::chrono::milliseconds ecos_timeout = 5s) {
        if (institute_routes) {
            // The server must be running before its address can be published. setenv copies the
            // text, so the temporary string from base_url() may end with the statement.
            institute = std::make_unique<LoopbackServer>(std::move(*institute_routes));
            ::setenv("SEMIR_INSTITUTE_BASE_URL", institute->base_url().c_str(), 1);
        }
        if (ecos_routes) {
            // Passing the TLS identity makes this server speak HTTPS. Its certificate is accepted
            // only because the tab is given the authority of the same identity as ca_file below.
            ecos = std::make_unique<LoopbackServer>(std::move(*ecos_routes), semir::test::test_tls_identity());
            ::setenv("SEMIR_ECOS_BASE_URL", ecos->base_url().c_str(), 1);
        }
        // Set even when a service is left out, so that attempts on a dead address are bound by the
        // short time-outs as well. The institute is plain HTTP and needs no authority file.
        semir::ui::LookupTransports transports;
        transports.ecos.timeout = ecos_timeout;
        transports.ecos.ca_file = semir::test::test_tls_identity().authority;
        transports.institute.timeout = 5s;
        tab.set_lookup_transports(transports);
    }
    // The body runs before the members are destroyed, so both hosts point at the dead addresses
    // again before the servers stop. The next test then starts with nothing reachable, whatever
    // this one used.
    ~Services() {
        ::setenv("SEMIR_INSTITUTE_BASE_URL", dead_institute_url().c_str(), 1);
        ::setenv("SEMIR_ECOS_BASE_URL", dead_ecos_url().c_str(), 1);
    }
    // A copy's destructor would reset the hosts while the first object's servers were still in
    // use.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // An empty list means either that the server was left out or that nobody asked it. A test that
    // claims no request was sent must therefore start the server.
    std::vector<std::string> institute_requests() const {
        return institute ? institute->request_paths() : std::vector<std::string>{};
    }
    std::vector<std::string> ecos_requests() const { return ecos ? ecos->request_paths() : std::vector<std::string>{}; }

    // Null when the service was left out. The members are public because a test builds the
    // expected error text from the server's own address.
    std::unique_ptr<LoopbackServer> institute;
    std::unique_ptr<LoopbackServer> ecos;
};

// The page is a parameter so that tests can serve one without the wage table or with a value
// blanked out.
std::map<std::string, CannedAnswer> wage_route(const std::string& page = kWagePage) {
    return {{"/infomation04.htm", {200, page}}};
}
// Has a different path from wage_route(), so the two maps can be merged without losing a page.
std::map<std::string, CannedAnswer> notice_route() { return {{"/infomation18.htm", {200, kNoticePage}}}; }

// The result for 2023-10-04 and 2024-10-01. The wage is that of the latest announcement up to each
// date: 2023-09-01 gives 255,396 and 2024-09-01 gives 276,011, with the leading "(127)" dropped.
// The other lines are the 202310 and 202410 columns of kIndices, digits unchanged.
const QString kFullResult = QStringLiteral(
    "A(노무비, 공사직종 평균): 255,396원 → 276,011원 (건설계약관리연구소)\n"
    "C(C 광산품): 134.51 → 128.9\n"
    "D(D 공산품): 121.95 → 122.40\n"
    "E(E 전력수도가스): 145.12 → 152.3\n"
    "F(F 농림수산품): 140.07 → 139.88");

}  // namespace

// QtTest runs the slots in the order they are declared, with init() and cleanup() around each one
// and around each data row. Every test builds its own Screen and then, where it needs them, its
// Services. The environment and the settings folder are shared by the whole process, which is why
// they are put back after each use.
class IndexLookupTest : public QObject {
    Q_OBJECT

    fs::path settings_root_;

private slots:
    void initTestCase() {
        // Before anything reads the settings folder, which is fixed on first use.
        settings_root_ = fs::temp_directory_path() / ("semir-lookup-" + std::to_string(::getpid()));
        ::setenv("LOCALAPPDATA", settings_root_.c_str(), 1);
        // Both addresses are needed before the first Services object ends, since its destructor
        // hands them back. They also go into the environment below, so a test that starts no
        // server cannot reach the real services.
        dead_ecos_url() = semir::test::unused_loopback_url("https");
        dead_institute_url() = semir::test::unused_loopback_url("http");
        ::setenv("SEMIR_ECOS_BASE_URL", dead_ecos_url().c_str(), 1);
        ::setenv("SEMIR_INSTITUTE_BASE_URL", dead_institute_url().c_str(), 1);
        ::setenv("no_proxy", "*", 1);  // a proxy set for the machine must not see loopback traffic
        // A guard for the calls that save and delete settings: if CONFIG_PATH() pointed elsewhere,
        // init() and cleanup() would work on the user's own folder. A failure here keeps QtTest
        // from running the tests.
        QCOMPARE(semir::CONFIG_PATH(), settings_root_ / "세미르" / "ecos_설정.json");
    }
    // Runs before each data row too, so a test that deletes the settings folder does not take the
    // key away from the next one. Saving must work with the folder absent, because cleanup()
    // removes it.
    void init() { semir::save_api_key(kKey); }
    // remove_all accepts a path that no longer exists, which matters for the tests that delete the
    // folder themselves.
    void cleanup() { fs::remove_all(semir::CONFIG_DIR()); }
    void cleanupTestCase() { fs::remove_all(settings_root_); }

    // After a calculation: every category filled, typed amounts kept, new categories with amount 0 at
    // the end of the order, the last calculation's columns, result and summary untouched.
    void fills_every_category_and_keeps_amounts_and_the_last_calculation() {
        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        screen.set_text("advance_payment_rate_entry", "0.3");
        screen.set_text("net_cost_entry", "2000000");
        screen.set_text("applicable_price_base_entry", "1600000");
        screen.set_text("aux_labor_cost_amount_entry", "300");
        screen.set_text("aux_accident_rate_entry", "0.0373");
        screen.set_text("aux_labor_compare_index_entry", "105");
        // A and D get entries before the look-up, so the categories it adds come after them: A, D,
        // C, E, F and not the alphabet's order.
        screen.tab->set_entry(entry(CostCategory::A, "300", "100", "105"));
        screen.tab->set_entry(entry(CostCategory::D, "1000000", "110", "113.7"));
        screen.click("calculate_button");
        // The description may be evaluated even when the check holds, so last() is called only if
        // a box was recorded.
        QVERIFY2(screen.prompts.recorded.empty(),
                 qPrintable(screen.prompts.recorded.empty() ? QString() : screen.prompts.last().text));
        const QStringList a_before = screen.row_texts("A");
        const QStringList d_before = screen.row_texts("D");
        // Columns 4 and 5 must hold calculated values here. With "-" in them, the later check that
        // the look-up left them alone would prove nothing.
        QVERIFY(a_before[4] != "-" && d_before[4] != "-");
        const QString summary_before = screen.tab->summary();
        // Held by value, so the checks after the look-up compare with the old number and not with
        // whatever the tab's result has become.
        const Decimal k_before = screen.tab->last_result()->adjustment_rate_k;

        Services services(*screen.tab, wage_route(), ecos_routes({"202310", "202410"}));
        screen.fetch();

        // The calculation recorded no box, so this one is the look-up's, and it covers all five
        // categories at once.
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("지수 자동조회 결과"));
        QCOMPARE(screen.prompts.last().text, kFullResult);
        // The wage page once, then two queries per category, base month first.
        QCOMPARE(services.institute_requests(), std::vector<std::string>{"/infomation04.htm"});
        QCOMPARE(services.ecos_requests(), ecos_queries("202310", "202410"));

        // The wage is stored as plain digits, 276011, although the box shows 276,011. The last two
        // columns still belong to the calculation made with 100 and 105, and stay until the next
        // one.
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "300", "255396", "276011", a_before[4], a_before[5]}));
        QCOMPARE(screen.row_texts("D"),
                 (QStringList{"D 공산품", "1,000,000", "121.95", "122.40", d_before[4], d_before[5]}));
        QCOMPARE(screen.row_texts("C"), (QStringList{"C 광산품", "0", "134.51", "128.9", "-", "-"}));
        QCOMPARE(screen.row_texts("E"), (QStringList{"E 전력수도가스", "0", "145.12", "152.3", "-", "-"}));
        QCOMPARE(screen.row_texts("F"), (QStringList{"F 농림수산품", "0", "140.07", "139.88", "-", "-"}));
        QCOMPARE(screen.entry_order(), (std::vector<CostCategory>{CostCategory::A, CostCategory::D, CostCategory::C,
                                                                  CostCategory::E, CostCategory::F}));
        QCOMPARE(screen.entry_text(CostCategory::D), QStringLiteral("1000000 121.95 122.40"));

        QCOMPARE(screen.tab->summary(), summary_before);
        QCOMPARE(screen.tab->last_result()->adjustment_rate_k, k_before);
        // The app hands out an index result of its own beside the tab's, and the look-up must
        // leave both alone.
        QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, k_before);
        // The labour indices among the auxiliary inputs are separate from those of category A: A
        // now holds 255396 and 276011, while these keep 100 and 105.
        QCOMPARE(screen.tab->aux_text("labor_base_index"), QStringLiteral("100"));
        QCOMPARE(screen.tab->aux_text("labor_compare_index"), QStringLiteral("105"));
        QVERIFY(QApplication::overrideCursor() == nullptr);  // the busy pointer is gone

        // The whole look-up is one step of "실행 취소": every category is back as it was.
        screen.click("undo_index_button");
        // The calculated columns come back together with the indices. C keeps its row, showing
        // amount 0 and dashes, although its entry is gone, so the entry order is checked as well.
        QCOMPARE(screen.row_texts("A"), a_before);
        QCOMPARE(screen.row_texts("D"), d_before);
        QCOMPARE(screen.row_texts("C"), (QStringList{"C 광산품", "0", "-", "-", "-", "-"}));
        QCOMPARE(screen.entry_order(), (std::vector<CostCategory>{CostCategory::A, CostCategory::D}));
        // One undo empties the history, so neither the set_entry() calls nor the calculation may
        // have added a step of their own.
        QVERIFY(!screen.tab->can_undo());
    }

    // Without a key no query reaches the ECOS service; A is still looked up.
    void without_a_settings_file_each_index_category_names_the_file_to_create() {
        // init() has just saved a key, so the folder has to go before the look-up for it to find
        // none.
        fs::remove_all(semir::CONFIG_DIR());
        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        Services services(*screen.tab, wage_route(), ecos_routes({"202310", "202410"}));
        screen.fetch();

        const QString missing = missing_key_message();
        // A single arg() replaces every %1, so the same message stands in all four lines.
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("A(노무비, 공사직종 평균): 255,396원 → 276,011원 (건설계약관리연구소)"
                                "\n\n⚠ C: %1\n⚠ D: %1\n⚠ E: %1\n⚠ F: %1")
                     .arg(missing));
        // The server is up and has an answer for every query, so an empty list shows that none was
        // sent, not that none arrived.
        QVERIFY(services.ecos_requests().empty());
        QCOMPARE(screen.row_texts("C"), (QStringList{"C 광산품", "0", "-", "-", "-", "-"}));
        QCOMPARE(screen.entry_order(), std::vector<CostCategory>{CostCategory::A});
    }

    // No server answers at all: nothing found, five error lines in the order A, C, D, E, F, none with
    // the key, and the tab exactly as it was.
    void with_every_service_unreachable_nothing_changes_and_five_errors_are_listed() {
        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        screen.tab->set_entry(entry(CostCategory::E, "500", "100", "101"));
        const QList<QStringList> rows_before = screen.all_rows();
        // The key is present, so C to F fail on the connection and not with the missing-key
        // message. Both hosts keep their dead addresses.
        Services services(*screen.tab, std::nullopt, std::nullopt);
        screen.fetch();

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().title, QStringLiteral("지수 자동조회 결과"));
        const QString text = screen.prompts.last().text;
        const QStringList lines = text.split('\n');
        // Seven lines: the notice that nothing was found, a blank one and five errors.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("(조회된 항목 없음)"));
        QCOMPARE(lines[1], QString());
        const char* letters[] = {"A", "C", "D", "E", "F"};
        for (int i = 0; i < 5; ++i) {
            // The reason inside the brackets is not pinned to a wording. The checks below want the
            // fixed start, the closing bracket and at least one character between them.
            const QString prefix = QStringLiteral("⚠ %1: 조회 중 오류 (").arg(QLatin1String(letters[i]));
            QVERIFY2(lines[i + 2].startsWith(prefix) && lines[i + 2].endsWith(')') &&
                         lines[i + 2].size() > prefix.size() + 1,
                     qPrintable(lines[i + 2]));
        }
        // The key is part of the query path, so an error that quoted the address as it was sent
        // would show it to the user.
        QVERIFY2(!text.contains(q(kKey)), qPrintable(text));
        QCOMPARE(screen.all_rows(), rows_before);
        QCOMPARE(screen.entry_text(CostCategory::E), QStringLiteral("500 100 101"));
        // A failed category must not leave an entry with amount 0 behind, as a successful one does
        // when it is new.
        QCOMPARE(screen.tab->entries().size(), std::size_t{1});
    }

    // E's base month is answered, its comparison month is not: E keeps its entry and row, the
    // other categories are filled, and the failure is reported in the way that fits it.
    void a_category_whose_comparison_month_fails_keeps_its_entry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<double>("delay");
        QTest::addColumn<int>("timeout_ms");
        QTest::addColumn<QString>("line");  // {url}: the masked address of the failed query
        // This failure arrives with HTTP status 200, so only the body tells it from an answer.
        QTest::newRow("error result") << 200
                                      << R"({"RESULT": {"CODE": "INFO-200", "MESSAGE": "해당하는 데이터가 없습니다."}})"
                                      << 0.0 << 5000 << "E: ECOS API 오류: INFO-200 해당하는 데이터가 없습니다.";
        // A well-formed answer with an empty row list is reported as missing data, not as an error
        // of the service.
        QTest::newRow("no rows") << 200 << R"({"StatisticSearch": {"list_total_count": 0, "row": []}})" << 0.0 << 5000
                                 << "E: 해당 기간 자료를 찾지 못했습니다.";
        QTest::newRow("error status") << 500 << "Internal Server Error" << 0.0 << 5000
                                      << "E: 조회 중 오류 (서버가 오류로 응답했습니다 (HTTP 500): {url})";
        // The answer is held back for 3.0 s against a limit of 500 ms, so the body plays no part.
        // The limit appears in the message as 0.5 seconds.
        QTest::newRow("time-out") << 200 << "{}" << 3.0 << 500
                                  << "E: 조회 중 오류 (서버가 제한 시간(0.5초) 안에 응답하지 않았습니다: {url})";
    }
    void a_category_whose_comparison_month_fails_keeps_its_entry() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(double, delay);
        QFETCH(int, timeout_ms);
        QFETCH(QString, line);

        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        screen.tab->set_entry(entry(CostCategory::E, "1000000", "100", "101"));
        auto routes = ecos_routes({"202310", "202410"});
        // Replaces just one of the eight answers. E's base value for 202310 still arrives, so the
        // test shows that half a pair is not stored. The last argument is the delay in seconds.
        routes[ecos_path("202410", "4AA")] = CannedAnswer(status, body.toStdString(), {}, delay);
        Services services(*screen.tab, wage_route(), routes, std::chrono::milliseconds(timeout_ms));
        screen.fetch();

        // The path is that of ecos_path("202410", "4AA") with the key masked as ***. The host is
        // read from the server that is running.
        const QString url =
            q(services.ecos->base_url()) + "/api/StatisticSearch/***/json/kr/1/100/404Y014/M/202410/202410/4AA";
        // E has no line between D and F; its error follows after a blank line. replace() changes
        // the string in place, so it works on a copy of the row's text, and rows without {url}
        // pass through unchanged.
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("A(노무비, 공사직종 평균): 255,396원 → 276,011원 (건설계약관리연구소)\n"
                                "C(C 광산품): 134.51 → 128.9\n"
                                "D(D 공산품): 121.95 → 122.40\n"
                                "F(F 농림수산품): 140.07 → 139.88\n\n⚠ ") +
                     QString(line).replace("{url}", url));
        // All eight queries are expected: a failure at E does not stop the two for F, and the
        // failed query is not sent a second time.
        QCOMPARE(services.ecos_requests(), ecos_queries("202310", "202410"));
        QCOMPARE(screen.row_texts("E"), (QStringList{"E 전력수도가스", "1,000,000", "100", "101", "-", "-"}));
        QCOMPARE(screen.entry_text(CostCategory::E), QStringLiteral("1000000 100 101"));
        QCOMPARE(screen.row_texts("F"), (QStringList{"F 농림수산품", "0", "140.07", "139.88", "-", "-"}));
    }

    // No wage for one of the dates: A keeps what it had. (No key here, so C-F report that alone.)
    void a_without_a_wage_for_a_date_keeps_its_entry_data() {
        QTest::addColumn<QString>("contract_date");
        QTest::addColumn<QString>("page");
        // One day before the first announcement in the table, 2023-09-01, so no row applies to the
        // base date.
        QTest::newRow("base date before the first announcement") << "2023-08-31" << q(kWagePage);
        QTest::newRow("page without the wage table")
            << "2023-10-04"
            << "<html><body><table><tr><td>점검 중입니다</td></tr></table></body></html>";
        QString no_value = q(kWagePage);
        // The row for 2023-09-01 is still found, but its construction wage is no number. The
        // average of all trades beside it, 240,114, must not be taken instead.
        no_value.replace("(127)255,396", "-");
        QTest::newRow("no 공사직종 value at the base date") << "2023-10-04" << no_value;
    }
    void a_without_a_wage_for_a_date_keeps_its_entry() {
        QFETCH(QString, contract_date);
        QFETCH(QString, page);
        fs::remove_all(semir::CONFIG_DIR());

        Screen screen;
        screen.fill_dates(contract_date, "", "2024-10-01");
        screen.tab->set_entry(entry(CostCategory::A, "300", "100", "105"));
        Services services(*screen.tab, wage_route(page.toStdString()), std::nullopt);
        screen.fetch();

        QCOMPARE(
            screen.prompts.last().text,
            QStringLiteral(
                "(조회된 항목 없음)\n\n⚠ A: 해당 기간 노임 자료를 찾지 못했습니다.\n⚠ C: %1\n⚠ D: %1\n⚠ E: %1\n⚠ F: %1")
                .arg(missing_key_message()));
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "300", "100", "105", "-", "-"}));
        QCOMPARE(screen.entry_text(CostCategory::A), QStringLiteral("300 100 105"));
    }

    // Each group in the schedule's order, with "(자료 없음)" where no notice had yet been issued.
    void the_notice_box_names_the_notice_of_each_group_at_both_dates() {
        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        const QList<QStringList> rows_before = screen.all_rows();
        Services services(*screen.tab, notice_route(), std::nullopt);
        screen.check_notices();

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("표준시장단가 공고 확인"));
        // Each group shows its latest notice up to the date. For civil works 2023-10-04 gives No.
        // 2023-500, since the next one dates from 2024-01-02, and 2024-10-01 gives No. 2024-700.
        // Electrical works begin on 2024-01-05, hence no notice at the base date. Port and civil
        // notices share the date 2023-07-01 and must still be kept apart.
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("※ 표준시장단가는 품목별 단가표라 지수 자동입력이 안 되며, 아래 공고문을 직접 참고해서 "
                                "G1~G5 금액/지수를 입력해주세요.\n"
                                "\n\n"
                                "[정보통신공사(G5)]\n"
                                "  기준시점(2023-10-04): 과학기술정보통신부 공고 제2023-80호\n"
                                "  비교시점(2024-10-01): 과학기술정보통신부 공고 제2023-80호\n\n"
                                "[전기공사(G4)]\n"
                                "  기준시점(2023-10-04): (자료 없음)\n"
                                "  비교시점(2024-10-01): 산업통상자원부 공고 제2024-5호\n\n"
                                "[항만·어항(별도 항목)]\n"
                                "  기준시점(2023-10-04): 해양수산부 공고 제2023-51호\n"
                                "  비교시점(2024-10-01): 해양수산부 공고 제2023-51호\n\n"
                                "[토목·건축·기계(G1/G2/G3)]\n"
                                "  기준시점(2023-10-04): 국토교통부 공고 제2023-500호\n"
                                "  비교시점(2024-10-01): 국토교통부 공고 제2024-700호"));
        // One request for the page serves all groups and both dates.
        QCOMPARE(services.institute_requests(), std::vector<std::string>{"/infomation18.htm"});
        QCOMPARE(screen.all_rows(), rows_before);
        QVERIFY(screen.tab->entries().empty());
    }

    // With a previous adjustment, both look-ups start from its date instead of the contract date.
    void a_previous_adjustment_date_is_the_base_date_of_both_lookups() {
        Screen screen;
        screen.fill_dates("2023-10-04", "2024-02-01", "2024-10-01");
        auto institute = wage_route();
        institute.merge(notice_route());
        // There are no answers for 202310, so a look-up that still started from the contract date
        // would end in errors for C to F.
        Services services(*screen.tab, institute, ecos_routes({"202402", "202410"}));

        screen.fetch();
        // On 2024-02-01 the announcement of 2024-01-01 applies, so A starts from 265,516 and no
        // longer from 255,396.
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("A(노무비, 공사직종 평균): 265,516원 → 276,011원 (건설계약관리연구소)\n"
                                "C(C 광산품): 130.02 → 128.9\n"
                                "D(D 공산품): 122.76 → 122.40\n"
                                "E(E 전력수도가스): 147.61 → 152.3\n"
                                "F(F 농림수산품): 142.5 → 139.88"));
        QCOMPARE(services.ecos_requests(), ecos_queries("202402", "202410"));

        screen.check_notices();
        const QString notices = screen.prompts.last().text;
        QVERIFY2(notices.contains(QStringLiteral(
                     "[토목·건축·기계(G1/G2/G3)]\n  기준시점(2024-02-01): 국토교통부 공고 제2023-1234호\n")),
                 qPrintable(notices));
        // Electrical works had no notice at the contract date; from 2024-02-01 the one of
        // 2024-01-05 is found.
        QVERIFY2(notices.contains(
                     QStringLiteral("[전기공사(G4)]\n  기준시점(2024-02-01): 산업통상자원부 공고 제2024-5호\n")),
                 qPrintable(notices));
    }

    // Invalid common data stops either action before any request, with the panel's message.
    void invalid_dates_stop_either_lookup_before_any_request_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("index look-up") << "fetch_indices_button";
        QTest::newRow("notice check") << "check_market_price_notices_button";
    }
    void invalid_dates_stop_either_lookup_before_any_request() {
        QFETCH(QString, button);
        Screen screen;
        // Month 13 makes the adjustment base date invalid while the other dates are good.
        screen.fill_dates("2023-10-04", "", "2024-13-01");
        QString panel_message;
        try {
            (void)screen.app->common_panel()->to_context();
        } catch (const semir::InputError& e) {
            panel_message = QString::fromUtf8(e.what());
        }
        // The expected text is taken from the panel itself, so this test does not fix its wording.
        // It must not be empty, or the comparison below would pass without any reason shown to the
        // user.
        QVERIFY(!panel_message.isEmpty());
        auto institute = wage_route();
        institute.merge(notice_route());
        // Both servers run with usable routes, so the empty request lists below show that the
        // action stopped before sending anything.
        Services services(*screen.tab, institute, ecos_routes({"202310"}));
        const QList<QStringList> rows_before = screen.all_rows();

        screen.click(button.toLatin1().constData());
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("입력 오류"));
        QCOMPARE(screen.prompts.last().text, QStringLiteral("먼저 공통 정보의 날짜를 입력해주세요.\n") + panel_message);
        QVERIFY(services.institute_requests().empty() && services.ecos_requests().empty());
        QCOMPARE(screen.all_rows(), rows_before);
    }

    // The notice check depends on a single page, so its failure gets an error box of its own,
    // whereas the index look-up lists its failures by category in the result box.
    void an_unreachable_notice_page_is_a_lookup_error() {
        Screen screen;
        screen.fill_dates("2023-10-04", "", "2024-10-01");
        Services services(*screen.tab, std::nullopt, std::nullopt);
        screen.check_notices();

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("조회 오류"));
        const QString text = screen.prompts.last().text;
        const QString head = QStringLiteral("건설계약관리연구소 공고 일정을 가져오지 못했습니다.\n");
        // The fixed first line must be followed by a reason, whose wording is left open.
        QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
        // The busy pointer has to be taken back on the failing path too, or it would stay over the
        // whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT lives
// in this source file, so its moc output has to be included after it.
QTEST_MAIN(IndexLookupTest)
#include "index_lookup_test.moc"
