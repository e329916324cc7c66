// A contract adjusted more than once on the desktop: the rounds beside the tabs, each round's own
// inputs, results and stale marks, "다음 회차 시작" with its checks and its one undo step, and the
// rounds through the case file and the autosave, on the real main window.

#include "case/case_file.h"
#include "scripted_prompts.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"
#include "ui/shell/next_round_dialog.h"
#include "ui/shell/rounds_list.h"
#include "ui/widgets/display_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using semir::AdjustmentCase;
using semir::Decimal;
using semir::Method;
using semir::ui::App;
using semir::ui::MainWindow;
using semir::ui::testing::ScriptedPrompts;

namespace {

const fs::path kRoundsExample = fs::path(semir::test_paths::source_dir) / "examples" / "rounds.semir";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Decimal decimal_of(const nlohmann::json& value) { return Decimal::parse(value.get<std::string>()); }

// The worked example of one item carried over two rounds: a = 90, b = 100, c = 110 with 600 units
// left gives f = 99 in the first round.
AdjustmentCase first_round_case() {
    AdjustmentCase adjustment;
    adjustment.context.project_name = "회차 공사";
    adjustment.context.law_mode = "국가계약법";
    adjustment.context.bid_date = "2023-12-20";
    adjustment.context.contract_date = "2024-01-15";
    adjustment.context.contract_amount = "1,000,000";
    adjustment.context.adjustment_base_date = "2024-06-01";
    adjustment.context.advance_payment_rate = "0.3";
    semir::ItemSection item;
    item.applicable_price_base = "1,000,000";
    item.rows = {semir::ItemRowTexts{"레미콘 25-24-150", "600", "90", "100", "110"}};
    adjustment.item = item;
    return adjustment;
}

}  // namespace

class RoundsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<semir::test::TempDir> folder;
    std::unique_ptr<semir::test::TempDir> settings;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    App& app() const { return window->app(); }
    semir::ui::CaseSession& session() const { return window->session(); }
    QListWidget* list() const { return app().rounds_list()->list(); }

    void calculate_item() {
        QTest::mouseClick(app().item_tab()->findChild<QPushButton*>("calculate_button"), Qt::LeftButton);
    }
    // Chooses round `round` (from 0) by a click on its line.
    void choose(int round) {
        QListWidgetItem* line = list()->item(round);
        QVERIFY(line != nullptr);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(line).center());
        QCOMPARE(app().shown_round(), static_cast<std::size_t>(round));
    }
    // The worked example's first round, computed, and its second round started on 2024-10-01.
    void two_rounds_of_the_worked_example() {
        app().show_case(first_round_case());
        calculate_item();
        QCOMPARE(app().results().last_item_result()->row_results.at(0).adjusted_unit_price_f, Decimal::parse("99"));
        QVERIFY(app().start_next_round(QStringLiteral("2024-10-01")));
    }

