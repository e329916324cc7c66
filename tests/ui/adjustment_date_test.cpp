// "조정기준일 찾기" on the real widgets against loopback servers (the wage page over HTTP, ECOS over
// HTTPS with the test authority): the result window's months and suggestion, applying the chosen
// month, cancelling while a service hangs, the missing-key note, and the review workbook as
// LibreOffice reads it.

#include "index_screen.h"
#include "scripted_prompts.h"
#include "sources/ecos_client.h"
#include "support/libreoffice.h"
#include "support/loopback_server.h"
#include "support/office_document_xml.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/adjustment_date_window.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/app.h"
#include "ui/widgets/k_rate_chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using semir::CategoryTexts;
using semir::CostCategory;
using semir::test::CannedAnswer;
using semir::test::LoopbackServer;
using semir::ui::AdjustmentDateWindow;

namespace {

const std::string kKey = "BASEDATEKEY7";

// 공사직종 200,000 from 2024-01-01, 210,000 from 2024-07-01.
const std::string kWagePage =
    "<table><tr><th>년도</th><th>분기</th><th>발표일</th><th>전체직종</th><th>공사직종</th></tr>"
    "<tr><td>2024</td><td>상반기</td><td>2024.1.1</td><td>1</td><td>(132)200,000</td><td>1</td><td>1</td>"
    "<td>1</td><td>1</td></tr>"
    "<tr><td>하반기</td><td>2024.7.1</td><td>1</td><td>210,000</td><td>1</td><td>1</td><td>1</td><td>1</td></tr>"
    "</table>";

// D (공산품) from January 2024: K reaches 3 % in March, before the 90 days end on 2024-04-14.
const std::string kDAnswer =
    R"({"StatisticSearch": {"list_total_count": 5, "row": [{"TIME": "202401", "DATA_VALUE": "100"},
       {"TIME": "202402", "DATA_VALUE": "110"}, {"TIME": "202403", "DATA_VALUE": "120"},
       {"TIME": "202404", "DATA_VALUE": "120"}, {"TIME": "202405", "DATA_VALUE": "125"}]}})";

// The search runs up to today, which the tests fix (SEMIR_TODAY, set in initTestCase).
constexpr const char* kToday = "2024-06-20";

std::string d_path() { return "/api/StatisticSearch/" + kKey + "/json/kr/1/100/404Y014/M/202401/202406/3AA"; }

CategoryTexts entry(CostCategory category, const char* amount, const char* base, const char* compare) {
    return {category, amount, base, compare};
}

// The contract of 2024-01-15 under the national regime, no adjustment base date yet: A weighs 0.3,
// B' 0.1 (+3 % as entered), D 0.2.
struct Screen : semir::ui::testing::IndexScreen {
    Screen() {
        app->common_panel()->set_law_mode_text(QStringLiteral("국가계약법"));
        app->common_panel()->set_contract_date_text(QStringLiteral("2024-01-15"));
        app->common_panel()->set_advance_payment_rate_text(QStringLiteral("0.3"));
        tab->set_net_cost_text(QStringLiteral("1,000"));
        tab->set_applicable_price_base_text(QStringLiteral("800"));
        tab->set_entry(entry(CostCategory::A, "300", "1", "1"));
        tab->set_entry(entry(CostCategory::B1, "100", "100", "103"));
        tab->set_entry(entry(CostCategory::D, "200", "1", "1"));
    }
    QString entry_text(CostCategory category) const {
        const auto stored = tab->entry(category);
        return stored ? QString::fromStdString(stored->amount + " " + stored->base_index + " " + stored->compare_index)
                      : QStringLiteral("(none)");
    }
};

// The two services on loopback and the tab's transports trusting the test authority.
struct Services {
    Services(semir::ui::IndexAdjustmentTab& tab, CannedAnswer wage_answer)
        : institute({{"/infomation04.htm", std::move(wage_answer)}}),
          ecos({{d_path(), {200, kDAnswer}}}, semir::test::test_tls_identity()) {
        ::setenv("SEMIR_INSTITUTE_BASE_URL", institute.base_url().c_str(), 1);
        ::setenv("SEMIR_ECOS_BASE_URL", ecos.base_url().c_str(), 1);
        semir::ui::LookupTransports transports;
        transports.ecos.ca_file = semir::test::test_tls_identity().authority;
        transports.ecos.timeout = 5s;
        transports.institute.timeout = 10s;
        tab.set_lookup_transports(transports);
    }
    LoopbackServer institute;
    LoopbackServer ecos;
};

