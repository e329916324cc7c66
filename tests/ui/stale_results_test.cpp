// Results that no longer match their inputs: the marks on the tabs and the report tab, and the
// question before such a result is written.

#include "every_method_case.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/report/report_tab.h"
#include "ui/shell/app.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using semir::Decimal;
using semir::Method;
using semir::ui::App;
using semir::ui::testing::ScriptedPrompts;

namespace {

// A missing button is recorded as a failure under its object name instead of being dereferenced.
// QVERIFY2 returns from this helper alone, so the calling test goes on to its next line.
void click(QWidget* page, const char* name) {
    auto* button = page->findChild<QPushButton*>(name);
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A page without the label and a page whose label is hidden give the same answer, false.
bool stale_mark_shown(QWidget* tab) {
    const auto* mark = tab->findChild<QLabel*>("stale_label");
    return mark != nullptr && mark->isVisibleTo(tab);  // the page itself may be behind another
}

}  // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so no row
// sees the results or marks that another one left behind.
class StaleResultsTest : public QObject {
    Q_OBJECT

    ScriptedPrompts prompts;
    // Owns the whole widget tree, the App included. It is declared after prompts and so destroyed
    // before it: the App never outlives the prompts it was built with.
    std::unique_ptr<QWidget> window;
    // Not owned: the App is a child of window, and this pointer dangles from cleanup() until the
    // next init().
    App* app = nullptr;

    // Reads the text from the widget on each call, so a string kept from before a change does not
    // follow it.
    QString report() const { return app->report_tab()->summary_text()->toPlainText(); }

    // Expects an empty prompt record at the start: any prompt at all, such as an input error, then
    // means that a calculation did not go through. The conditional in the message keeps last()
    // from being called on an empty record.
    void calculate_all() {
        click(app->item_tab(), "calculate_button");
        click(app->index_tab(), "calculate_button");
        click(app->service_tab(), "calculate_button");
        QVERIFY2(prompts.recorded.empty(), prompts.recorded.empty() ? "" : qPrintable(prompts.last().text));
    }

private slots:
    // The prompts object is shared by all tests and is cleared first, since calculate_all() takes
    // any recorded prompt as a failure. Filling the tabs calculates nothing yet; each test chooses
    // which methods get a result.
    void init() {
        prompts.clear();
        window = std::make_unique<QWidget>();
        app = new App(window.get(), prompts);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(app);
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        semir::ui::testing::fill_every_tab(*app);
    }

    void cleanup() { window.reset(); }

    void a_tab_input_marks_only_its_own_result() {
        calculate_all();
        QVERIFY(!stale_mark_shown(app->item_tab()) && !stale_mark_shown(app->index_tab()));
        // The report tab is brought to the front before the input changes, so the summary has to
        // follow the change while it is on screen.
        app->tabs()->setCurrentWidget(app->report_tab());
        QVERIFY(!report().contains(QStringLiteral("입력값이 바뀌었습니다")));

        app->index_tab()->set_aux_text(QStringLiteral("labor_compare_index"), QStringLiteral("107"));
        QVERIFY(app->results().is_stale(Method::index));
        QVERIFY(!app->results().is_stale(Method::item) && !app->results().is_stale(Method::service));
        QVERIFY(stale_mark_shown(app->index_tab()));
        QVERIFY(!stale_mark_shown(app->item_tab()) && !stale_mark_shown(app->service_tab()));
        // The report page, open at the moment, shows the mark under the index figures only.
        const QString summary = report();
        const auto index_part = summary.indexOf(QStringLiteral("[지수조정율 결과]"));
        // The first mark must come after the index heading, which rules out one above it; the
        // count of one then leaves no second mark further down.
        QVERIFY(summary.indexOf(QStringLiteral("입력값이 바뀌었습니다")) > index_part);
        QCOMPARE(summary.count(QStringLiteral("입력값이 바뀌었습니다")), 1);

        // The next successful calculation makes it current again; the summary keeps its figures meanwhile.
        app->tabs()->setCurrentWidget(app->index_tab());
        // The index text is still 107 here. Calculating with the changed input is what clears the
        // mark, not putting the old value back.
        click(app->index_tab(), "calculate_button");
        QVERIFY(!app->results().is_stale(Method::index) && !stale_mark_shown(app->index_tab()));
    }

    void a_panel_input_marks_every_result_and_a_failed_calculation_keeps_the_mark() {
        // A method never calculated has nothing to mark.
        click(app->item_tab(), "calculate_button");
        app->common_panel()->set_advance_payment_rate_text(QStringLiteral("0.25"));
        QVERIFY(app->results().is_stale(Method::item));
        // The index tab is filled in but was not calculated in this test, so the shared rate has
        // no index result to make stale.
        QVERIFY(!app->results().is_stale(Method::index) && !stale_mark_shown(app->index_tab()));
        QVERIFY(stale_mark_shown(app->item_tab()));

        // The base is spelled out as a word instead of digits, so the calculation is refused with
        // an input error.
        app->item_tab()->set_applicable_price_base_text(QStringLiteral("백만"));
        click(app->item_tab(), "calculate_button");
        QCOMPARE(prompts.last().title, QStringLiteral("입력 오류"));
        // The mark was already there from the rate change, so this shows that a refused
        // calculation does not take it away.
        QVERIFY(app->results().is_stale(Method::item) && stale_mark_shown(app->item_tab()));
    }

