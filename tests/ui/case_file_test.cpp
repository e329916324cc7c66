// Case files on the desktop: the "파일(F)" menu, the title, the question before unsaved changes are
// dropped, refused files, the recent-files list and the autosave, all on the real main window.

#include "case/case_file.h"
#include "every_method_case.h"
#include "platform/build_settings.h"
#include "scripted_prompts.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using semir::Decimal;
using semir::ui::App;
using semir::ui::MainWindow;
using semir::ui::testing::ScriptedPrompts;

namespace {

// path.string() gives the platform's narrow bytes and fromStdString reads them as UTF-8, so the
// Korean file names used below come through whole where narrow paths are UTF-8.
QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// Binary mode keeps the bytes as they lie on disk, which the comparison with the hand-written text
// needs. A file that cannot be opened yields an empty string and no error, so a check that some
// text is absent means something only once the file is known to exist.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything the user can see typed or listed: every entry's text, every check and radio state, every
// cell of every table, in the window's own order.
QStringList screen_texts(const QWidget& window) {
    // Each line starts with the widget's object name, so a failed comparison of two lists points
    // at the widget that differs. Two windows can be compared line by line because both build
    // their widgets in the same order.
    QStringList texts;
    for (const QLineEdit* entry : window.findChildren<QLineEdit*>()) texts << entry->objectName() + "=" + entry->text();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Plain push buttons hold no state and are left out; check boxes and radio buttons are
        // checkable and add "=on" or "=off".
        if (button->isCheckable()) texts << button->objectName() + (button->isChecked() ? "=on" : "=off");
    }
    for (const QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        // Walks the top-level items only; the text of a nested child item would not be part of the
        // snapshot.
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < tree->columnCount(); ++column) cells << tree->topLevelItem(row)->text(column);
            texts << tree->objectName() + ":" + cells.join('|');
        }
    }
    for (const QTableView* table : window.findChildren<QTableView*>()) {
        const QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                // data() without a role asks for the display text, so this is the cell as the user
                // sees it and not the value behind it. Empty cells stay as empty strings, which
                // keeps the column positions countable in the joined line.
                cells << model->index(row, column).data().toString();
            }
            texts << table->objectName() + ":" + cells.join('|');
        }
    }
    return texts;
}

// A missing button marks the test as failed, but QVERIFY2 then returns from this helper and the
// calling test runs on. The click is delivered before mouseClick returns, so callers can check its
// effect on the next line. The search starts at the given page because the tabs share button names
// such as "calculate_button".
void click(QWidget* page, const char* name) {
    auto* button = page->findChild<QPushButton*>(name);
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Gives nullptr when no action has this name. The menu test checks for that; the other tests
// trigger the result directly and rely on the names being there.
QAction* menu_action(const MainWindow& window, const char* name) { return window.findChild<QAction*>(name); }

// semir-cli's answer for one method of a case file, as parsed JSON.
nlohmann::json cli_result(const char* method, const fs::path& file) {
    const auto result = semir::test::run_process({semir::test_paths::cli_path, method, file.string()});
    // Throws where a test would use QVERIFY: the macro's failure branch is a bare return, which a
    // function with a return value cannot hold. The message carries the tool's error output.
    if (result.exit_code != 0) throw std::runtime_error("semir-cli " + std::string(method) + ": " + result.err);
    return nlohmann::json::parse(result.out);
}

// The amounts must be JSON strings; get<std::string>() throws on a JSON number. Read this way a
// figure goes from text to Decimal without passing through a double, so it can be compared exactly
// with the desktop's.
Decimal decimal_of(const nlohmann::json& value) { return Decimal::parse(value.get<std::string>()); }

}  // namespace

// Qt Test runs the private slots as tests, calls init and cleanup around each test and each data
// row, and pairs a test with the slot of the same name ending in _data. State is therefore fresh
// for each row: two new folders and one new window. The windows a test opens share the one prompts
// object and the settings folder, which is how a test plays a restart of the program.
class CaseFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<semir::test::TempDir> folder;  // the case files of a test
    // Handed to each window of a test. The autosave is written here and the recent-files list is
    // found again from here, so a second window on the same folder acts as the next start of the
    // program.
    std::unique_ptr<semir::test::TempDir> settings;
    // Stands in for the dialogs. A test queues the answers before the step that asks, and reads
    // the questions back from recorded afterwards. Tests clear it after their setup, so that
    // front() or an empty list speaks about the step under test alone.
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    // This and session() reach into the fixture's own window, not into a second one a test holds
    // locally. Between window.reset() and the next open_window() there is no window, and neither
    // may be called.
    App& app() const { return window->app(); }
    semir::ui::CaseSession& session() const { return window->session(); }

    // Needs settings to exist already. The caller owns the new window, and the fixture's window
    // stays open unless the caller replaces it, so two windows can be compared side by side.
    std::unique_ptr<MainWindow> open_window() {
        auto opened = std::make_unique<MainWindow>(prompts, settings->path());
        opened->show();
        return opened;
    }

    // A saved case with one typed field, and its file.
    fs::path saved_case(const char* name, const QString& project) {
        app().common_panel()->set_project_name_text(project);
        fs::path path = *folder / name;
        // The answer has to be queued before the trigger, because the save dialog asks for it
        // while the action runs. Afterwards the saved case is still the open one, and the dialog
        // remains in prompts.recorded until a test clears it.
        prompts.file_answers.push_back(qpath(path));
        menu_action(*window, "save_as_action")->trigger();
        return path;
    }