// Runs `act` once on the first shown top-level widget of that name (a modal window blocks the
// caller's click until it closes). The watch ends with the object.
class WhenShown {
public:
    WhenShown(const char* name, std::function<void(QWidget*)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, name, act = std::move(act)] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() != QLatin1String(name) || !widget->isVisible()) continue;
                timer_.stop();
                done_ = true;
                act(widget);
                return;
            }
        });
        timer_.start(20);
    }
    [[nodiscard]] bool done() const { return done_; }

private:
    QTimer timer_;
    bool done_ = false;
};

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no widget %s", name);
    return found;
}

}  // namespace

class AdjustmentDateTest : public QObject {
    Q_OBJECT

    fs::path settings_root_;

private slots:
    void initTestCase() {
        settings_root_ = fs::temp_directory_path() / ("semir-base-date-" + std::to_string(::getpid()));
        ::setenv("LOCALAPPDATA", settings_root_.c_str(), 1);
        ::setenv("no_proxy", "*", 1);
        ::setenv("SEMIR_TODAY", kToday, 1);
    }
    void init() { semir::save_api_key(kKey); }
    void cleanupTestCase() { fs::remove_all(settings_root_); }

    // The window lists every month with the engine's K, chooses the suggestion, and "이 날짜로 적용"
    // puts its date into the panel and both indices of A and D into the tab, as the look-up does;
    // "계산하기" then gives the K the window showed.
    void apply_puts_the_date_and_the_indices_where_they_belong() {
        Screen screen;
        Services services(*screen.tab, {200, kWagePage});
        QStringList k_texts;
        std::optional<std::size_t> chosen;
        semir::ui::KRateChartData chart;
        const WhenShown shown("adjustment_date_window", [&](QWidget* widget) {
            auto* window = qobject_cast<AdjustmentDateWindow*>(widget);
            auto* table = child<QTableWidget>(window, "adjustment_date_table");
            for (int row = 0; row < table->rowCount(); ++row) {
                k_texts << table->item(row, 0)->text() + " " + table->item(row, 1)->text() + " " +
                               table->item(row, 2)->text() + " " + table->item(row, 4)->text() + " " +
                               table->item(row, 7)->text() + " " + table->item(row, 8)->text();
            }
            chosen = window->chosen_month();
            chart = child<semir::ui::KRateChart>(window, "k_rate_chart")->data();
            // A picture of the window for whoever reviews its look (run under Xvfb with this set).
            if (const char* folder = std::getenv("SEMIR_SCREENSHOT_DIR")) {
                window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/adjustment_date_window.png"));
            }
            QTest::mouseClick(child<QPushButton>(window, "apply_adjustment_date_button"), Qt::LeftButton);
        });
        screen.click("find_adjustment_date_button");
        QVERIFY(shown.done());
        QVERIFY2(screen.prompts.recorded.empty(),
                 qPrintable(screen.prompts.recorded.empty() ? QString() : screen.prompts.last().text));

        // K = 0.3 x 0 + 0.1 x 3 % + 0.2 x (D / 100 - 1): the band is met from March, the 90 days on
        // 2024-04-14.
        QCOMPARE(k_texts, (QStringList{"2024-01 2024-01-15 200,000 100 0.300% 변동·기간 미충족",
                                       "2024-02 2024-02-01 200,000 110 2.300% 변동·기간 미충족",
                                       "2024-03 2024-03-01 200,000 120 4.300% 기간 미충족",
                                       "2024-04 2024-04-14 200,000 120 4.300% 충족",
                                       "2024-05 2024-05-01 200,000 125 5.300% 충족"}));
        QCOMPARE(chosen, std::optional<std::size_t>{3});
        QCOMPARE(chart.suggested, std::optional<std::size_t>{3});
        QVERIFY(chart.period_end_position && std::abs(*chart.period_end_position - (3 + 13.0 / 30)) < 1e-9);
        QCOMPARE(chart.requirement, 0.03);

        QCOMPARE(screen.app->common_panel()->adjustment_base_date_text(), QStringLiteral("2024-04-14"));
        QCOMPARE(screen.entry_text(CostCategory::A), QStringLiteral("300 200000 200000"));
        QCOMPARE(screen.entry_text(CostCategory::D), QStringLiteral("200 100 120"));
        QCOMPARE(screen.entry_text(CostCategory::B1), QStringLiteral("100 100 103"));  // not published: as entered
        QVERIFY(!screen.tab->last_result());                                           // applying is no calculation

        screen.click("calculate_button");
        QVERIFY(screen.tab->last_result());
        QCOMPARE(QString::fromStdString(screen.tab->last_result()->adjustment_rate_k.to_string()),
                 QStringLiteral("0.04300"));
        QVERIFY(screen.tab->last_result()->requirement_check.meets_period_requirement);
    }

