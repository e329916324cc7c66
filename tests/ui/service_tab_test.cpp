// The service-contract tab on the real widgets: jobs and direct expenses entered through the modal
// forms, the calculation and its summary, the request-workbook export, and every refusal leaving what
// the user typed and the last result as they were.

#include "readable_headings.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"
#include "xlsx_read_back.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using semir::Decimal;
using semir::DirectExpenseTexts;
using semir::JobTexts;
using semir::ui::App;
using semir::ui::ServiceContractTab;

namespace {

using Fields = std::vector<std::pair<const char*, QString>>;

// The single job of the worked example: two person-months surveyed at 200 then 220, booked at 100.
const Fields kWorkedJob = {
    {"name_entry", QStringLiteral("상주기술자(건설)")},   {"unit_entry", QString()},
    {"total_quantity_entry", QStringLiteral("2")},        {"contract_time_price_entry", QStringLiteral("200")},
    {"contract_book_price_entry", QStringLiteral("100")}, {"adjustment_time_price_entry", QStringLiteral("220")}};
// The name comes first here and in kWorkedJob, because refused_forms_stay_open_with_their_entries
// reads element 0 of either list as the name it expects to find. The rate 0.03 is 3 % of the
// direct labour cost.
const Fields kWorkedExpense = {{"name_entry", QStringLiteral("현장체재비")}, {"rate_entry", QStringLiteral("0.03")}};

// Two person-months at the book price of 100 make 200 won of direct labour, and the surveyed price
// rises from 200 to 220, a tenth, hence 20 won. With K = 0.0921 the adjustment is 445 × 0.0921 =
// 40.9845, shown as 40; the advance rate of 0.3 takes 12 of it. What remains is under 100,000 won,
// so the last cut leaves 0. From 2024-01-15 to 2024-06-01 is 138 days. The base and the day count
// depend on the panel values that init sets.
const QString kWorkedSummary = QStringLiteral(
    "직접인건비 등락폭 합계 = 20원\n"
    "물가변동적용대가(계약내역서 기준) = 445원\n"
    "조정율(K) = 9.21%  (증액)\n"
    "조정금액 = 40원\n"
    "선금공제금액 = 12원\n"
    "최종조정금액(10만원단위 절사) = 0원\n"
    "변동요건(3%): 충족   기간요건(90일): 충족 (경과 138일)");

// Builds a row without going through the form. The unit is fixed to months and the three performed
// quantities to "0", so a test names just the total quantity and the prices A, B and C, in that
// order.
JobTexts job(const char* name, const char* total, const char* a, const char* b, const char* c) {
    return JobTexts{name, "개월", total, a, b, c, "0", "0", "0"};
}

// Reads the cells as displayed, so prices come back with thousands separators, unlike the texts in
// trackings(). The row must exist, as topLevelItem gives null for an index out of range.
QStringList row_texts(const QTreeWidget* table, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = table->topLevelItem(row);
    for (int column = 0; column < table->columnCount(); ++column) texts << item->text(column);
    return texts;
}

// The identifier sits in the user data of column 0, apart from the visible text. Tests compare the
// list with "0", "1" and so on to see that identifiers follow the row order.
QStringList identifiers(const QTreeWidget* table) {
    QStringList ids;
    for (int row = 0; row < table->topLevelItemCount(); ++row)
        ids << table->topLevelItem(row)->data(0, Qt::UserRole).toString();
    return ids;
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and again for each row of a
// data-driven one, so no widget state passes from one test to the next. The private helpers drive
// the tab through named child widgets, as a user would, while set_trackings and
// set_direct_expense_items are the shortcut where the forms are not under test.
class ServiceTabTest : public QObject {
    Q_OBJECT
private:
    // Declared before window_ so that it is destroyed after it: the widgets report to this object
    // and must not outlive it.
    semir::ui::testing::ScriptedPrompts prompts_;
    // Parent of the App. Resetting it in cleanup is how a test's widgets are taken down.
    std::unique_ptr<QWidget> window_;
    // A plain pointer into window_'s widget tree, valid between init and cleanup; the tests do not
    // delete it themselves.
    App* app_ = nullptr;

    ServiceContractTab& tab() const { return *app_->service_tab(); }

    // Looks through all descendants of the parent by object name. A missing widget stops the whole
    // run with its name, since going on would dereference null in the caller. The names are thus a
    // contract between the tab's widgets and these tests.
    template <class W>
    static W* child(const QObject* parent, const char* name) {
        auto* widget = parent->findChild<W*>(QString::fromLatin1(name));
        if (!widget) qFatal("no widget named %s", name);
        return widget;
    }
    void set_panel(const char* entry, const QString& text) const {
        child<QLineEdit>(app_->common_panel(), entry)->setText(text);
    }
    // click() does nothing on a disabled button, so a test that presses one sees no prompt and no
    // change.
    void press(const char* button) const { child<QPushButton>(&tab(), button)->click(); }

    // Presses `button`, which opens a modal form, and runs `interact` on that form once its event
    // loop runs. A form the interaction left open is cancelled so that the test never hangs.
    void with_form(const char* button, const std::function<void(QDialog&)>& interact) const {
        // Both locals are captured by reference. That works because the press below does not
        // return until the form's own event loop has ended, by which time the timer's function has
        // run.
        bool seen = false;
        // The timer has to be set before the press: opening a modal form blocks here until the
        // form closes, so nothing placed after the press could reach it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            // A failed QVERIFY or QCOMPARE inside the interaction returns from that lambda alone.
            // Control comes back here, and the form is then rejected if it is still showing, so
            // the failure is reported and the run continues.
            interact(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        press(button);
        // Fails when the button opened no modal form, for instance because the tab answered with a
        // prompt instead. The button's name is the failure message.
        QVERIFY2(seen, button);
    }
    // Sets just the fields listed; the others keep what the form preset or loaded. The edit tests
    // rely on this to change two fields of a row and leave the rest.
    static void fill(QDialog& dialog, const Fields& fields) {
        for (const auto& [name, text] : fields) child<QLineEdit>(&dialog, name)->setText(text);
    }
    static void press_ok(QDialog& dialog) { child<QPushButton>(&dialog, "ok_button")->click(); }

    // Adds a row the long way, through button, form and OK. If the form refuses the fields, it is
    // cancelled by with_form and no row appears, so callers check the rows or the prompts
    // afterwards.
    void add_job(const Fields& fields) const {
        with_form("add_personnel_button", [&](QDialog& dialog) {
            fill(dialog, fields);
            press_ok(dialog);
        });
    }
    void add_expense(const Fields& fields) const {
        with_form("add_direct_expense_button", [&](QDialog& dialog) {
            fill(dialog, fields);
            press_ok(dialog);
        });
    }
    // The worked example typed in full and calculated once.
    void calculate_worked_example() const {
        // The job comes first because a calculation with direct expenses alone is refused. The
        // summary check at the end also proves the starting point for tests that later look for an
        // unchanged result.
        add_job(kWorkedJob);
        add_expense(kWorkedExpense);
        press("calculate_button");
        QCOMPARE(tab().summary(), kWorkedSummary);
    }
    // setSelected adds to the selection, so the old one is cleared first. Rows are selected in the
    // order given, which lets a test separate selection order from row order.
    static void select_rows(QTreeWidget* table, const std::vector<int>& rows) {
        table->clearSelection();
        for (int row : rows) table->topLevelItem(row)->setSelected(true);
    }

private slots:
    void init() {
        // Drops records and unused queued answers that the previous test may have left, before a
        // new App can ask anything.
        prompts_.clear();
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
        // The window is shown and the service page brought to the front because some tests depend
        // on real visibility and layout, such as the one measuring the job table's height.
        window_->show();
        app_->tabs()->setCurrentWidget(app_->service_tab());
        set_panel("project_name_entry", QStringLiteral("세미르 시험 건설사업관리용역"));
        set_panel("contractor_name_entry", QStringLiteral("(주)세미르엔지니어링"));
        set_panel("contract_date_entry", QStringLiteral("2024-01-15"));
        // 138 days after the contract date, beyond the 90-day period. Tests that need an unmet or
        // unreadable date overwrite these entries after init.
        set_panel("adjustment_base_date_entry", QStringLiteral("2024-06-01"));
        set_panel("advance_payment_rate_entry", QStringLiteral("0.3"));
        // Anything recorded while the panel was being filled is dropped, so that tests can count
        // prompts from zero.
        prompts_.clear();
    }
    void cleanup() {
        window_.reset();
        app_ = nullptr;
    }

    void starts_empty_with_the_default_rates() {
        QCOMPARE(tab().overhead_rate_text(), QStringLiteral("0.749"));
        QCOMPARE(tab().technical_fee_rate_text(), QStringLiteral("0.145"));
        QCOMPARE(tab().vat_rate_text(), QStringLiteral("0.1"));
        QCOMPARE(tab().summary(), QStringLiteral("아직 계산하지 않았습니다."));
        // No result is stored before the first calculation, which is what lets the export refuse
        // with a hint.
        QVERIFY(tab().trackings().empty() && tab().direct_expense_items().empty() && !tab().last_full_result());
        const QStringList job_headings = {
            "직종명",   "단위",   "전체수량(D)", "계약체결단가(A)", "계약내역서단가(B)", "조정기준일단가(C)",
            "계획투입", "실투입", "기성누계"};
        QCOMPARE(tab().tree()->topLevelItemCount(), 0);
        QCOMPARE(tab().tree()->columnCount(), job_headings.size());
        for (int i = 0; i < job_headings.size(); ++i) {
            QCOMPARE(tab().tree()->headerItem()->text(i), job_headings[i]);
            // An empty text means the heading can be read in full; otherwise the text says what is
            // wrong and becomes the failure message.
            const QString unreadable = semir::ui::testing::unreadable_heading(*tab().tree()->header(), i);
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
        }
        QCOMPARE(tab().de_tree()->headerItem()->text(0), QStringLiteral("항목명"));
        QCOMPARE(tab().de_tree()->headerItem()->text(1), QStringLiteral("비율(직접인건비 대비)"));
        for (int i = 0; i < 2; ++i) {
            const QString unreadable = semir::ui::testing::unreadable_heading(*tab().de_tree()->header(), i);
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
        }
    }

    // The forms start as documented, are modal, fixed in size and owned by the main window; what was
    // typed is stored after trimming and shown as plain decimal text.
    void adds_jobs_and_expenses_through_the_forms() {
        with_form("add_personnel_button", [&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("직종 추가"));
            QVERIFY(dialog.isModal());
            QCOMPARE(dialog.parentWidget(), window_.get());
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            // The unit is preset, while the total quantity is left blank so that the user has to
            // enter one. The three performed quantities start at "0", so a job not yet begun needs
            // no typing there.
            QCOMPARE(child<QLineEdit>(&dialog, "unit_entry")->text(), QStringLiteral("개월"));
            QCOMPARE(child<QLineEdit>(&dialog, "total_quantity_entry")->text(), QString());
            for (const char* performed :
                 {"planned_quantity_entry", "actual_quantity_entry", "completed_quantity_entry"})
                QCOMPARE(child<QLineEdit>(&dialog, performed)->text(), QStringLiteral("0"));
            // Mixes the tolerated spellings in one form. Outer spaces and thousands separators are
            // dropped, so " 7,106,594 " is stored as 7106594; a blank unit falls back to the
            // preset month; an emptied planned quantity is stored as "0"; and the trailing zero of
            // 143.50 is kept.
            fill(dialog, {{"name_entry", QStringLiteral("  상주기술자(건설) ")},
                          {"unit_entry", QStringLiteral("   ")},
                          {"total_quantity_entry", QStringLiteral("143.50")},
                          {"contract_time_price_entry", QStringLiteral(" 7,106,594 ")},
                          {"contract_book_price_entry", QStringLiteral("7106594")},
                          {"adjustment_time_price_entry", QStringLiteral("7,387,736")},
                          {"planned_quantity_entry", QString()},
                          {"actual_quantity_entry", QStringLiteral("1.5")}});
            press_ok(dialog);
            QVERIFY(!dialog.isVisible());
        });
        // A second row, so that the identifiers below have an order to show.
        add_job(kWorkedJob);
        with_form("add_direct_expense_button", [&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("직접경비 항목 추가"));
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            fill(dialog, {{"name_entry", QStringLiteral(" 현장체재비 ")}, {"rate_entry", QStringLiteral("3")}});
            press_ok(dialog);
        });
        // Neither form raised a message, so the accepted spellings pass silently.
        QVERIFY(prompts_.recorded.empty());

        QCOMPARE(tab().trackings().size(), std::size_t{2});
        const JobTexts& first = tab().trackings()[0];
        QCOMPARE(QString::fromStdString(first.name), QStringLiteral("상주기술자(건설)"));
        QCOMPARE(QString::fromStdString(first.unit), QStringLiteral("개월"));
        // Storage and display differ: the stored price has no separators, while the row text below
        // shows 7,106,594, also for the book price that was typed without commas.
        QCOMPARE(first.contract_time_price, std::string("7106594"));
        QCOMPARE(first.planned_quantity, std::string("0"));
        QCOMPARE(row_texts(tab().tree(), 0), (QStringList{"상주기술자(건설)", "개월", "143.50", "7,106,594",
                                                          "7,106,594", "7,387,736", "0", "1.5", "0"}));
        QCOMPARE(identifiers(tab().tree()), (QStringList{"0", "1"}));
        // A rate of 3 is accepted as it stands: 300 % of the direct labour cost.
        QCOMPARE(row_texts(tab().de_tree(), 0), (QStringList{"현장체재비", "3"}));
        QCOMPARE(tab().direct_expense_items()[0].rate, std::string("3"));
    }

    void calculates_the_worked_example() {
        calculate_worked_example();
        QVERIFY(prompts_.recorded.empty());
        // The calculation leaves its result in two places, in the tab for its own export and in
        // the App's shared results. Both are filled by one press.
        QVERIFY(tab().last_full_result() && app_->results().last_service_result());
        const auto& full = *tab().last_full_result();
        QCOMPARE(full.service_result.adjustment_rate_k, Decimal::parse("0.0921"));
        // The stored amount keeps its fraction, 445 × 0.0921 = 40.9845; cutting to 40 is done for
        // the summary text.
        QCOMPARE(app_->results().last_service_result()->service_result.adjustment_amount, Decimal::parse("40.9845"));
        // The result carries the rates it was calculated with, so that later edits of the entries
        // do not alter it. The advance rate comes from the panel, the other three from the tab.
        QCOMPARE(full.overhead_rate, Decimal::parse("0.749"));
        QCOMPARE(full.technical_fee_rate, Decimal::parse("0.145"));
        QCOMPARE(full.vat_rate, Decimal::parse("0.1"));
        QCOMPARE(full.advance_payment_rate, Decimal::parse("0.3"));
        QCOMPARE(full.direct_expense_items.size(), std::size_t{1});
    }

    // A fall before the period has run: a negative K, "감액", an unmet period and its warning line.
    void summary_of_a_fall_lists_the_warnings() {
        // Overrides the date from init: 17 days after 2024-01-15, short of the 90 required.
        set_panel("adjustment_base_date_entry", QStringLiteral("2024-02-01"));
        // The unit is not listed, so the form's preset stands. C is 180 against A at 200, a fall
        // of a tenth, which on 200 won of direct labour gives -20.
        add_job({{"name_entry", QStringLiteral("상주기술자(건설)")},
                 {"total_quantity_entry", QStringLiteral("2")},
                 {"contract_time_price_entry", QStringLiteral("200")},
                 {"contract_book_price_entry", QStringLiteral("100")},
                 {"adjustment_time_price_entry", QStringLiteral("180")}});
        add_expense(kWorkedExpense);
        press("calculate_button");
        // An unmet period does not stop the calculation or open a box; it is reported in the
        // result and the summary.
        QVERIFY(prompts_.recorded.empty());
        const auto& check = tab().last_full_result()->service_result.requirement_check;
        QCOMPARE(check.warnings.size(), std::size_t{1});
        const QStringList lines = tab().summary().split('\n');
        // The seven lines of a normal summary plus one for the single warning.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], QStringLiteral("직접인건비 등락폭 합계 = -20원"));
        // 445 × -0.1056 = -46.992, the amount behind the next line. Rounding down instead of
        // toward zero would give -47 there.
        QCOMPARE(lines[2], QStringLiteral("조정율(K) = -10.56%  (감액)"));
        // Cut toward zero to whole won, as the request form's TRUNC cuts it (-46.9… reads -46).
        QCOMPARE(lines[3], QStringLiteral("조정금액 = -46원"));
        // The advance rate of 0.3 from init still applies, yet a fall has nothing deducted; the
        // rise of the worked example has 12 deducted.
        QCOMPARE(lines[4], QStringLiteral("선금공제금액 = 0원"));
        // The 3 % requirement goes by the size of K, so -10.56 % meets it although it is negative.
        QCOMPARE(lines[6], QStringLiteral("변동요건(3%): 충족   기간요건(90일): 미충족 (경과 17일)"));
        QCOMPARE(lines[7], QStringLiteral("⚠ ") + QString::fromStdString(check.warnings[0]));
    }

    // Several selected rows: edit acts on the top-most one; identifiers renumber from 0 after a delete.
    void edit_and_delete_act_on_the_top_most_selected_row() {
        tab().set_trackings({job("가", "10", "100", "100", "110"), job("나", "20", "200", "200", "220"),
                             job("다", "30", "300", "300", "330")});
        // The lower row is selected first on purpose. Taking the first selected row would open the
        // third job; the test expects the second, the smallest row index.
        select_rows(tab().tree(), {2, 1});
        with_form("edit_personnel_button", [&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("직종 수정"));
            QCOMPARE(child<QLineEdit>(&dialog, "name_entry")->text(), QStringLiteral("나"));
            QCOMPARE(child<QLineEdit>(&dialog, "total_quantity_entry")->text(), QStringLiteral("20"));
            QCOMPARE(child<QLineEdit>(&dialog, "planned_quantity_entry")->text(), QStringLiteral("0"));
            // Two of the fields are changed; the form was loaded from the row, so the untouched
            // ones go back as they were.
            fill(dialog,
                 {{"name_entry", QStringLiteral("나2")}, {"adjustment_time_price_entry", QStringLiteral("230.5")}});
            press_ok(dialog);
        });
        QCOMPARE(QString::fromStdString(tab().trackings()[1].name), QStringLiteral("나2"));
        // Column 5 is the price C. Its decimal part survives the round trip through the form and
        // the table.
        QCOMPARE(row_texts(tab().tree(), 1)[5], QStringLiteral("230.5"));

        select_rows(tab().tree(), {0});
        // The row goes without a confirmation. A yes/no box would be answered "no" by the empty
        // queue, leaving three rows, and would also show up in the prompt check at the end.
        press("delete_personnel_button");
        QCOMPARE(tab().trackings().size(), std::size_t{2});
        QCOMPARE(row_texts(tab().tree(), 0)[0], QStringLiteral("나2"));
        // The two remaining rows were 1 and 2 and are now 0 and 1, so an identifier is a position
        // and must not be kept across a delete.
        QCOMPARE(identifiers(tab().tree()), (QStringList{"0", "1"}));

        // The table's menu opens the form of the selected row (a double-click types in the cell).
        tab().set_direct_expense_items({DirectExpenseTexts{"여비", "0.0200"}});
        select_rows(tab().de_tree(), {0});
        // The same timer pattern as with_form, written out because the form is opened by an action
        // of the table and not by a button of the tab.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("직접경비 항목 수정"));
            // The form loads the stored text as it is, trailing zeros included, not a reformatted
            // number.
            QCOMPARE(child<QLineEdit>(dialog, "rate_entry")->text(), QStringLiteral("0.0200"));
            child<QLineEdit>(dialog, "rate_entry")->setText(QStringLiteral("0.025"));
            press_ok(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        tab().de_tree()->findChild<QAction*>("edit_row_form_action")->trigger();
        QVERIFY(seen);
        QCOMPARE(row_texts(tab().de_tree(), 0), (QStringList{"여비", "0.025"}));
        QVERIFY(prompts_.recorded.empty());
    }

    // The columns are the button that opens the form, the entry to spoil, the text put there and
    // the message expected. The other entries hold valid worked-example values, so the message can
    // stem from the spoiled one alone.
    void refused_forms_stay_open_with_their_entries_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString job = QStringLiteral("add_personnel_button");
        const QString expense = QStringLiteral("add_direct_expense_button");
        QTest::newRow("blank job title") << job << "name_entry"
                                         << "   "
                                         << "직종명을 입력해주세요";
        QTest::newRow("total not a number") << job << "total_quantity_entry"
                                            << "2개월"
                                            << "전체 투입수량(D)에는 숫자만 입력해주세요";
        QTest::newRow("empty C") << job << "adjustment_time_price_entry"
                                 << ""
                                 << "조정기준일조사단가(C)에는 숫자만 입력해주세요";
        // A single space is refused here, whereas a completely emptied planned quantity is
        // accepted as "0" in adds_jobs_and_expenses_through_the_forms.
        QTest::newRow("blank planned quantity") << job << "planned_quantity_entry"
                                                << " "
                                                << "계획투입수량에는 숫자만 입력해주세요";
        // Infinity is a spelling that number parsers often accept; a quantity has to be finite.
        QTest::newRow("completed as infinity") << job << "completed_quantity_entry"
                                               << "Infinity"
                                               << "기성누계수량에는 숫자만 입력해주세요";
        // "0.00" is a valid number, so this case checks the value and not the spelling. A is the
        // divisor when the price change is turned into a ratio.
        QTest::newRow("zero A") << job << "contract_time_price_entry"
                                << "0.00"
                                << "계약체결당시조사단가(A)는 0이 될 수 없습니다";
        QTest::newRow("blank expense name") << expense << "name_entry"
                                            << " "
                                            << "항목명을 입력해주세요";
        QTest::newRow("rate with a stray percent sign") << expense << "rate_entry"
                                                        << "%3"
                                                        << "비율에는 숫자만 입력해주세요";
    }
    void refused_forms_stay_open_with_their_entries() {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const bool is_job = button == QStringLiteral("add_personnel_button");
        // The temporary byte array lives until the end of this whole statement, so the pointer
        // stays valid while the form is open.
        with_form(button.toLatin1().constData(), [&](QDialog& dialog) {
            fill(dialog, is_job ? kWorkedJob : kWorkedExpense);
            child<QLineEdit>(&dialog, entry.toLatin1().constData())->setText(text);
            press_ok(dialog);
            QVERIFY(dialog.isVisible());
            // One message per press, even though the form stays open and could be submitted again.
            QCOMPARE(prompts_.recorded.size(), std::size_t{1});
            QCOMPARE(prompts_.last().kind, QStringLiteral("error"));
            QCOMPARE(prompts_.last().title, QStringLiteral("입력 오류"));
            QCOMPARE(prompts_.last().text, message);
            QCOMPARE(child<QLineEdit>(&dialog, entry.toLatin1().constData())->text(), text);
            // When the name itself was spoiled, the raw spaces must still be there, untrimmed;
            // otherwise the worked name must have survived the refusal.
            QCOMPARE(child<QLineEdit>(&dialog, "name_entry")->text(),
                     entry == QStringLiteral("name_entry")
                         ? text
                         : (is_job ? kWorkedJob[0].second : kWorkedExpense[0].second));
        });
        // Checked after with_form has cancelled the form that was left open, so neither the
        // refusal nor the cancel may have stored a row.
        QVERIFY(tab().trackings().empty() && tab().direct_expense_items().empty());
        QCOMPARE(tab().tree()->topLevelItemCount() + tab().de_tree()->topLevelItemCount(), 0);
    }