private slots:
    void init() {
        prompts.clear();
        folder = std::make_unique<semir::test::TempDir>("semir-rounds");
        settings = std::make_unique<semir::test::TempDir>("semir-settings");
        window = std::make_unique<MainWindow>(prompts, settings->path());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        window.reset();
        settings.reset();
        folder.reset();
    }

    // Every round of the example computed on its own tab gives what semir-cli rounds gives for it, and
    // each round keeps its result when another is chosen.
    void the_example_computes_round_by_round_as_semir_cli_rounds_does() {
        const fs::path path = *folder / "회차.semir";
        fs::copy_file(kRoundsExample, path);
        const auto cli = semir::test::run_process({semir::test_paths::cli_path, "rounds", path.string()});
        QVERIFY2(cli.exit_code == 0, cli.err.c_str());
        const nlohmann::json expected = nlohmann::json::parse(cli.out).at("rounds");

        QVERIFY(session().open_file(path));
        QCOMPARE(list()->count(), static_cast<int>(expected.size()));
        QCOMPARE(list()->item(0)->text(), QStringLiteral("1회차 (2024-06-01)"));
        QCOMPARE(list()->item(1)->text(), QStringLiteral("2회차 (2024-10-01)"));
        QCOMPARE(app().shown_round(), expected.size() - 1);  // the last round first

        for (int round = 0; round < list()->count(); ++round) {
            choose(round);
            QCOMPARE(app().common_panel()->adjustment_base_date_text(), list()->item(round)->text().mid(5, 10));
            calculate_item();
            QVERIFY2(app().results().last_item_result(),
                     qPrintable(prompts.recorded.empty() ? QString() : prompts.last().text));
        }
        for (int round = 0; round < list()->count(); ++round) {
            choose(round);
            // The report tab shows the chosen round's results.
            const QString report = app().report_tab()->summary_text()->toPlainText();
            QVERIFY2(report.startsWith(QStringLiteral("조정 회차: %1회차 (전체 2회차)").arg(round + 1)),
                     qPrintable(report));
            QVERIFY2(report.contains(semir::ui::format_won(
                         decimal_of(expected.at(static_cast<std::size_t>(round)).at("final_adjustment_amount")))),
                     qPrintable(report));
            const nlohmann::json& want = expected.at(static_cast<std::size_t>(round));
            const semir::ItemAdjustmentResult& got = *app().results().last_item_result();
            QCOMPARE(got.adjustment_rate_k, decimal_of(want.at("adjustment_rate_k")));
            QCOMPARE(got.adjustment_amount, decimal_of(want.at("adjustment_amount")));
            QCOMPARE(got.advance_payment_deduction, decimal_of(want.at("advance_payment_deduction")));
            QCOMPARE(got.final_adjustment_amount, decimal_of(want.at("final_adjustment_amount")));
            for (std::size_t row = 0; row < got.row_results.size(); ++row) {
                QCOMPARE(got.row_results[row].adjusted_unit_price_f,
                         decimal_of(want.at("row_results").at(row).at("adjusted_unit_price_f")));
            }
            QVERIFY(!app().results().is_stale(Method::item));
            QVERIFY(app().item_tab()->summary() != QStringLiteral("아직 계산하지 않았습니다."));
        }
        QVERIFY(!session().has_unsaved_changes());  // looking at rounds changes nothing
    }

    // The second round of the worked example: a ← 99, b ← 110; with c = 121, d = 0.1, e = 9.9,
    // f = 108.9 and an amount change of 600 × 9.9 = 5,940.
    void the_next_round_carries_the_last_one_and_is_marked_as_carried() {
        two_rounds_of_the_worked_example();
        QCOMPARE(app().round_count(), std::size_t{2});
        QCOMPARE(app().shown_round(), std::size_t{1});
        QCOMPARE(list()->currentItem()->text(), QStringLiteral("2회차 (2024-10-01)"));
        QCOMPARE(app().common_panel()->last_adjustment_date_text(), QStringLiteral("2024-06-01"));
        QVERIFY(app().common_panel()->findChild<QLineEdit*>("last_adjustment_date_entry")->isReadOnly());
        QVERIFY(app().carried_hint()->isVisible());
        QVERIFY(app().carried_hint()->text().startsWith(
            QStringLiteral("직전 회차(1회차)에서 이월: 계약단가(a) ← 조정단가(f)")));
        semir::ItemRowTexts carried = app().item_tab()->rows().at(0);
        QCOMPARE(Decimal::parse(carried.contract_unit_price), Decimal::parse("99"));
        QCOMPARE(Decimal::parse(carried.bid_unit_price), Decimal::parse("110"));
        QCOMPARE(carried.remaining_qty, std::string("600"));
        QVERIFY(app().item_tab()->summary() == QStringLiteral("아직 계산하지 않았습니다."));
        QVERIFY(session().has_unsaved_changes());

        // Editable before it is calculated: the price at the new base date, and the base typed.
        carried.adjustment_unit_price = "121";
        app().item_tab()->set_rows({carried});
        app().item_tab()->set_applicable_price_base_text(QStringLiteral("1,000,000"));
        calculate_item();
        QVERIFY2(app().results().last_item_result(),
                 qPrintable(prompts.recorded.empty() ? QString() : prompts.last().text));
        const semir::ItemRowResult& row = app().results().last_item_result()->row_results.at(0);
        QCOMPARE(row.fluctuation_rate_d, Decimal::parse("0.1"));
        QCOMPARE(row.unit_price_change_e, Decimal::parse("9.9"));
        QCOMPARE(row.adjusted_unit_price_f, Decimal::parse("108.9"));
        QCOMPARE(row.amount_change, Decimal::parse("5940"));

        choose(0);
        QVERIFY(!app().carried_hint()->isVisible());
        QVERIFY(!app().common_panel()->findChild<QLineEdit*>("last_adjustment_date_entry")->isReadOnly());
        QCOMPARE(app().results().last_item_result()->row_results.at(0).adjusted_unit_price_f, Decimal::parse("99"));
    }

    // A change in a round makes its own results and every later round's stale, never an earlier one's.
    void a_change_makes_its_round_and_the_later_ones_stale() {
        two_rounds_of_the_worked_example();
        app().item_tab()->set_applicable_price_base_text(QStringLiteral("1,000,000"));
        calculate_item();
        choose(0);
        QVERIFY(!app().results().is_stale(Method::item));

        auto* rate = app().item_tab()->findChild<QLineEdit*>("incidental_rate_entry");
        rate->clear();
        QTest::keyClicks(rate, "0.01");
        QVERIFY(app().results().is_stale(Method::item));
        choose(1);
        QVERIFY(app().results().is_stale(Method::item));  // it starts from round 1's contract amount

        calculate_item();
        choose(0);
        calculate_item();
        choose(1);
        rate = app().item_tab()->findChild<QLineEdit*>("incidental_rate_entry");
        rate->clear();
        QTest::keyClicks(rate, "0.02");
        choose(0);
        QVERIFY(!app().results().is_stale(Method::item));
    }

    // Within 90 days of the previous base date the round is refused with the engine's message, unless
    // the exception of force majeure is set; a date that does not read is refused as well.
    void a_base_date_too_close_to_the_previous_is_refused_unless_excepted_data() {
        QTest::addColumn<QString>("base_date");
        QTest::addColumn<bool>("exception");
        QTest::addColumn<bool>("added");
        QTest::addRow("89일 뒤") << QStringLiteral("2024-08-29") << false << false;
        QTest::addRow("90일 뒤") << QStringLiteral("2024-08-30") << false << true;
        QTest::addRow("89일 뒤, 예외") << QStringLiteral("2024-08-29") << true << true;
        QTest::addRow("날짜 아님") << QStringLiteral("2024-08") << false << false;
    }
    void a_base_date_too_close_to_the_previous_is_refused_unless_excepted() {
        QFETCH(QString, base_date);
        QFETCH(bool, exception);
        QFETCH(bool, added);
        AdjustmentCase adjustment = first_round_case();
        adjustment.context.is_disaster_exception = exception;
        app().show_case(adjustment);
        prompts.clear();
        QCOMPARE(app().start_next_round(base_date), added);
        QCOMPARE(app().round_count(), added ? std::size_t{2} : std::size_t{1});
        if (added) {
            QVERIFY(prompts.recorded.empty());
            return;
        }
        QCOMPARE(prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts.last().title, QStringLiteral("다음 회차 시작"));
        if (base_date == QStringLiteral("2024-08-29"))
            QVERIFY2(prompts.last().text.contains("90"), qPrintable(prompts.last().text));
        QVERIFY(!session().has_unsaved_changes());
        QCOMPARE(app().common_panel()->adjustment_base_date_text(), QStringLiteral("2024-06-01"));
    }

    // "다음 회차 시작" asks the date in its window; one "실행 취소" takes the round back, "다시 실행"
    // brings it again.
    void the_button_asks_the_date_and_one_undo_takes_the_round_back() {
        app().show_case(first_round_case());
        calculate_item();
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<semir::ui::NextRoundDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QTest::keyClicks(dialog->findChild<QLineEdit*>("next_base_date_entry"), "2024.10.1");
            QTest::mouseClick(dialog->findChild<QPushButton*>("next_round_start_button"), Qt::LeftButton);
        });
        QTest::mouseClick(app().rounds_list()->next_round_button(), Qt::LeftButton);
        QCOMPARE(app().round_count(), std::size_t{2});
        QCOMPARE(app().common_panel()->adjustment_base_date_text(), QStringLiteral("2024-10-01"));

        app().history().undo();
        QCOMPARE(app().round_count(), std::size_t{1});
        QCOMPARE(list()->count(), 1);
        QCOMPARE(app().common_panel()->adjustment_base_date_text(), QStringLiteral("2024-06-01"));
        QCOMPARE(app().item_tab()->rows().at(0).contract_unit_price, std::string("90"));
        QVERIFY(app().results().last_item_result());  // the first round's result stays
        QVERIFY(app().current_case() == first_round_case());

        app().history().redo();
        QCOMPARE(app().round_count(), std::size_t{2});
        QCOMPARE(app().shown_round(), std::size_t{1});
        QCOMPARE(Decimal::parse(app().item_tab()->rows().at(0).contract_unit_price), Decimal::parse("99"));
    }

    // The rounds through the case file (version 2; one round stays version 1) and through the autosave.
    void the_rounds_go_through_the_case_file_and_the_autosave() {
        app().show_case(first_round_case());
        const fs::path single = *folder / "한 회차.semir";
        prompts.file_answers.push_back(QString::fromStdString(single.string()));
        QVERIFY(session().save_as());
        QVERIFY(read_file(single).find("\"format_version\": 1") != std::string::npos);

        two_rounds_of_the_worked_example();
        choose(0);  // the earlier round on screen: saving still writes every round
        const AdjustmentCase shown = app().current_case();
        QCOMPARE(shown.earlier_rounds.size(), std::size_t{1});
        session().write_autosave();
        QVERIFY(semir::load_case_file(session().autosave().document()) == shown);

        const fs::path both = *folder / "두 회차.semir";
        prompts.file_answers.push_back(QString::fromStdString(both.string()));
        QVERIFY(session().save_as());
        QVERIFY(read_file(both).find("\"format_version\": 2") != std::string::npos);
        QVERIFY(semir::load_case_file(both) == shown);

        session().new_case();
        QCOMPARE(list()->count(), 1);
        QVERIFY(session().open_file(both));
        QCOMPARE(list()->count(), 2);
        QCOMPARE(app().shown_round(), std::size_t{1});
        QVERIFY(app().current_case() == shown);
    }
};

QTEST_MAIN(RoundsTest)
#include "rounds_test.moc"