    // "취소" while the wage page hangs: the progress window answers at once, no result window opens
    // and nothing on the screen changes.
    void cancel_leaves_everything_as_it_was() {
        Screen screen;
        Services services(*screen.tab, {200, kWagePage, {}, 8.0});
        const QString base_date_before = screen.app->common_panel()->adjustment_base_date_text();
        const auto entries_before = screen.tab->entries();
        const WhenShown result("adjustment_date_window", [](QWidget* widget) { widget->close(); });
        // The user's click on "취소" while the worker waits for the page.
        const WhenShown cancelled("adjustment_date_progress", [](QWidget* widget) {
            QTimer::singleShot(300, widget,
                               [widget] { QTest::mouseClick(widget->findChild<QPushButton*>(), Qt::LeftButton); });
        });
        QElapsedTimer clock;
        clock.start();
        screen.click("find_adjustment_date_button");
        QVERIFY(cancelled.done());
        QVERIFY2(clock.elapsed() < 5000, "the cancel did not stop the hanging request");
        QTest::qWait(100);
        QVERIFY(!result.done());
        QVERIFY(screen.prompts.recorded.empty());
        QCOMPARE(screen.app->common_panel()->adjustment_base_date_text(), base_date_before);
        QCOMPARE(screen.tab->entries().size(), entries_before.size());
        for (std::size_t i = 0; i < entries_before.size(); ++i) {
            QCOMPARE(screen.tab->entries()[i].compare_index, entries_before[i].compare_index);
        }
    }

    // Without a key no request reaches ECOS; the window says only A can move and names the file.
    void without_a_key_the_window_names_the_settings_file() {
        fs::remove(semir::CONFIG_PATH());
        Screen screen;
        Services services(*screen.tab, {200, kWagePage});
        QString notes;
        const WhenShown shown("adjustment_date_window", [&](QWidget* widget) {
            notes = child<QLabel>(widget, "adjustment_date_notes_label")->text();
            widget->close();
        });
        screen.click("find_adjustment_date_button");
        QVERIFY(shown.done());
        QVERIFY(services.ecos.request_paths().empty());
        QVERIFY2(notes.contains(QStringLiteral("한국은행 지수 없이는 A만 움직입니다")), qPrintable(notes));
        QVERIFY2(notes.contains(QString::fromStdString(semir::CONFIG_PATH().string())), qPrintable(notes));
        QCOMPARE(screen.app->common_panel()->adjustment_base_date_text(), QString());  // closing applies nothing
    }

    // A service that cannot be reached is a look-up failure: the box offers to compute from the
    // indices typed in the table instead; declined, nothing changes.
    void an_unreachable_service_is_reported_and_changes_nothing() {
        Screen screen;
        Services services(*screen.tab, {200, kWagePage});
        ::setenv("SEMIR_ECOS_BASE_URL", semir::test::unused_loopback_url("https").c_str(), 1);
        screen.click("find_adjustment_date_button");
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("yes_no"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("조회 오류"));
        QVERIFY(screen.prompts.last().text.contains(QStringLiteral("표에 입력된 지수로 조정율을 계산할까요?")));
        QVERIFY(!screen.app->results().last_index_result());
        QVERIFY2(screen.prompts.last().text.contains(QStringLiteral("서버에 연결할 수 없습니다")),
                 qPrintable(screen.prompts.last().text));
        QVERIFY(!screen.prompts.last().text.contains(QString::fromStdString(kKey)));
        QCOMPARE(screen.entry_text(CostCategory::D), QStringLiteral("200 1 1"));
    }