    // "취소" and the close box end a form with no result: nothing is added or replaced.
    void cancelled_forms_change_nothing() {
        tab().set_trackings({job("가", "10", "100", "100", "110")});
        tab().set_direct_expense_items({DirectExpenseTexts{"여비", "0.02"}});
        // Serves both forms and tells them apart by object name. Valid values are typed first, so
        // that a cancel wrongly treated as OK would add or replace a row and be noticed.
        const auto cancel = [](QDialog& dialog) {
            fill(dialog, dialog.objectName() == QStringLiteral("personnel_dialog") ? kWorkedJob : kWorkedExpense);
            child<QPushButton>(&dialog, "cancel_button")->click();
        };
        // Closes without a button, as the window's close box does, after changing the name so that
        // a stored edit would show.
        const auto close_box = [](QDialog& dialog) {
            child<QLineEdit>(&dialog, "name_entry")->setText(QStringLiteral("바뀐 이름"));
            dialog.close();
        };
        with_form("add_personnel_button", cancel);
        with_form("add_direct_expense_button", cancel);
        select_rows(tab().tree(), {0});
        with_form("edit_personnel_button", close_box);
        select_rows(tab().de_tree(), {0});
        with_form("edit_direct_expense_button", cancel);
        // The counts catch a cancelled add, and the name and row texts below catch a cancelled
        // edit.
        QCOMPARE(tab().trackings().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(tab().trackings()[0].name), QStringLiteral("가"));
        QCOMPARE(tab().direct_expense_items().size(), std::size_t{1});
        QCOMPARE(row_texts(tab().tree(), 0)[0], QStringLiteral("가"));
        QCOMPARE(row_texts(tab().de_tree(), 0), (QStringList{"여비", "0.02"}));
        QVERIFY(prompts_.recorded.empty());
    }