    // "다시 계산 / 이전 결과로 저장 / 취소" before the tab's workbook, the combined workbook and the review
    // opinion; recalculating with a refused input writes nothing.
    void the_export_of_a_stale_result_asks_first_data() {
        // The button is written as "tab:object name", and the answer is the position in the list
        // of choices: 0 recalculates, 1 saves the previous result, 2 cancels.
        QTest::addColumn<QString>("export_button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("input_refused");
        // Three buttons with three answers give nine rows; the refused recalculation below is the
        // tenth.
        for (const char* button :
             {"item:export_button", "report:export_combined_button", "report:item_review_button"}) {
            QTest::addRow("%s, 다시 계산", button) << QString::fromLatin1(button) << 0 << false;
            QTest::addRow("%s, 이전 결과로 저장", button) << QString::fromLatin1(button) << 1 << false;
            QTest::addRow("%s, 취소", button) << QString::fromLatin1(button) << 2 << false;
        }
        QTest::addRow("item workbook, 다시 계산 refused") << "item:export_button" << 0 << true;
    }
    void the_export_of_a_stale_result_asks_first() {
        QFETCH(QString, export_button);
        QFETCH(int, answer);
        QFETCH(bool, input_refused);
        calculate_all();
        // A copy, taken before the export: the recalculation may replace the stored result, and
        // the last check needs the earlier K.
        const Decimal old_k = app->results().last_item_result()->adjustment_rate_k;
        // Every bid price rises by one: a different K.
        std::vector<semir::ItemRowTexts> rows = app->item_tab()->rows();
        for (semir::ItemRowTexts& row : rows) {
            row.bid_unit_price = (Decimal::parse(row.bid_unit_price) + Decimal(1)).to_plain_string();
        }
        app->item_tab()->set_rows(rows);
        // The rate is given in words, which the recalculation refuses. It matters only after
        // answer 0, the one that reads the inputs again.
        if (input_refused) app->item_tab()->set_incidental_rate_text(QStringLiteral("오 퍼센트"));
        QVERIFY(app->results().is_stale(Method::item));

        const semir::test::TempDir folder("semir-stale-export");
        const fs::path target = folder / "내보내기";
        // After this clear, front() is the first prompt the export raises. Both answers are queued
        // before the click because the prompts come up while the click is being handled. The file
        // answer is queued in every row, also where nothing gets written.
        prompts.clear();
        prompts.choice_answers.push_back(answer);
        prompts.file_answers.push_back(QString::fromStdString(target.string()));
        const QStringList parts = export_button.split(':');
        // "item:export_button" splits into "item" and "export_button". The cast gives both arms of
        // the conditional the common type QWidget*.
        click(parts[0] == "item" ? static_cast<QWidget*>(app->item_tab()) : app->report_tab(), qPrintable(parts[1]));

        QCOMPARE(prompts.recorded.front().kind, QStringLiteral("choice"));
        QVERIFY(prompts.recorded.front().text.startsWith(
            QStringLiteral("품목조정율 결과를 계산한 뒤에 입력값이 바뀌었습니다.")));
        QCOMPARE(prompts.recorded.front().answers, (QStringList{"다시 계산", "이전 결과로 저장", "취소"}));
        // Answer 1 writes, answer 0 writes unless the input is refused, and answer 2 does not
        // write.
        const bool written = answer == 1 || (answer == 0 && !input_refused);
        QCOMPARE(fs::exists(target), written);
        QCOMPARE(prompts.last().title, written         ? QStringLiteral("완료")
                                       : input_refused ? QStringLiteral("입력 오류")
                                                       : QStringLiteral("안내"));
        const bool recalculated = answer == 0 && !input_refused;
        // Saving the previous result writes a file but leaves the result stale with its old K;
        // only a successful recalculation changes both.
        QCOMPARE(app->results().is_stale(Method::item), !recalculated);
        QCOMPARE(app->results().last_item_result()->adjustment_rate_k == old_k, !recalculated);
    }

    void a_current_result_is_written_without_a_question() {
        calculate_all();
        const semir::test::TempDir folder("semir-stale-export");
        prompts.file_answers.push_back(QString::fromStdString((folder / "통합.xlsx").string()));
        // No choice answer is queued, and the record was empty before this click, so a save_file
        // prompt at the front shows that no question came before it.
        click(app->report_tab(), "export_combined_button");
        QCOMPARE(prompts.recorded.front().kind, QStringLiteral("save_file"));
        QCOMPARE(prompts.last().title, QStringLiteral("완료"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include below belongs to
// it, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StaleResultsTest)
#include "stale_results_test.moc"