    // Accepting the offer computes K from the indices as typed; the table keeps them.
    void a_failed_look_up_can_go_on_with_the_typed_indices() {
        Screen screen;
        screen.app->common_panel()->set_adjustment_base_date_text(QStringLiteral("2024-06-01"));
        Services services(*screen.tab, {200, kWagePage});
        ::setenv("SEMIR_ECOS_BASE_URL", semir::test::unused_loopback_url("https").c_str(), 1);
        screen.prompts.yes_no_answers.push_back(true);
        screen.click("find_adjustment_date_button");
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QVERIFY(screen.app->results().last_index_result());
        QVERIFY(!screen.app->results().is_stale(semir::Method::index));
        QCOMPARE(screen.entry_text(CostCategory::B1), QStringLiteral("100 100 103"));
        QCOMPARE(screen.entry_text(CostCategory::D), QStringLiteral("200 1 1"));
    }

    // "엑셀로 저장" proposes 조정기준일_검토.xlsx; LibreOffice reads the month table's figures and the
    // native line chart of K with the two lines of the band.
    void the_workbook_opens_in_libreoffice_with_the_tables_figures() {
        Screen screen;
        Services services(*screen.tab, {200, kWagePage});
        const semir::test::TempDir folder("semir-base-date-book");
        const fs::path book = folder / "검토.xlsx";
        screen.prompts.file_answers.push_back(QString::fromStdString(book.string()));
        const WhenShown shown("adjustment_date_window", [&](QWidget* widget) {
            QTest::mouseClick(child<QPushButton>(widget, "save_adjustment_date_button"), Qt::LeftButton);
            widget->close();
        });
        screen.click("find_adjustment_date_button");
        QVERIFY(shown.done());
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        QVERIFY(screen.prompts.recorded[0].text.endsWith(QStringLiteral("|조정기준일_검토.xlsx")));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("완료"));

        semir::test::convert_with_libreoffice(book, semir::test::CSV_ALL_SHEETS_FILTER, folder.path());
        const auto table = semir::test::read_csv(semir::test::sheet_csv_path(folder.path(), book, "조정기준일 검토"));
        QCOMPARE(semir::test::csv_cell(table, "I2"), std::string("2024-04-14"));
        // The cells' values (LibreOffice writes a percentage cell with its sign).
        const std::map<std::string, std::string> expected = {
            {"A22", "월"},         {"H22", "K"},      {"I22", "+3%"},  {"K22", "요건"}, {"A23", "2024-01"},
            {"B23", "2024-01-15"}, {"C23", "200000"}, {"E23", "100"},  {"H23", "0.3%"}, {"A26", "2024-04"},
            {"B26", "2024-04-14"}, {"E26", "120"},    {"H26", "4.3%"}, {"I26", "3%"},   {"J26", "-3%"},
            {"K26", "충족"},       {"H27", "5.3%"},   {"D27", ""}};
        QString seen;
        for (const auto& row : table) {
            for (const auto& field : row) seen += QString::fromStdString(field) + QLatin1Char(',');
            seen += QLatin1Char('\n');
        }
        for (const auto& [cell, value] : expected) {
            QVERIFY2(
                semir::test::csv_cell(table, cell) == value,
                qPrintable(QString::fromStdString(cell + ": " + semir::test::csv_cell(table, cell) + "\n") + seen));
        }

        const fs::path flat = semir::test::convert_with_libreoffice(book, "fods", folder.path());
        const semir::test::FlatOdf document(flat);
        QCOMPARE(document.value("//chart:chart/@chart:class"), std::string("chart:line"));
        const auto series = document.values("//chart:series/@chart:values-cell-range-address");
        // K over the five months, then the +3 % and -3 % lines.
        QCOMPARE(series, (std::vector<std::string>{"'조정기준일 검토'.H23:'조정기준일 검토'.H27",
                                                   "'조정기준일 검토'.I23:'조정기준일 검토'.I27",
                                                   "'조정기준일 검토'.J23:'조정기준일 검토'.J27"}));
    }
};

QTEST_MAIN(AdjustmentDateTest)
#include "adjustment_date_test.moc"