    // Actions refused before anything happens: a hint box, nothing changed.
    void hints_when_nothing_to_act_on_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit job") << "edit_personnel_button"
                                  << "information"
                                  << "먼저 표에서 직종 행을 선택해주세요.";
        QTest::newRow("delete job") << "delete_personnel_button"
                                    << "information"
                                    << "먼저 표에서 직종 행을 선택해주세요.";
        QTest::newRow("edit expense") << "edit_direct_expense_button"
                                      << "information"
                                      << "먼저 표에서 직접경비 항목을 선택해주세요.";
        QTest::newRow("delete expense") << "delete_direct_expense_button"
                                        << "information"
                                        << "먼저 표에서 직접경비 항목을 선택해주세요.";
        QTest::newRow("calculate with expenses only") << "calculate_button"
                                                      << "warning"
                                                      << "먼저 직종/인원 행을 추가해주세요.";
        QTest::newRow("export before calculating") << "export_button"
                                                   << "warning"
                                                   << "먼저 계산하기를 눌러주세요.";
    }
    // No row in the data selects anything, so the same setup serves them: one unselected expense,
    // no jobs and no result.
    void hints_when_nothing_to_act_on() {
        QFETCH(QString, button);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Rows exist in the other table but nothing is selected; direct expenses alone cannot be calculated.
        tab().set_direct_expense_items({DirectExpenseTexts{"여비", "0.02"}});
        press(button.toLatin1().constData());
        QCOMPARE(prompts_.recorded.size(), std::size_t{1});
        QCOMPARE(prompts_.last().kind, kind);
        QCOMPARE(prompts_.last().title, QStringLiteral("안내"));
        QCOMPARE(prompts_.last().text, message);
        QCOMPARE(tab().direct_expense_items().size(), std::size_t{1});
        QCOMPARE(tab().de_tree()->topLevelItemCount(), 1);
        // The refused calculation must not leave a partial result behind, nor replace the opening
        // text of the summary.
        QVERIFY(!tab().last_full_result());
        QCOMPARE(tab().summary(), QStringLiteral("아직 계산하지 않았습니다."));
    }

    // The table menu's form with nothing selected answers as the edit button does.
    void the_row_form_with_nothing_selected_shows_the_edit_hint() {
        tab().set_trackings({job("가", "10", "100", "100", "110")});
        tab().set_direct_expense_items({DirectExpenseTexts{"여비", "0.02"}});
        const std::vector<std::pair<QTreeWidget*, QString>> tables = {
            {tab().tree(), QStringLiteral("먼저 표에서 직종 행을 선택해주세요.")},
            {tab().de_tree(), QStringLiteral("먼저 표에서 직접경비 항목을 선택해주세요.")}};
        for (const auto& [table, hint] : tables) {
            prompts_.clear();
            table->clearSelection();
            // The prompt list is cleared at the top of the loop, so the count of one below belongs
            // to this table alone. The action is looked up under each table, as both have one of
            // the same name.
            table->findChild<QAction*>("edit_row_form_action")->trigger();
            QCOMPARE(prompts_.recorded.size(), std::size_t{1});
            QCOMPARE(prompts_.last().title, QStringLiteral("안내"));
            QCOMPARE(prompts_.last().text, hint);
        }
        QCOMPARE(tab().trackings().size(), std::size_t{1});
    }

    // Squeezed to its least height (a small screen), the job table still shows three rows.
    void the_job_table_keeps_three_rows_in_view() {
        // Nine rows are more than the squeezed table can be expected to hold, so the view has to
        // scroll and its height matters.
        tab().set_trackings(std::vector<JobTexts>(9, job("가", "10", "100", "100", "110")));
        app_->resize(1200, 300);
        // Layout follows a resize through the event loop, so the check is repeated until the table
        // has shrunk to its minimum or the wait times out.
        QTRY_VERIFY(tab().tree()->height() == tab().tree()->minimumHeight());
        QTreeWidget* table = tab().tree();
        // visualItemRect is relative to the viewport, so a bottom edge above the viewport's height
        // means that the third row, index 2, is in view down to its last pixel.
        QVERIFY(table->visualItemRect(table->topLevelItem(2)).bottom() < table->viewport()->height());
    }

    // A failed calculation, whatever its cause, leaves fields, rows, the stored results and the
    // summary exactly as they were.
    void failed_calculation_keeps_everything_data() {
        QTest::addColumn<QString>("panel_entry");
        QTest::addColumn<QString>("panel_text");
        QTest::addColumn<QString>("rate_entry");
        QTest::addColumn<QString>("rate_text");
        QTest::addColumn<bool>("zero_book_price");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An empty panel_entry or rate_entry means that this part of the input is left as the
        // worked example had it.
        QTest::newRow("empty overhead rate") << ""
                                             << ""
                                             << "overhead_rate_entry"
                                             << "" << false << "입력 오류"
                                             << "제경비율에는 숫자만 입력해주세요";
        QTest::newRow("bad technical fee") << ""
                                           << ""
                                           << "technical_fee_rate_entry"
                                           << "14.5%%" << false << "입력 오류"
                                           << "기술료율에는 숫자만 입력해주세요";
        QTest::newRow("bad VAT") << ""
                                 << ""
                                 << "vat_rate_entry"
                                 << "0.1.0" << false << "입력 오류"
                                 << "부가세율에는 숫자만 입력해주세요";
        // The panel is asked before the rates are read.
        QTest::newRow("panel before rates") << "adjustment_base_date_entry"
                                            << ""
                                            << "overhead_rate_entry"
                                            << "x" << false << "입력 오류"
                                            << "조정기준일을(를) 입력해주세요 (예: 2024-03-15)";
        // The inputs are well formed here, so reading them succeeds and the calculation itself
        // refuses: 10 × 0 + 5 × 0 leaves a base of 0 to divide by. The box title differs from that
        // of the input errors for the same reason.
        QTest::newRow("engine: zero base")
            << ""
            << ""
            << ""
            << "" << true << "계산 오류"
            << "물가변동적용대가(계약내역서 기준 금액 합계)가 0입니다 — 인건비 단가/수량을 확인해주세요";
    }
    void failed_calculation_keeps_everything() {
        QFETCH(QString, panel_entry);
        QFETCH(QString, panel_text);
        QFETCH(QString, rate_entry);
        QFETCH(QString, rate_text);
        QFETCH(bool, zero_book_price);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // A good result has to exist first; without it there would be nothing for a failure to
        // overwrite.
        calculate_worked_example();
        const auto stored = tab().last_full_result();
        if (!panel_entry.isEmpty()) set_panel(panel_entry.toLatin1().constData(), panel_text);
        if (!rate_entry.isEmpty()) child<QLineEdit>(&tab(), rate_entry.toLatin1().constData())->setText(rate_text);
        if (zero_book_price) {
            // Both jobs priced at zero in the contract's breakdown: nothing to adjust against.
            tab().set_trackings({job("가", "10", "100", "0", "110"), job("나", "5", "100", "0", "90")});
        }
        // Taken after the inputs were spoiled: the failure has to keep the rows as they stand at
        // the press, which in the zero-base case are no longer those of the worked example.
        const auto rows_before = row_texts(tab().tree(), 0);
        const auto trackings_before = tab().trackings().size();
        prompts_.clear();

        press("calculate_button");
        QCOMPARE(prompts_.recorded.size(), std::size_t{1});
        QCOMPARE(prompts_.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts_.last().title, title);
        QCOMPARE(prompts_.last().text, message);

        // Still the text of the earlier calculation, although the inputs on screen no longer match
        // it.
        QCOMPARE(tab().summary(), kWorkedSummary);
        QVERIFY(tab().last_full_result() && app_->results().last_service_result());
        QCOMPARE(tab().last_full_result()->service_result.adjustment_rate_k, stored->service_result.adjustment_rate_k);
        // The shared result is held against the literal K and not against `stored`, so the two
        // copies are checked independently.
        QCOMPARE(app_->results().last_service_result()->service_result.adjustment_rate_k, Decimal::parse("0.0921"));
        QCOMPARE(tab().trackings().size(), trackings_before);
        QCOMPARE(row_texts(tab().tree(), 0), rows_before);
        QCOMPARE(tab().de_tree()->topLevelItemCount(), 1);
        if (!rate_entry.isEmpty())
            QCOMPARE(child<QLineEdit>(&tab(), rate_entry.toLatin1().constData())->text(), rate_text);
    }

    // The export writes the snapshot of the last calculation with the panel's data as it is when the
    // user exports; later edits of jobs do not reach the workbook.
    void exports_the_snapshot_with_the_current_panel() {
        // The folder outlives the workbook reader below, as it is declared first and locals are
        // destroyed in reverse order.
        semir::test::TempDir folder("semir-service-tab");
        const auto path = folder / "조정요구서.xlsx";
        calculate_worked_example();
        // From here on the inputs drift away from the calculated result: the panel's project name,
        // a job's name and the overhead rate. Nothing is recalculated.
        set_panel("project_name_entry", QStringLiteral("바뀐 용역명"));
        std::vector<JobTexts> renamed = tab().trackings();
        renamed[0].name = "바뀐 직종";
        tab().set_trackings(std::move(renamed));
        tab().set_overhead_rate_text(QStringLiteral("0.8"));
        // Must come before the answers are queued, because clear() empties the answer queues as
        // well as the records.
        prompts_.clear();
        prompts_.choice_answers.push_back(1);  // the inputs changed: write the old result as asked
        prompts_.file_answers.push_back(QString::fromStdString(path.string()));

        press("export_button");
        // The order matters: first the question about the outdated result, then the save dialog,
        // then the message of success. Without a queued choice the prompt would return its escape
        // answer.
        QCOMPARE(prompts_.recorded.size(), std::size_t{3});
        QCOMPARE(prompts_.recorded[0].kind, QStringLiteral("choice"));
        QCOMPARE(prompts_.recorded[1].kind, QStringLiteral("save_file"));
        QCOMPARE(prompts_.recorded[1].title, QString());
        // The proposed file name is built from the panel as it is now, so it already carries the
        // changed project name.
        QCOMPARE(prompts_.recorded[1].text,
                 QStringLiteral("Excel 파일 (*.xlsx)|.xlsx|바뀐 용역명_용역_물가변동_조정요구서.xlsx"));
        QCOMPARE(prompts_.last().kind, QStringLiteral("information"));
        QCOMPARE(prompts_.last().title, QStringLiteral("완료"));
        QCOMPARE(
            prompts_.last().text,
            QStringLiteral("저장했습니다:\n%1\n\n⚠ 자동 생성된 초안입니다. 제출 전 반드시 내용을 검토·보완해주세요.")
                .arg(QString::fromStdString(path.string())));
        QVERIFY(std::filesystem::exists(path));

        const semir::test::XlsxPackage workbook(path);
        // The cover data follows the current panel, while the job names checked below come from
        // the snapshot.
        QCOMPARE(QString::fromStdString(workbook.sheet("2조정내역총괄표").text("B3")), QStringLiteral("바뀐 용역명"));
        bool old_job = false;
        bool new_job = false;
        // Searches the whole sheet and not a fixed cell, so the check holds wherever the layout
        // puts the job.
        for (const auto& [reference, cell] : workbook.sheet("10.적용대가산출근거").cells) {
            old_job = old_job || cell.value == "상주기술자(건설)";
            new_job = new_job || cell.value == "바뀐 직종";
        }
        QVERIFY(old_job && !new_job);
        QCOMPARE(tab().summary(), kWorkedSummary);
    }

    // A cancelled save dialog ends silently; a failed export says "저장 오류" and keeps the result.
    void export_failures_keep_the_result_data() {
        QTest::addColumn<QString>("panel_entry");
        QTest::addColumn<QString>("panel_text");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("missing_folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << ""
                                   << "" << true << false << "";
        // The spoiled date also makes the result outdated, so the question about writing the old
        // one comes before this error.
        QTest::newRow("panel refuses") << "contract_date_entry"
                                       << "2024/01-15" << false << false
                                       << "계약체결일 형식이 올바르지 않습니다 (예: 2024-03-15)";
        // The message stays empty because its wording is not fixed here; the test then asks just
        // for some text.
        QTest::newRow("folder missing") << ""
                                        << "" << false << true << "";
    }
    void export_failures_keep_the_result() {
        QFETCH(QString, panel_entry);
        QFETCH(QString, panel_text);
        QFETCH(bool, cancel);
        QFETCH(bool, missing_folder);
        QFETCH(QString, message);
        semir::test::TempDir folder("semir-service-tab");
        // The missing folder is never created, so writing there has to fail while the temporary
        // folder itself exists.
        const auto path = missing_folder ? folder / "없는 폴더" / "a.xlsx" : folder / "a.xlsx";
        calculate_worked_example();
        if (!panel_entry.isEmpty()) set_panel(panel_entry.toLatin1().constData(), panel_text);
        prompts_.clear();
        // A changed panel makes the result stale: the old one is written, as asked.
        const std::size_t asked = panel_entry.isEmpty() ? 0 : 1;
        // Queued after clear(), which would have dropped it. The number 1 picks the same answer as
        // in the successful export.
        if (asked != 0) prompts_.choice_answers.push_back(1);
        if (cancel)
            prompts_.file_answers.push_back(std::nullopt);
        else
            prompts_.file_answers.push_back(QString::fromStdString(path.string()));

        press("export_button");
        if (cancel) {
            // The optional question and the save dialog, with no message after them.
            QCOMPARE(prompts_.recorded.size(), asked + 1);
        } else {
            // The optional question, the save dialog and the error. With the spoiled date that
            // makes three, with the missing folder two.
            QCOMPARE(prompts_.recorded.size(), asked + 2);
            QCOMPARE(prompts_.last().kind, QStringLiteral("error"));
            QCOMPARE(prompts_.last().title, QStringLiteral("저장 오류"));
            QVERIFY(!prompts_.last().text.isEmpty());
            if (!message.isEmpty()) QCOMPARE(prompts_.last().text, message);
        }
        // A failed or cancelled export leaves no file at the path, not even a partial one.
        QVERIFY(!std::filesystem::exists(path));
        QVERIFY(tab().last_full_result() && app_->results().last_service_result());
        QCOMPARE(tab().summary(), kWorkedSummary);
        QCOMPARE(tab().trackings().size(), std::size_t{1});
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ServiceTabTest)
#include "service_tab_test.moc"