private slots:
    void init() {
        prompts.clear();
        // Both folders come before the window, since open_window() reads settings->path().
        folder = std::make_unique<semir::test::TempDir>("semir-case-files");
        settings = std::make_unique<semir::test::TempDir>("semir-settings");
        window = open_window();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        // The window goes first, while the folders it was given still exist. A test that has
        // already reset the window, or stopped at a failed check, also ends up here; resetting an
        // empty pointer does nothing.
        window.reset();
        settings.reset();
        folder.reset();
    }

    void the_file_menu_holds_the_case_actions_with_their_keys() {
        QMenu* menu = window->findChild<QMenu*>("file_menu");
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->title(), QStringLiteral("파일(&F)"));
        const std::pair<const char*, QString> keys[] = {{"new_action", "Ctrl+N"},
                                                        {"open_action", "Ctrl+O"},
                                                        {"save_action", "Ctrl+S"},
                                                        {"save_as_action", "Ctrl+Shift+S"}};
        for (const auto& [name, key] : keys) {
            QAction* action = menu_action(*window, name);
            QVERIFY2(action != nullptr, name);
            // toString() defaults to the portable form, so the expected text is "Ctrl+N" whatever
            // the platform or language of the desktop.
            QCOMPARE(action->shortcut().toString(), key);
        }
        QVERIFY(menu_action(*window, "quit_action") != nullptr);
        QVERIFY(window->findChild<QMenu*>("recent_menu") != nullptr);
    }

    // The round trip: every field of every tab, saved, and opened in a new window, reads the same;
    // semir-cli computes from the saved file what the desktop computes.
    void a_saved_case_reopens_with_every_text_and_computes_the_same_in_semir_cli() {
        semir::ui::testing::fill_every_tab(app());
        // A half-typed date and an empty optional one are kept as they are.
        app().common_panel()->set_adjustment_base_date_text(QStringLiteral("2024-0"));
        const fs::path path = *folder / "사례.semir";
        // The case has no file yet, so save() has to ask for one and takes this answer.
        prompts.file_answers.push_back(qpath(path));
        session().save();
        QVERIFY2(prompts.recorded.size() == 1, qPrintable(prompts.last().text));  // the save dialog only
        // A new case proposes its project's name.
        QCOMPARE(prompts.last().text,
                 QStringLiteral("세미르 사례 파일 (*.semir)|.semir|한강대교 보수보강공사 (2차)_물가변동_사례.semir"));
        QVERIFY(!session().has_unsaved_changes());
        QCOMPARE(window->windowTitle(), QStringLiteral("사례.semir - 세미르 - 건설기술 업무 지원 프로그램 (v%1)")
                                            .arg(QString::fromUtf8(semir::build_settings::version)));

        const QStringList typed = screen_texts(*window);
        // Guards the comparison below: two empty or nearly empty snapshots would also be equal.
        // The item table alone gives 1000 lines, and the entries and buttons take the count past
        // that.
        QVERIFY(typed.size() > 1000);  // every row of the item table is among them
        auto reopened = open_window();
        // Opens by path, without a dialog, so the count of recorded prompts stays at one.
        QVERIFY(reopened->session().open_file(path));
        QCOMPARE(screen_texts(*reopened), typed);
        QCOMPARE(reopened->app().common_panel()->adjustment_base_date_text(), QStringLiteral("2024-0"));
        QCOMPARE(reopened->app().item_tab()->rows().size(), std::size_t{1000});
        QCOMPARE(reopened->windowTitle(), window->windowTitle());

        // Finish the date, save, and compute each method on both sides.
        App& desktop = reopened->app();
        desktop.common_panel()->set_adjustment_base_date_text(QStringLiteral("2024-06-01"));
        QCOMPARE(reopened->windowTitle(), QStringLiteral("사례.semir* - 세미르 - 건설기술 업무 지원 프로그램 (v%1)")
                                              .arg(QString::fromUtf8(semir::build_settings::version)));
        // The case now has a file, so this save asks nothing. It must come before the calls of
        // semir-cli, which read the date from the file and not from the screen.
        QVERIFY(reopened->session().save());
        click(desktop.item_tab(), "calculate_button");
        click(desktop.index_tab(), "calculate_button");
        click(desktop.service_tab(), "calculate_button");
        // Still the one save dialog from the start: neither the second save nor the three
        // calculations brought up a question or an error.
        QVERIFY2(prompts.recorded.size() == 1, qPrintable(prompts.last().text));
        // Checked before the lines below reach through these results with ->, which needs them to
        // be present.
        QVERIFY(desktop.results().last_item_result() && desktop.results().last_index_result() &&
                desktop.results().last_service_result());

        const auto item = cli_result("item", path);
        QCOMPARE(decimal_of(item["adjustment_rate_k"]), desktop.results().last_item_result()->adjustment_rate_k);
        QCOMPARE(decimal_of(item["final_adjustment_amount"]),
                 desktop.results().last_item_result()->final_adjustment_amount);
        const auto index = cli_result("index", path);
        QCOMPARE(decimal_of(index["adjustment_rate_k"]), desktop.results().last_index_result()->adjustment_rate_k);
        QCOMPARE(decimal_of(index["final_adjustment_amount"]),
                 desktop.results().last_index_result()->final_adjustment_amount);
        const auto service = cli_result("service", path);
        const auto& desktop_service = desktop.results().last_service_result()->service_result;
        QCOMPARE(decimal_of(service["service_result"]["adjustment_rate_k"]), desktop_service.adjustment_rate_k);
        QCOMPARE(decimal_of(service["service_result"]["final_adjustment_amount"]),
                 desktop_service.final_adjustment_amount);
    }

    // Results are not part of the file: an opened case shows its inputs and no result.
    void an_opened_case_shows_no_result_until_calculated() {
        semir::ui::testing::fill_every_tab(app());
        click(app().item_tab(), "calculate_button");
        QVERIFY(app().results().last_item_result());
        const fs::path path = saved_case("계산함.semir", QStringLiteral("계산한 사례"));
        // The result is on screen when the case is saved, and the same file is then opened over
        // it. Only the opening can have removed the result that the check above found.
        QVERIFY(session().open_file(path));
        QVERIFY(!app().results().last_item_result() && !app().results().last_index_result() &&
                !app().results().last_service_result());
        QCOMPARE(app().item_tab()->summary(), QStringLiteral("아직 계산하지 않았습니다."));
        QCOMPARE(app().item_tab()->table()->model()->index(0, semir::ui::ItemTableModel::D).data().toString(),
                 QString());
        QVERIFY(read_file(path).find("adjustment_rate_k") == std::string::npos);
    }

    // A case of rounds shows its last round; saving after an edit keeps the earlier rounds, the claim
    // date and the progress records no page shows.
    void a_case_of_rounds_saves_back_its_earlier_rounds() {
        const fs::path example = fs::path(semir::test_paths::source_dir) / "examples" / "rounds.semir";
        const fs::path path = *folder / "회차.semir";
        // Works on a copy, because the test saves over the file and the example in the source tree
        // must stay as it is. The original also serves below as the source of the expected case.
        fs::copy_file(example, path);
        QVERIFY(session().open_file(path));
        QVERIFY(!session().has_unsaved_changes());
        // The date shown is the last round's, which tells that this round fills the pages.
        QCOMPARE(app().common_panel()->adjustment_base_date_text(), QStringLiteral("2024-10-01"));
        QCOMPARE(app().item_tab()->rows().size(), std::size_t{2});

        app().common_panel()->set_project_name_text(QStringLiteral("회차 공사"));
        QVERIFY(session().save());
        // The expected case is the untouched example with just the project name replaced.
        // Comparing whole cases catches a loss in parts that no page displays, which a comparison
        // of screen texts would miss.
        semir::AdjustmentCase expected = semir::load_case_file(example);
        expected.context.project_name = "회차 공사";
        QVERIFY(semir::load_case_file(path) == expected);
    }

    // Close, new and open with unsaved changes, each with the three answers.
    void unsaved_changes_are_asked_about_before_close_new_and_open_data() {
        QTest::addColumn<QString>("action");
        // The answer is the position of the button in the question: 0 saves, 1 drops the changes,
        // 2 cancels. Three actions with three answers each make nine rows.
        QTest::addColumn<int>("answer");
        for (const char* action : {"close", "new", "open"}) {
            QTest::addRow("%s, 저장", action) << QString::fromLatin1(action) << 0;
            QTest::addRow("%s, 저장 안 함", action) << QString::fromLatin1(action) << 1;
            QTest::addRow("%s, 취소", action) << QString::fromLatin1(action) << 2;
        }
    }
    void unsaved_changes_are_asked_about_before_close_new_and_open() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        const fs::path other = saved_case("다른 사례.semir", QStringLiteral("다른 공사"));
        // The case just saved has no changes, so this asks nothing and leaves an untitled case.
        // That gives the test a case without a file, whose saving needs a file dialog of its own.
        menu_action(*window, "new_action")->trigger();
        QVERIFY(!session().file());
        app().common_panel()->set_project_name_text(QStringLiteral("고치는 중"));
        QCOMPARE(window->windowTitle(), QStringLiteral("제목 없음* - 세미르 - 건설기술 업무 지원 프로그램 (v%1)")
                                            .arg(QString::fromUtf8(semir::build_settings::version)));
        prompts.clear();

        const fs::path saved_to = *folder / "저장한 사례.semir";
        prompts.choice_answers.push_back(answer);
        // Order matters for "open" with answer 0, where two file dialogs follow each other: first
        // the one that saves the current case, then the one that picks the case to open. Swapped,
        // the current case would be saved over the other file. After a cancel the queued file for
        // opening is simply not used.
        if (answer == 0) prompts.file_answers.push_back(qpath(saved_to));  // the case has no file yet
        if (action == "open") prompts.file_answers.push_back(qpath(other));
        bool closed = false;
        if (action == "close") {
            // close() returns false when the window refuses to close, which is what the cancel row
            // checks.
            closed = window->close();
        } else {
            menu_action(*window, action == "new" ? "new_action" : "open_action")->trigger();
        }

        // Looks at front() and not last(), because a save or open dialog may have been recorded
        // after the question.
        QCOMPARE(prompts.recorded.front().kind, QStringLiteral("choice"));
        QCOMPARE(prompts.recorded.front().title, QStringLiteral("저장 확인"));
        QCOMPARE(prompts.recorded.front().text,
                 QStringLiteral("'제목 없음'에 저장하지 않은 변경 내용이 있습니다.\n저장할까요?"));
        QCOMPARE(prompts.recorded.front().answers, (QStringList{"저장(&S)", "저장 안 함(&N)", "취소"}));
        QCOMPARE(fs::exists(saved_to), answer == 0);
        if (answer == 0) QVERIFY(read_file(saved_to).find("고치는 중") != std::string::npos);

        if (answer == 2) {  // nothing changes at all
            QVERIFY(!closed && window->isVisible());
            QCOMPARE(app().common_panel()->project_name_text(), QStringLiteral("고치는 중"));
            QVERIFY(session().has_unsaved_changes() && !session().file());
            return;
        }
        if (action == "close") {
            QVERIFY(closed);
        } else if (action == "new") {
            QCOMPARE(app().common_panel()->project_name_text(), QString());
            QVERIFY(!session().has_unsaved_changes() && !session().file());
        } else {
            QCOMPARE(app().common_panel()->project_name_text(), QStringLiteral("다른 공사"));
            QCOMPARE(session().file(), std::optional<fs::path>(other));
        }
    }

    void a_case_without_changes_closes_without_a_question() {
        // All tabs are filled, so the silent close comes from the saving and not from an empty
        // case.
        semir::ui::testing::fill_every_tab(app());
        saved_case("저장됨.semir", QStringLiteral("저장된 공사"));
        prompts.clear();
        QVERIFY(window->close());
        QVERIFY(prompts.recorded.empty());
    }

    // A file that cannot be read is refused naming the member, and the case on screen stays as it was.
    void a_damaged_file_is_refused_and_the_open_case_stays_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("named");
        const std::string good =
            R"({"format_version": 1, "context": {"project_name": "멀쩡한 공사", "contract_amount": "1000"}})";
        // Half of a valid text breaks off inside the JSON. The sound text comes first so that the
        // cut is the one thing wrong with it.
        QTest::addRow("truncated") << QString::fromStdString(good.substr(0, good.size() / 2)) << "JSON";
        QTest::addRow("not JSON") << "공사명: 한강대교"
                                  << "JSON";
        QTest::addRow("version 99") << R"({"format_version": 99, "context": {}})"
                                    << "format_version";
        // The amount 1000 without quotes is refused, while "1000" in the sound text above is a
        // string. The error is expected to give the path of the member through the file.
        QTest::addRow("a number as a JSON number") << R"({"format_version": 1, "context": {"contract_amount": 1000}})"
                                                   << "context.contract_amount";
        // The row has the contract and bid prices but no adjustment_unit_price. The expected place
        // counts from zero as in the JSON, so the first row is rows[0].
        QTest::addRow("a row missing a price")
            << R"({"format_version": 1, "item": {"applicable_price_base": "1", "rows": [{"name": "철근", "remaining_qty": "1", "contract_unit_price": "1", "bid_unit_price": "1"}]}})"
            << "item.rows[0]";
    }
    void a_damaged_file_is_refused_and_the_open_case_stays() {
        QFETCH(QString, content);
        QFETCH(QString, named);
        const fs::path kept = saved_case("열린 사례.semir", QStringLiteral("열려 있는 공사"));
        // Must come before the two snapshots, so that they hold the unsaved 500 and the "*" in the
        // title. The checks at the end then prove that a refused file does not cost the user this
        // edit, even though the queued answer allows dropping it.
        app().item_tab()->set_applicable_price_base_text(QStringLiteral("500"));  // unsaved
        const QStringList before = screen_texts(*window);
        const QString title = window->windowTitle();

        const fs::path damaged = folder->write_file("망가진.semir", content.toStdString());
        prompts.clear();
        prompts.choice_answers.push_back(1);  // drop the unsaved change when asked
        QVERIFY(!session().open_file(damaged));

        // last() is used because the question about the unsaved change may stand before the error
        // in the list.
        QCOMPARE(prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts.last().title, QStringLiteral("불러오기 오류"));
        QVERIFY2(prompts.last().text.contains(named), qPrintable(prompts.last().text));
        QCOMPARE(screen_texts(*window), before);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(session().file(), std::optional<fs::path>(kept));
    }

    // Item rows, index categories, jobs and direct expenses are kept as the file holds them, numbers
    // or not: the file opens, the tables show its texts, saving writes them back unchanged, and only
    // the calculation names the bad one.
    void a_case_opens_as_written_and_the_calculation_names_a_bad_number_data() {
        QTest::addColumn<QString>("section");  // the method's part of the file
        QTest::addColumn<QString>("page");     // the method's tab
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        // The first row's price has 34 digits with commas, more than a 64-bit integer or a double
        // can hold exactly, and is expected on screen digit for digit. It is not the fault
        // reported: the message names row 2, whose quantity is "두 개". Rows in messages to the user
        // count from one, unlike the paths in file errors. The empty places in the expected lines
        // are cells with no text.
        QTest::addRow("item quantity")
            << R"("item": {"applicable_price_base": "1,000", "incidental_expense_rate": "0", "rows": [
                 {"name": "철근", "remaining_qty": "1", "contract_unit_price": "1,234,567,890,123,456,789,012,345,678,901,234",
                  "bid_unit_price": "100", "adjustment_unit_price": "110"},
                 {"name": "모래", "remaining_qty": "두 개", "contract_unit_price": "1", "bid_unit_price": "1",
                  "adjustment_unit_price": "1"}]})"
            << "item_adjustment_tab"
            << QStringList{"item_table:|철근|||1|1,234,567,890,123,456,789,012,345,678,901,234|100|110|||||",
                           "item_table:|모래|||두 개|1|1|1|||||"}
            << "품목 2행 잔여수량에는 숫자만 입력해주세요";
        // The index " 110 " keeps its blanks on screen and draws no complaint of its own; the
        // message is about the amount "12a" in the same category.
        QTest::addRow("index category amount")
            << R"("index": {"net_construction_cost": "1000", "applicable_price_base": "800", "entries": [
                 {"category": "A", "amount": "300", "base_index": "100", "compare_index": "105"},
                 {"category": "D", "amount": "12a", "base_index": " 110 ", "compare_index": "113.70"}]})"
            << "index_adjustment_tab"
            << QStringList{"category_table:A 노무비|300|100|105|-|-", "category_table:D 공산품|12a| 110 |113.70|-|-"}
            << "비목군 D 금액에는 숫자만 입력해주세요";
        // The tree may group digits for display: "1050" in the file appears as "1,050", while
        // "1,000" appears as written. The text behind it must stay "1050", which the comparison
        // after saving checks.
        QTest::addRow("job quantity") << R"("service": {"trackings": [
                 {"name": "감리원", "unit": "인월", "total_quantity": "abc", "contract_time_price": "1,000",
                  "contract_book_price": "990", "adjustment_time_price": "1050"}],
                 "direct_expense_items": [{"name": "여비", "rate": "2%"}]})"
                                      << "service_contract_tab"
                                      << QStringList{"personnel_tree:감리원|인월|abc|1,000|990|1,050|0|0|0",
                                                     "de_tree:여비|2%"}
                                      << "직종 1행 전체 투입수량(D)에는 숫자만 입력해주세요";
    }
    void a_case_opens_as_written_and_the_calculation_names_a_bad_number() {
        QFETCH(QString, section);
        QFETCH(QString, page);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        // The shared head supplies a version and two valid dates, so the bad number in the row's
        // section is what the calculation has to stumble over.
        const std::string written = R"({"format_version": 1,
            "context": {"contract_date": "2024-01-15", "adjustment_base_date": "2024-06-01"}, )" +
                                    section.toStdString() + "}";
        const fs::path path = folder->write_file("손으로 쓴.semir", written);
        QVERIFY(session().open_file(path));
        QCOMPARE(prompts.recorded.size(), std::size_t{0});
        const QStringList texts = screen_texts(*window);
        // contains() looks for an equal line, not for part of one, so each expected row must match
        // in all its cells.
        for (const QString& line : shown) QVERIFY2(texts.contains(line), qPrintable(line));

        auto* tab = window->findChild<QWidget*>(page);
        QVERIFY(tab != nullptr);
        click(tab, "calculate_button");
        QCOMPARE(prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts.last().title, QStringLiteral("입력 오류"));
        QCOMPARE(prompts.last().text, message);
        QVERIFY(!app().results().last_item_result() && !app().results().last_index_result() &&
                !app().results().last_service_result());

        // Saved again untouched, the file holds the same case, every text as it was written.
        QVERIFY(session().save());
        // Also shows that the save really wrote the file. Had it done nothing, the comparison of
        // the two parsed cases below would hold by itself.
        QVERIFY(read_file(path) != written);  // the desktop's own layout
        QVERIFY(semir::load_case_file(path) == semir::parse_case_text(written));
    }

    void the_recent_files_list_keeps_the_last_eight_and_drops_a_missing_one() {
        std::vector<fs::path> saved;
        // Nine saves against a list of eight: the newest stands first, so the list runs from
        // saved[8] down to saved[1], and saved[0] has fallen out. Each project is named after its
        // number, which later tells which file was opened.
        for (int i = 0; i < 9; ++i) {
            saved.push_back(saved_case(("사례" + std::to_string(i) + ".semir").c_str(), QString::number(i)));
        }
        const auto& files = session().recent_files().files();
        QCOMPARE(files.size(), std::size_t{8});
        QCOMPARE(files.front(), saved[8]);
        QCOMPARE(files.back(), saved[1]);
        QMenu* recent = window->findChild<QMenu*>("recent_menu");
        QCOMPARE(recent->actions().size(), 8);
        // Checks the end of the entry only, which leaves room for other text before the path.
        QVERIFY(recent->actions().front()->text().endsWith(qpath(saved[8])));

        // The list outlives the window.
        auto next = open_window();
        // files is a reference into the first window's list. It stays valid here because that
        // window is still open beside the new one.
        QCOMPARE(next->session().recent_files().files(), files);

        // Choosing a file that is gone drops it with a note; choosing one that exists opens it.
        fs::remove(saved[5]);
        prompts.clear();
        next->session().open_recent(saved[5]);
        QCOMPARE(prompts.last().title, QStringLiteral("안내"));
        QVERIFY(prompts.last().text.contains(qpath(saved[5])));
        QCOMPARE(next->session().recent_files().files().size(), std::size_t{7});
        QVERIFY(!next->session().file());
        // With saved[5] dropped the menu reads 8, 7, 6, 4, 3, 2, 1, so the entry at position 2 is
        // saved[6] and the project name must be "6".
        next->findChild<QMenu*>("recent_menu")->actions().at(2)->trigger();
        QCOMPARE(next->session().file(), std::optional<fs::path>(saved[6]));
        QCOMPARE(next->app().common_panel()->project_name_text(), QStringLiteral("6"));
    }

    // Written after a change (owner-only), offered at the next start, removed by a clean close.
    void the_autosave_protects_unsaved_changes_until_a_clean_close() {
        const fs::path file = saved_case("자동.semir", QStringLiteral("자동 저장 공사"));
        QVERIFY(!session().autosave().exists());
        app().common_panel()->set_reviewer_name_text(QStringLiteral("저장 전 입력"));
        // The autosave follows the edit after a delay, so QTRY_VERIFY keeps the event loop running
        // until the file appears or its time runs out. A plain QVERIFY would look too early.
        QTRY_VERIFY(session().autosave().exists());
        // A copy of the path, needed after the window that knows it has been destroyed.
        const fs::path autosave = session().autosave().document();
        QCOMPARE(autosave.parent_path(), settings->path());
        // The mask drops bits such as set-user-ID and leaves the read, write and execute bits of
        // owner, group and others. Any access for group or others makes the comparison fail.
        QCOMPARE(fs::status(autosave).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        QVERIFY(read_file(autosave).find("저장 전 입력") != std::string::npos);

        // The window ends without a clean close (a crash); the next start offers the autosave.
        window.reset();
        prompts.clear();
        prompts.yes_no_answers.push_back(true);
        window = open_window();
        QVERIFY(session().offer_recovery());
        QCOMPARE(prompts.last().kind, QStringLiteral("yes_no"));
        QVERIFY(prompts.last().text.contains(QStringLiteral("자동.semir")));
        QCOMPARE(app().common_panel()->reviewer_name_text(), QStringLiteral("저장 전 입력"));
        // The restored case is tied to its own file again, not to the autosave, and counts as
        // changed. The autosave itself is gone once it has been taken over.
        QCOMPARE(session().file(), std::optional<fs::path>(file));
        QVERIFY(session().has_unsaved_changes());  // restored work is not in the file yet
        QVERIFY(!fs::exists(autosave));

        // A clean close leaves nothing behind.
        prompts.choice_answers.push_back(1);  // 저장 안 함
        QVERIFY(window->close());
        // close() hides the window but does not destroy it, as the fixture still owns it;
        // session() can therefore be asked here.
        QVERIFY(!session().autosave().exists());
        window.reset();
        prompts.clear();
        window = open_window();
        QVERIFY(!session().offer_recovery());
        QVERIFY(prompts.recorded.empty());
    }

    void an_autosave_older_than_its_file_is_not_offered() {
        saved_case("나중에 저장.semir", QStringLiteral("공사"));
        app().common_panel()->set_reviewer_name_text(QStringLiteral("변경"));
        // Writes the autosave at once, which spares this test the wait for the delayed one.
        session().write_autosave();
        QVERIFY(session().autosave().exists());
        const fs::path autosave = session().autosave().document();
        // The file was written after the autosave (saved by another window, say).
        fs::last_write_time(*folder / "나중에 저장.semir", fs::last_write_time(autosave) + std::chrono::seconds(5));
        window.reset();
        prompts.clear();
        window = open_window();
        QVERIFY(!session().offer_recovery());
        QVERIFY(prompts.recorded.empty());
        // Not offering it is half of the rule; the outdated autosave is also removed, so it cannot
        // turn up at a later start.
        QVERIFY(!fs::exists(autosave));
    }

    // "semir 사례.semir": the named file opens at start; one that cannot be read is refused and the
    // fresh case stays.
    void a_file_named_at_start_opens_unless_it_cannot_be_read_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("refusal");  // empty: the file opens
        QTest::addRow("a case file") << R"({"format_version": 1, "context": {"project_name": "시작 공사"}})"
                                     << "";
        QTest::addRow("not JSON") << "시작 공사"
                                  << "JSON";
        QTest::addRow("version 99") << R"({"format_version": 99, "context": {}})"
                                    << "format_version";
    }
    void a_file_named_at_start_opens_unless_it_cannot_be_read() {
        QFETCH(QString, content);
        QFETCH(QString, refusal);
        const fs::path named = folder->write_file("시작.semir", content.toStdString());
        // Taken from the window init opened, before any input. A new window then starts with the
        // named file, and after a refusal it must look exactly like this one.
        const QStringList fresh = screen_texts(*window);
        const QString fresh_title = window->windowTitle();
        window.reset();
        prompts.clear();
        window = open_window();
        session().start(named);
        if (refusal.isEmpty()) {
            QVERIFY(prompts.recorded.empty());
            QCOMPARE(app().common_panel()->project_name_text(), QStringLiteral("시작 공사"));
            QCOMPARE(session().file(), std::optional<fs::path>(named));
            // The title of an untouched case without a file has no name part, so the opened file's
            // name is simply put in front of it.
            QCOMPARE(window->windowTitle(), QStringLiteral("시작.semir - ") + fresh_title);
            return;
        }
        QCOMPARE(prompts.last().title, QStringLiteral("불러오기 오류"));
        QVERIFY2(prompts.last().text.contains(refusal), qPrintable(prompts.last().text));
        QCOMPARE(screen_texts(*window), fresh);
        QCOMPARE(window->windowTitle(), fresh_title);
        QVERIFY(!session().file() && !session().has_unsaved_changes());
    }

    // The edits of every day on the row tables change the case like a typed field: the title gets
    // its "*", the autosave runs, and the method's result is marked.
    void the_row_table_edits_mark_the_case_changed_data() {
        // The edit is both the row's name and the key by which the test picks its branch; the
        // method is stored as an int and tells whose result must turn stale.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("method");
        for (const char* edit : {"item paste", "item delete of two rows", "item undo"}) {
            QTest::addRow("%s", edit) << QString::fromLatin1(edit) << static_cast<int>(semir::Method::item);
        }
        for (const char* edit : {"job paste", "job delete"}) {
            QTest::addRow("%s", edit) << QString::fromLatin1(edit) << static_cast<int>(semir::Method::service);
        }
    }
    void the_row_table_edits_mark_the_case_changed() {
        QFETCH(QString, edit);
        QFETCH(int, method);
        semir::ui::testing::fill_every_tab(app());
        click(app().item_tab(), "calculate_button");
        click(app().service_tab(), "calculate_button");
        auto* items = app().item_tab();
        auto* jobs = app().service_tab();
        // The paste belongs to the setup and is saved with the case, so the undo later is the one
        // change since the save. It also shows that saving keeps the undo history: 1000 rows
        // become 1001 here, and 1000 again after the undo.
        if (edit == "item undo") {  // a paste to take back, saved with the case
            QGuiApplication::clipboard()->setText(QStringLiteral("붙인 품목\t1\t90\t100\t110"));
            click(items, "paste_rows_button");
            click(items, "calculate_button");
        }
        saved_case("표 편집.semir", QStringLiteral("표 편집 공사"));
        // Calculated again after saved_case(), which has changed the project name. The check below
        // makes sure the edit starts from a saved case and a result that is not stale; otherwise
        // the marks tested at the end might come from the setup.
        click(items, "calculate_button");
        click(jobs, "calculate_button");
        QVERIFY(!session().has_unsaved_changes() && !app().results().is_stale(semir::Method::item));
        prompts.clear();

        if (edit == "item paste") {
            QGuiApplication::clipboard()->setText(QStringLiteral("붙인 품목\t1\t90\t100\t110"));
            click(items, "paste_rows_button");
        } else if (edit == "item delete of two rows") {
            // Rows 1 and 3 are not neighbours, so the deletion has to cope with a gap in the
            // selection. The Select flag adds to the selection where ClearAndSelect would keep
            // just the last row; 1000 rows less two leaves 998.
            for (const int row : {1, 3}) {
                items->table()->selectionModel()->select(items->table()->model()->index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            prompts.yes_no_answers.push_back(true);
            click(items, "delete_row_button");
            QCOMPARE(items->rows().size(), std::size_t{998});
        } else if (edit == "item undo") {
            click(items, "undo_rows_button");
            QCOMPARE(items->rows().size(), std::size_t{1000});
        } else if (edit == "job paste") {
            QGuiApplication::clipboard()->setText(QStringLiteral("감리원\t인월\t10\t100\t100\t110"));
            click(jobs, "paste_personnel_button");
            // The filled case has one job and the paste adds a second to it, so pasting appends
            // and does not replace.
            QCOMPARE(jobs->trackings().size(), std::size_t{2});
        } else {
            // Deleting a job works on the current item, so one has to be made current first. It is
            // the only job, which leaves the list empty.
            jobs->tree()->setCurrentItem(jobs->tree()->topLevelItem(0));
            click(jobs, "delete_personnel_button");
            QVERIFY(jobs->trackings().empty());
        }

        // Has effect for the deletion of two rows alone; for the other edits the second half of
        // the condition is already true.
        QVERIFY2(!prompts.recorded.empty() || edit != "item delete of two rows", "the deletion asks once");
        QVERIFY(session().has_unsaved_changes());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("표 편집.semir* - ")));
        QVERIFY(app().results().is_stale(static_cast<semir::Method>(method)));
        QWidget* tab = method == static_cast<int>(semir::Method::item) ? static_cast<QWidget*>(items) : jobs;
        // isVisibleTo(tab) tells whether the label would show if its tab did. isVisible() would be
        // false whenever another tab is in front.
        QVERIFY(tab->findChild<QLabel*>("stale_label")->isVisibleTo(tab));
        QTRY_VERIFY(session().autosave().exists());
    }

    void a_calculation_writes_the_autosave() {
        semir::ui::testing::fill_every_tab(app());
        QVERIFY(!session().autosave().exists());
        // The calculation writes the autosave itself, before the click returns. That is why a
        // plain QVERIFY follows here, in contrast to the waiting checks after an edit.
        click(app().item_tab(), "calculate_button");
        QVERIFY(session().autosave().exists());
    }
};

// Supplies main() with a QApplication, which the real widgets need, and runs the slots above. The
// class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included after it.
QTEST_MAIN(CaseFileTest)
#include "case_file_test.moc"
