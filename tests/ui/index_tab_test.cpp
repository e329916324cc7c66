// The index adjustment tab on the real widgets: the category form, the calculation with its table
// and summary, the workbook export, and what every refusal or failure leaves in place.

#include "index_screen.h"
#include "readable_headings.h"
#include "report/xlsx_read_back.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/category_dialog.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/app.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

using semir::CategoryTexts;
using semir::CostCategory;
using semir::Decimal;
using semir::ui::App;
using semir::ui::CategoryDialog;
using semir::ui::IndexAdjustmentTab;
using semir::ui::testing::RecordedPrompt;
using semir::ui::testing::ScriptedPrompts;

namespace {

// The engine and the workbook reader hand out UTF-8 std::string while Qt Test compares QString, so
// texts from either pass through here before a comparison.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Builds a stored category from texts and not numbers, since the tab keeps what was entered as
// text: "113.7" stays "113.7" until the calculation reads it. The order is amount, base index,
// comparison index, the same as in the form and the table.
CategoryTexts entry(CostCategory category, const char* amount, const char* base, const char* compare) {
    return {category, amount, base, compare};
}

// What a visit to the category form saw and left behind.
struct FormVisit {
    // Stays false when no form came up, and then the other members keep their defaults too. Tests
    // that expect no form check this member alone.
    bool opened = false;
    QString title;
    // Read before the action runs, so it shows what the tab handed to the form and not what the
    // test typed.
    QStringList initial;  // amount, base index, comparison index as the form opened
    bool fixed_size = false;
    bool application_modal = false;
    // Sampled after the action but before the helper cancels a form that is still open. True
    // therefore means the form refused the input, and false means that the action itself closed
    // it.
    bool stayed_open = false;  // after the action
    QStringList after;         // the texts after the action
};

// Reads the entries in a fixed order, which the lists compared with it rely on: index 0 is the
// amount, 1 the base index, 2 the comparison index. The form must own entries of all three names.
// A hidden form still answers, so this also works after "확인" or "취소" as long as the dialog object
// lives.
QStringList form_texts(const CategoryDialog& form) {
    QStringList texts;
    for (const char* name : {"amount_entry", "base_index_entry", "compare_index_entry"}) {
        texts << form.findChild<QLineEdit*>(name)->text();
    }
    return texts;
}

// The main screen in a shown window, with scripted prompts.
struct Screen : semir::ui::testing::IndexScreen {
    // Replaces the text of an entry found by object name, on this tab or in the common panel.
    // Clearing first matters because several entries start with a default: typing "105" into one
    // that holds "100" would otherwise give "100105". An unknown name fails the test, but QVERIFY2
    // returns from this helper alone, so the calling slot runs on with the failure recorded.
    void type(const char* name, const QString& text) const {
        QLineEdit* line = field(name);
        QVERIFY2(line != nullptr, name);
        line->clear();
        // Qt Test types ASCII only; other text is pasted in as a whole.
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii) {
            QTest::keyClicks(line, text);
        } else {
            line->insert(text);
        }
    }

    // The common data of the worked contract: local regime, 30 % advance payment, 138 days elapsed,
    // bid in the contract's month.
    void fill_panel() const {
        // From the contract on 15 January to the adjustment base on 1 June 2024 is 16 + 29 + 31 +
        // 30 + 31 + 1 = 138 days, February having 29 in that year. The summary test expects
        // exactly this count, so changing either date changes its text.
        type("bid_date_entry", "2024-01-05");
        type("contract_date_entry", "2024-01-15");
        type("adjustment_base_date_entry", "2024-06-01");
        type("advance_payment_rate_entry", "0.3");
        type("project_name_entry", "지수 검증 공사");
    }

    // The money fields and auxiliary inputs of the worked example (N = 1000, base 800, H and I derived).
    void fill_fields() const {
        // The comma is deliberate: the money field has to accept grouped digits, and the weights
        // come out as shares of 1000.
        type("net_cost_entry", "1,000");
        type("applicable_price_base_entry", "800");
        type("aux_labor_cost_amount_entry", "300");
        type("aux_accident_rate_entry", "0.0373");
        type("aux_direct_labor_cost_entry", "250");
        type("aux_material_cost_entry", "200");
        type("aux_safety_rate_entry", "0.0203");
        type("aux_labor_base_index_entry", "100");
        type("aux_labor_compare_index_entry", "105");
        // The contract names the index method.
        tab->findChild<QCheckBox*>("index_method_in_contract_check")->setChecked(true);
    }

    // The whole worked example entered without the form, as the document import writes categories.
    void fill_worked_example() const {
        fill_panel();
        fill_fields();
        tab->set_entry(entry(CostCategory::A, "300", "100", "105"));
        tab->set_entry(entry(CostCategory::D, "200", "110", "113.7"));
    }

    // Finds a row by the id kept in the first column's user data, not by its visible label, so
    // "B''" is found although the cell reads "B'' 기계경비(외산)". Gives nullptr for a row that is not
    // there, such as "H" before a calculation. The pointer belongs to the tree.
    QTreeWidgetItem* row(const QString& value) const {
        for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tab->tree()->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == value) return item;
        }
        return nullptr;
    }
    // Copies the six cells of a row as shown. A missing row yields an empty list, so a comparison
    // fails with a readable difference instead of dereferencing a null item.
    QStringList row_texts(const QString& value) const {
        QStringList texts;
        if (const QTreeWidgetItem* item = row(value)) {
            for (int column = 0; column < 6; ++column) texts << item->text(column);
        }
        return texts;
    }
    // The ids from top to bottom. The seventeen fixed categories come first, so tests use mid(17)
    // to look at just the rows a calculation has appended.
    QStringList row_ids() const {
        QStringList ids;
        for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
            ids << tab->tree()->topLevelItem(i)->data(0, Qt::UserRole).toString();
        }
        return ids;
    }
    // A snapshot of the table by value. Tests take one before an action and compare it afterwards,
    // which catches a change in a row they did not think of.
    QList<QStringList> all_rows() const {
        QList<QStringList> rows;
        for (const QString& id : row_ids()) rows << row_texts(id);
        return rows;
    }

    // Double-clicks row `value` with the first mouse button. Once the form is open, `act` works on
    // it; a form still open afterwards is cancelled so that the test never hangs.
    FormVisit double_click(const QString& value, const std::function<void(CategoryDialog&)>& act) const {
        FormVisit visit;
        // The form is modal, so the double-click below does not return while it is open. The timer
        // is therefore queued first: the form's own event loop fires it, and `act` runs inside
        // that loop. Capturing by reference works since the locals are still alive while the
        // double-click waits.
        QTimer::singleShot(0, [&] {
            // No active modal form means that the double-click opened nothing; the visit then
            // keeps its defaults and `act` is not called.
            auto* form = qobject_cast<CategoryDialog*>(QApplication::activeModalWidget());
            if (form == nullptr) return;
            visit.opened = true;
            visit.title = form->windowTitle();
            visit.initial = form_texts(*form);
            // A widget whose smallest and largest sizes are equal cannot be resized by the user.
            visit.fixed_size = form->minimumSize() == form->maximumSize();
            visit.application_modal = form->windowModality() == Qt::ApplicationModal;
            act(*form);
            // The order counts: the state and the texts are taken before the cancelling below,
            // which would otherwise make a refused form look like one that had closed.
            visit.stayed_open = form->isVisible();
            visit.after = form_texts(*form);
            if (form->isVisible()) form->reject();
        });
        QTreeWidgetItem* item = row(value);
        if (item == nullptr) return visit;
        // The click goes to a position in the viewport, so the row has to be scrolled into view
        // before its rectangle is asked for. Rows near the end of the table could otherwise lie
        // outside the visible part.
        tab->tree()->scrollToItem(item);
        tab->tree()->setCurrentItem(item);
        // On the category's name: the amount and the indices are typed in their cells instead.
        const QRect rect = tab->tree()->visualItemRect(item);
        QTest::mouseDClick(tab->tree()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 20, rect.center().y()));
        QApplication::processEvents();  // a timer whose form never opened must not fire in a later step
        return visit;
    }

    // Types the three texts into the form of row `value` and presses "확인".
    FormVisit enter(const QString& value, const QString& amount, const QString& base, const QString& compare) const {
        // The action may refer to the arguments because double_click runs it before it returns;
        // the callback must not be kept for later.
        return double_click(value, [&](CategoryDialog& form) {
            const QStringList texts{amount, base, compare};
            const char* names[] = {"amount_entry", "base_index_entry", "compare_index_entry"};
            for (int i = 0; i < 3; ++i) {
                auto* line = form.findChild<QLineEdit*>(names[i]);
                // The form opens with texts in place, "100" for an index of a fresh category, and
                // key clicks would add to them. An empty argument thus leaves a truly blank entry,
                // which the tests of lenient reading need.
                line->clear();
                QTest::keyClicks(line, texts[i]);
            }
            QTest::mouseClick(form.findChild<QPushButton*>("ok_button"), Qt::LeftButton);
        });
    }

    QString summary() const { return tab->summary(); }
};

// The categories the engine calculated, in its own order and with the derived ones such as Z,
// unlike the overload for stored entries below.
std::vector<CostCategory> categories_of(const semir::IndexAdjustmentResult& result) {
    std::vector<CostCategory> out;
    for (const auto& category : result.category_results) out.push_back(category.category);
    return out;
}

// The categories that have an entry, in the tab's stored order. An entry with amount zero counts
// here although the calculation leaves it out.
std::vector<CostCategory> categories_of(const std::vector<CategoryTexts>& entries) {
    std::vector<CostCategory> out;
    for (const auto& stored : entries) out.push_back(stored.category);
    return out;
}

}  // namespace

// Each private slot is one test that Qt Test calls by itself. The slots build their own Screen and
// share no state, so they can run singly or in another order. A failed check returns from its slot
// at once, and a later line may therefore rely on what an earlier one has checked.
class IndexTabTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_the_seventeen_categories_and_defaults() {
        Screen screen;
        QTreeWidget* tree = screen.tab->tree();
        const QStringList headings{"비목군", "금액", "기준시점지수", "비교시점지수", "계수(가중치)", "조정기준일계수"};
        QCOMPARE(tree->columnCount(), 6);
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(tree->headerItem()->text(column), headings[column]);
            // The helper answers with an empty string for a readable heading and otherwise with a
            // description, which becomes the failure message.
            const QString unreadable = semir::ui::testing::unreadable_heading(*tree->header(), column);
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
        }
        QVERIFY(!tree->rootIsDecorated());

        // Checked before the labels on purpose: once the list is known to have seventeen ids, the
        // loop further down can index `labels` by row without running past its end.
        QCOMPARE(screen.row_ids(), (QStringList{"A", "B'", "B''", "C", "D", "E", "F", "G1", "G2", "G3", "G4", "G5", "J",
                                                "K", "L", "M", "N"}));
        const QStringList labels{"A 노무비",
                                 "B' 기계경비(국산)",
                                 "B'' 기계경비(외산)",
                                 "C 광산품",
                                 "D 공산품",
                                 "E 전력수도가스",
                                 "F 농림수산품",
                                 "G1 표준시장단가(토목)",
                                 "G2 표준시장단가(건축)",
                                 "G3 표준시장단가(기계)",
                                 "G4 표준시장단가(전기)",
                                 "G5 표준시장단가(정보통신)",
                                 "J 고용보험료",
                                 "K 퇴직공제부금비",
                                 "L 국민건강보험료",
                                 "M 국민연금보험료",
                                 "N 노인장기요양보험료"};
        const QList<QStringList> rows = screen.all_rows();
        for (int i = 0; i < rows.size(); ++i) {
            // A fresh row shows "0" as its amount but dashes for the indices, so a category
            // without an entry can be told from one whose indices were entered as 100.
            QCOMPARE(rows[i], (QStringList{labels[i], "0", "-", "-", "-", "-"}));
        }
        // The mask drops the vertical flags, which may be set along with the horizontal ones and
        // would spoil a plain comparison. Names stand to the left, amounts to the right.
        QCOMPARE(tree->topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        QCOMPARE(tree->topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

        const std::pair<const char*, const char*> aux_defaults[] = {
            {"labor_cost_amount", "0"},           {"direct_labor_cost", "0"},    {"material_cost", "0"},
            {"standard_market_price_total", "0"}, {"accident_rate", "0"},        {"safety_rate", "0"},
            {"labor_base_index", "100"},          {"labor_compare_index", "100"}};
        // The keys are the entries' object names without "aux_" in front and "_entry" behind:
        // "material_cost" stands for "aux_material_cost_entry". Amounts and rates start at 0,
        // which means no H and no I, while the labour indices start at 100 to 100, which means no
        // change.
        for (const auto& [key, text] : aux_defaults) QCOMPARE(screen.tab->aux_text(key), QString(text));
        QCOMPARE(screen.tab->net_cost_text(), QString());
        QCOMPARE(screen.tab->applicable_price_base_text(), QString());
        QCOMPARE(screen.summary(), QStringLiteral("아직 계산하지 않았습니다."));
        // An untouched category has no stored entry at all, although its row already shows an
        // amount of 0.
        QVERIFY(screen.tab->entries().empty() && !screen.tab->last_result());

        // The look-up buttons are in place (tested in index_lookup_test); with no dates in the panel
        // they stop at the input error and change nothing.
        const std::pair<const char*, const char*> buttons[] = {
            {"fetch_indices_button", "지수 자동조회(A/C/D/E/F)"},
            {"check_market_price_notices_button", "표준시장단가 공고 확인(G)"},
            {"calculate_button", "계산하기"},
            {"export_button", "엑셀로 내보내기"}};
        for (const auto& [name, text] : buttons) {
            QCOMPARE(screen.tab->findChild<QPushButton*>(name)->text(), QString(text));
        }
        screen.click("fetch_indices_button");
        screen.click("check_market_price_notices_button");
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        for (const RecordedPrompt& prompt : screen.prompts.recorded) {
            QCOMPARE(prompt.title, QStringLiteral("입력 오류"));
            // Only the fixed first line is compared; what follows the line break names the
            // particular input error and is left open here.
            QVERIFY(prompt.text.startsWith(QStringLiteral("먼저 공통 정보의 날짜를 입력해주세요.\n")));
        }
        QVERIFY(screen.tab->entries().empty());
    }

    // The worked example: A and D through the form, H and I from the auxiliary box, Z the rest.
    void calculates_the_worked_example_through_the_form() {
        Screen screen;
        screen.fill_panel();
        screen.fill_fields();

        const FormVisit a = screen.enter("A", "300", "100", "105");
        QVERIFY(a.opened);
        QCOMPARE(a.title, QStringLiteral("A 노무비"));
        // The dashes of a fresh row turn into 100 and 100 in the form, so a user who enters just
        // an amount gets unchanged indices.
        QCOMPARE(a.initial, (QStringList{"0", "100", "100"}));
        QVERIFY(a.fixed_size);
        QVERIFY(a.application_modal);
        QVERIFY(!a.stayed_open);
        QVERIFY(screen.enter("D", "200", "110", "113.7").opened);
        // The accepted form writes amount and indices into the row at once. The two result columns
        // still hold dashes, since no calculation has run.
        QCOMPARE(screen.row_texts("D"), (QStringList{"D 공산품", "200", "110", "113.7", "-", "-"}));

        screen.click("calculate_button");
        // A refused calculation would have left a prompt, whose text is the useful failure
        // message. The message argument may be evaluated even when the check passes, so the
        // conditional keeps last() away from an empty list.
        QVERIFY2(screen.prompts.recorded.empty(),
                 qPrintable(screen.prompts.recorded.empty() ? QString() : screen.prompts.last().text));
        QVERIFY(screen.tab->last_result().has_value());
        // The result is held in two places, in the tab for its table and in the App's results.
        // Both have to be filled by one press of the button.
        QVERIFY(screen.app->results().last_index_result().has_value());
        // The exact coefficients add up to 0.315 + 0.206727 + 0.0117495 + 0.00959175 + 0.479675 =
        // 1.022743. Less 1 and cut to five places this is 0.02274. The comparison uses Decimal, so
        // no binary rounding can hide a wrong last digit.
        QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, Decimal::parse("0.02274"));

        // H, I and Z are appended in the result's order, after the seventeen categories.
        QCOMPARE(screen.row_ids().mid(17), (QStringList{"H", "I", "Z"}));
        // The weight is 300 / 1000 = 0.30000 and the coefficient 0.3 x 105 / 100 = 0.31500.
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "300", "100", "105", "0.30000", "0.31500"}));
        // Here the division does not come out even: 0.2 x 113.7 / 110 = 0.206727..., shown as
        // 0.20673.
        QCOMPARE(screen.row_texts("D"), (QStringList{"D 공산품", "200", "110", "113.7", "0.20000", "0.20673"}));
        // The weight is 11.19 / 1000 = 0.01119, and times 1.05 it gives 0.0117495, shown as
        // 0.01175. H has no entry, hence the dashes for amount and indices.
        QCOMPARE(screen.row_texts("H"), (QStringList{"H", "-", "-", "-", "0.01119", "0.01175"}));
        // Each column adds up as shown, the weights to 1 and the coefficients to 1 + K = 1.02274:
        // 0.009135 and 0.479675 lie exactly halfway, and of the two the earlier row takes the unit
        // that the weights lack; Z's coefficient takes none, since 1 + K is cut, not rounded.
        QCOMPARE(screen.row_texts("I"), (QStringList{"I", "-", "-", "-", "0.00914", "0.00959"}));
        // Z takes what the others leave of the whole: 1 - 0.3 - 0.2 - 0.01119 - 0.009135 =
        // 0.479675. It has no index change, so weight and coefficient are equal.
        QCOMPARE(screen.row_texts("Z"), (QStringList{"Z", "-", "-", "-", "0.47967", "0.47967"}));
        // A category without an amount takes no part in the calculation and keeps its dashes even
        // after a successful one.
        QCOMPARE(screen.row_texts("C"), (QStringList{"C 광산품", "0", "-", "-", "-", "-"}));

        const auto& warnings = screen.tab->last_result()->requirement_check.warnings;
        QCOMPARE(warnings.size(), std::size_t{1});
        // The base of 800 x 0.02274 gives 18.192; 30 % of that, 5.4576, is deducted for the
        // advance payment, and 12.7344 remains. K of 2.274 % misses the 3 % threshold while 138
        // days pass the 90, so the two conditions are reported apart. The warning is taken from
        // the result, which leaves its wording to the engine.
        QCOMPARE(screen.summary(), QStringLiteral("조정율(K) = 2.274%  (증액)\n"
                                                  "조정금액 = 18.192원\n"
                                                  "선금공제금액 = 5.4576원\n"
                                                  "최종조정금액 = 12.7344원\n"
                                                  "변동요건(3%): 미충족   기간요건(90일): 충족 (경과 138일)\n"
                                                  "⚠ ") +
                                       q(warnings.front()));

        // A second calculation reuses the rows it appended.
        screen.click("calculate_button");
        QCOMPARE(screen.row_ids().size(), 20);

        // The two rates typed as percentages are the same fractions.
        screen.type("aux_accident_rate_entry", "3.73%");
        // The blank before the percent sign is part of the case: "2.03 %" has to be read as
        // 0.0203, the same as "0.0203" typed before.
        screen.type("aux_safety_rate_entry", "2.03 %");
        screen.click("calculate_button");
        QVERIFY(screen.prompts.recorded.empty());
        QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, Decimal::parse("0.02274"));
        QCOMPARE(screen.row_texts("H"), (QStringList{"H", "-", "-", "-", "0.01119", "0.01175"}));
        QCOMPARE(screen.row_texts("I"), (QStringList{"I", "-", "-", "-", "0.00914", "0.00959"}));
    }

    // Follows one entry through typing, storing, display and reopening. The first case types
    // "1,000,000", is kept as "1000000" and is shown in the row as "1,000,000" again. In the
    // third, a blank amount becomes 0 and "1e2" becomes "100", yet "99.50" in the second keeps its
    // trailing zero.
    void form_opens_on_the_current_entry_and_reads_numbers_leniently() {
        struct Case {
            const char* typed[3];
            const char* shown[3];  // the form's texts when opened again
            const char* amount;    // the amount as the row shows it
        };
        const Case cases[] = {
            // blanks read as 100; a zero comparison index is fine
            {{"1,000,000", "  ", "0"}, {"1000000", "100", "0"}, "1,000,000"},
            {{"5", "99.50", "-1"}, {"5", "99.50", "-1"}, "5"},  // no sign check on indices
            {{"", "1e2", "100"}, {"0", "100", "100"}, "0"},
        };
        for (const Case& c : cases) {
            Screen screen;
            screen.enter("G5", c.typed[0], c.typed[1], c.typed[2]);
            const QStringList shown{c.shown[0], c.shown[1], c.shown[2]};
            // Column 0 is the label, so mid(1, 3) picks amount, base index and comparison index.
            // The amount needs its own expected text because the row groups its digits and the
            // form does not; the indices read alike in both.
            QCOMPARE(screen.row_texts("G5").mid(1, 3), (QStringList{c.amount, shown[1], shown[2]}));
            QCOMPARE(screen.tab->entries().size(), std::size_t{1});
            // Opened a second time just to read the initial texts, then cancelled so that the
            // visit itself stores nothing.
            const FormVisit again = screen.double_click("G5", [](CategoryDialog& form) { form.reject(); });
            QCOMPARE(again.title, QStringLiteral("G5 표준시장단가(정보통신)"));
            QCOMPARE(again.initial, shown);
            QVERIFY(screen.prompts.recorded.empty());
        }
    }

    // A refusal must cost the user no typing: the form stays open, its three texts are unchanged
    // even where a blank or a number could have been tidied, and one error is shown. The fields
    // are checked in order, so "abc", "x", "y" reports the amount alone. An index does not take
    // "30%", unlike the auxiliary rates, and "-0.00" counts as zero.
    void refused_form_stays_open_with_the_texts_as_typed() {
        struct Case {
            const char* typed[3];
            const char* message;
        };
        const Case cases[] = {
            {{"abc", "x", "y"}, "금액에는 숫자만 입력해주세요"},  // the first bad field is reported
            {{"-5", "100", "100"}, "금액에는 0 이상의 값을 입력해주세요"},
            {{"1", "1.2.3", "y"}, "기준시점지수에는 숫자만 입력해주세요"},
            {{"1", "100", "30%"}, "비교시점지수에는 숫자만 입력해주세요"},
            {{"1", "0", "100"}, "기준시점지수는 0이 될 수 없습니다"},
            {{"1", "-0.00", "100"}, "기준시점지수는 0이 될 수 없습니다"},
        };
        // A new screen per case keeps the prompt count at exactly one and leaves no entry behind
        // from the case before.
        for (const Case& c : cases) {
            Screen screen;
            const QStringList typed{c.typed[0], c.typed[1], c.typed[2]};
            const FormVisit visit = screen.enter("C", typed[0], typed[1], typed[2]);
            QVERIFY(visit.stayed_open);
            QCOMPARE(visit.after, typed);
            QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
            QCOMPARE(screen.prompts.last().kind, QStringLiteral("error"));
            QCOMPARE(screen.prompts.last().title, QStringLiteral("입력 오류"));
            QCOMPARE(screen.prompts.last().text, QString::fromUtf8(c.message));
            // Cancelled afterwards: nothing was stored.
            QVERIFY(screen.tab->entries().empty());
            QCOMPARE(screen.row_texts("C"), (QStringList{"C 광산품", "0", "-", "-", "-", "-"}));
        }
    }

    // Runs on a calculated table because accepting a form clears the row's result columns. Leaving
    // it by either way must not do that, so the whole table and the summary are compared and not
    // just the stored amount.
    void cancelled_or_closed_form_changes_nothing() {
        Screen screen;
        screen.fill_worked_example();
        screen.click("calculate_button");
        const QList<QStringList> rows = screen.all_rows();
        const QString summary = screen.summary();

        // Both ways first change the amount to 999. Without a pending change, a form that stored
        // its texts on closing would pass unnoticed.
        const std::function<void(CategoryDialog&)> ways_out[] = {
            [](CategoryDialog& form) {
                form.findChild<QLineEdit*>("amount_entry")->setText("999");
                QTest::mouseClick(form.findChild<QPushButton*>("cancel_button"), Qt::LeftButton);
            },
            [](CategoryDialog& form) {
                form.findChild<QLineEdit*>("amount_entry")->setText("999");
                form.close();  // the window's close box
            },
        };
        for (const auto& way_out : ways_out) {
            const FormVisit visit = screen.double_click("A", way_out);
            QVERIFY(visit.opened && !visit.stayed_open);
            QCOMPARE(visit.initial, (QStringList{"300", "100", "105"}));
            QCOMPARE(screen.tab->entry(CostCategory::A)->amount, std::string("300"));
            QCOMPARE(screen.all_rows(), rows);
            QCOMPARE(screen.summary(), summary);
        }
        QVERIFY(screen.prompts.recorded.empty());
    }

    // After an accepted edit the row's old weight and coefficient no longer fit its amount, so
    // they turn to dashes. The other rows, the summary and the stored result still describe the
    // last calculation and stay until the next one.
    void editing_a_row_clears_only_its_result_columns() {
        Screen screen;
        screen.fill_worked_example();
        screen.click("calculate_button");
        const QStringList d_before = screen.row_texts("D");
        const QString summary = screen.summary();
        // A copy, so the later checks compare with the value from before the edit and not the
        // result with itself.
        const auto k = screen.tab->last_result()->adjustment_rate_k;

        screen.enter("A", "400", "100", "110");
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "400", "100", "110", "-", "-"}));
        QCOMPARE(screen.row_texts("D"), d_before);
        // Z depends on A's amount, yet it keeps its 0.47967: no row is recalculated until the
        // button is pressed.
        QCOMPARE(screen.row_texts("Z").mid(4), (QStringList{"0.47967", "0.47967"}));
        QCOMPARE(screen.summary(), summary);
        QCOMPARE(screen.tab->last_result()->adjustment_rate_k, k);
        QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, k);
    }

    // Each "확인" of a category form is one step of "실행 취소" (Ctrl+Z), taken back newest first: a
    // category entered for the first time goes back to its fresh row and leaves the order.
    void category_forms_are_taken_back_newest_first() {
        Screen screen;
        screen.enter("D", "200", "110", "113.7");
        screen.enter("A", "300", "100", "105");
        screen.enter("A", "400", "100", "110");
        // Sends the real key sequence instead of calling the tab. A shortcut reaches only the
        // active window and depends on the focus, which a closed form may have left elsewhere, so
        // both are set before each press.
        const auto undo = [&] {
            QApplication::setActiveWindow(&screen.window);
            screen.tab->tree()->setFocus();
            QTest::keySequence(screen.tab->tree(), QKeySequence(QKeySequence::Undo));
        };

        undo();
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "300", "100", "105", "-", "-"}));
        // A was entered twice, so this second step takes back its first entry: 300 goes back to
        // the fresh "0" with dashes, and A leaves the stored entries. D, entered earlier, is not
        // touched.
        undo();
        QCOMPARE(screen.row_texts("A"), (QStringList{"A 노무비", "0", "-", "-", "-", "-"}));
        QCOMPARE(categories_of(screen.tab->entries()), std::vector<CostCategory>{CostCategory::D});
        QCOMPARE(screen.row_texts("D"), (QStringList{"D 공산품", "200", "110", "113.7", "-", "-"}));
        // The last step goes through the button, which shows that it shares its history with the
        // shortcut. Three accepted forms make three steps, and none is left afterwards.
        screen.click("undo_index_button");
        QVERIFY(screen.tab->entries().empty());
        QVERIFY(!screen.tab->can_undo());
        QVERIFY(screen.prompts.recorded.empty());
    }

    void derived_rows_and_no_selection_open_no_form() {
        Screen screen;
        screen.fill_worked_example();
        screen.click("calculate_button");
        QCOMPARE(screen.row_ids().mid(17), (QStringList{"H", "I", "Z"}));
        // The calculation has put these rows into the table, but they have no entry of their own
        // to edit. The empty action is enough, as a form that did open would be cancelled by the
        // helper.
        for (const QString id : {"H", "I", "Z"}) {
            const FormVisit visit = screen.double_click(id, [](CategoryDialog&) {});
            QVERIFY2(!visit.opened, qPrintable(id));
        }
        screen.tab->tree()->clearSelection();
        bool opened = false;
        // Guards against a hang: if a form opened after all, on_double_click would wait in it
        // until someone closed it. The timer then closes the form and notes the fact for the check
        // below.
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<CategoryDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                form->reject();
            }
        });
        // Called directly because a mouse click would select the row it hits, and the case needs
        // an empty selection.
        screen.tab->on_double_click();
        // With no form there is no inner event loop to fire the timer, so it runs here, while
        // `opened` is still in scope and before it is checked.
        QApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(screen.tab->entries().size(), std::size_t{2});
    }

    // The engine receives the categories in the order they first got an entry, not the table's.
    void entries_reach_the_engine_in_the_order_first_entered() {
        Screen screen;
        screen.fill_panel();
        screen.type("net_cost_entry", "1000");
        screen.type("applicable_price_base_entry", "1000");
        screen.enter("D", "200", "100", "104");
        screen.enter("B''", "0", "100", "100");  // an entry of zero keeps its place but is left out
        screen.enter("A", "300", "100", "102");
        screen.enter("C", "100", "100", "90");
        screen.enter("D", "250", "100", "104");  // editing D again keeps it first
        // Still D first although it was edited last, and B'' is present with its amount of zero.
        QCOMPARE(categories_of(screen.tab->entries()),
                 (std::vector{CostCategory::D, CostCategory::B2, CostCategory::A, CostCategory::C}));

        screen.click("calculate_button");
        QVERIFY(screen.prompts.recorded.empty());
        // B'' has dropped out, the rest keep their order, and Z closes the list with the remaining
        // 350 of 1000.
        QCOMPARE(categories_of(*screen.tab->last_result()),
                 (std::vector{CostCategory::D, CostCategory::A, CostCategory::C, CostCategory::Z}));
        // 250 / 1000, so the second form for D replaced its first amount of 200 and did not add to
        // it.
        QCOMPARE(screen.tab->last_result()->category_results.front().weight, Decimal::parse("0.25"));
        QCOMPARE(screen.row_texts("B''").mid(4), (QStringList{"-", "-"}));
        QCOMPARE(screen.row_ids().size(), 18);  // Z only: no auxiliary input, no H or I
    }

    // Each case starts from a good calculation, spoils some input and presses the button again. A
    // failure has to leave one error prompt and nothing else: the table, the summary, both stored
    // results and the typed texts remain as before.
    void calculation_failures_leave_everything_as_it_was() {
        struct Case {
            // Printed when the number of prompts is wrong, to tell which row of the table failed.
            const char* name;
            std::function<void(Screen&)> spoil;
            const char* title;
            const char* message;
        };
        // Where two inputs are bad, the message shows which is read first: the panel's date before
        // the net cost, and the safety rate before the labour amount. "8OO" and "1O5" contain the
        // letter O. A base amount of "0.00" is refused like a missing one. The last case has
        // readable numbers and fails only in the calculation, hence its other title.
        const std::vector<Case> cases = {
            {"bad panel date, read before the tab's fields",
             [](Screen& s) {
                 s.type("contract_date_entry", "15/01/2024");
                 s.type("net_cost_entry", "");
             },
             "입력 오류", "계약체결일 형식이 올바르지 않습니다 (예: 2024-03-15)"},
            {"empty net cost", [](Screen& s) { s.type("net_cost_entry", "   "); }, "입력 오류",
             "순공사금액과 물가변동적용대가를 입력해주세요"},
            {"zero base amount", [](Screen& s) { s.type("applicable_price_base_entry", "0.00"); }, "입력 오류",
             "순공사금액과 물가변동적용대가를 입력해주세요"},
            {"net cost not a number", [](Screen& s) { s.type("net_cost_entry", "천원"); }, "입력 오류",
             "순공사금액을 금액으로 읽을 수 없습니다 (예: 1억 2,000만 또는 120,000,000)"},
            {"base amount not a number", [](Screen& s) { s.type("applicable_price_base_entry", "8OO"); }, "입력 오류",
             "물가변동적용대가에는 숫자만 입력해주세요"},
            {"every amount zero",
             [](Screen& s) {
                 s.tab->set_entry(entry(CostCategory::A, "0", "100", "105"));
                 s.tab->set_entry(entry(CostCategory::D, "0", "110", "113.7"));
             },
             "입력 오류", "최소 1개 이상의 비목군에 금액을 입력해주세요 (표를 더블클릭)"},
            {"auxiliary values read in their calculation order",
             [](Screen& s) {
                 s.type("aux_labor_cost_amount_entry", "x");
                 s.type("aux_safety_rate_entry", "2퍼센트");
             },
             "입력 오류", "산업안전보건관리비율에는 숫자만 입력해주세요"},
            {"labour amount", [](Screen& s) { s.type("aux_labor_cost_amount_entry", "x"); }, "입력 오류",
             "노무비 금액에는 숫자만 입력해주세요"},
            {"labour compare index", [](Screen& s) { s.type("aux_labor_compare_index_entry", "1O5"); }, "입력 오류",
             "노무비 비교지수에는 숫자만 입력해주세요"},
            {"zero labour base index with H and I derived",
             [](Screen& s) { s.type("aux_labor_base_index_entry", "0"); }, "계산 오류",
             "기준시점지수는 0이 될 수 없습니다"},
        };
        for (const Case& c : cases) {
            Screen screen;
            screen.fill_worked_example();
            screen.click("calculate_button");
            QVERIFY(screen.prompts.recorded.empty());
            const QList<QStringList> rows = screen.all_rows();
            const QString summary = screen.summary();
            // Taken before the spoiling and the extra entry for F, so that its size is the
            // starting point for the count at the end.
            const auto entries = screen.tab->entries();

            c.spoil(screen);
            QStringList texts;
            for (const char* name : {"net_cost_entry", "applicable_price_base_entry", "aux_labor_cost_amount_entry",
                                     "aux_safety_rate_entry", "aux_labor_base_index_entry", "contract_date_entry"}) {
                texts << screen.field(name)->text();
            }
            screen.tab->set_entry(entry(CostCategory::F, "0", "100", "100"));  // a row the failure must not touch
            // Taken after the spoiling, since some cases change rows themselves. What is compared
            // later is then the effect of the failed calculation alone.
            const QList<QStringList> rows_before = screen.all_rows();

            screen.click("calculate_button");
            // Exactly one, also in the cases with two bad inputs: the calculation stops at the
            // first and does not report the rest.
            QVERIFY2(screen.prompts.recorded.size() == 1, c.name);
            QCOMPARE(screen.prompts.last().kind, QStringLiteral("error"));
            QCOMPARE(screen.prompts.last().title, QString::fromUtf8(c.title));
            QCOMPARE(screen.prompts.last().text, QString::fromUtf8(c.message));

            QCOMPARE(screen.all_rows(), rows_before);
            QCOMPARE(screen.summary(), summary);
            // Still the K of the calculation made before the spoiling, here and in the App's
            // results, so an export after a failure would find that result unchanged.
            QCOMPARE(screen.tab->last_result()->adjustment_rate_k, Decimal::parse("0.02274"));
            QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, Decimal::parse("0.02274"));
            QStringList texts_after;
            for (const char* name : {"net_cost_entry", "applicable_price_base_entry", "aux_labor_cost_amount_entry",
                                     "aux_safety_rate_entry", "aux_labor_base_index_entry", "contract_date_entry"}) {
                texts_after << screen.field(name)->text();
            }
            QCOMPARE(texts_after, texts);
            // The cases replace A and D at most, which adds no entry. F is the single new one, so
            // two entries become three, and the failed calculation has dropped none.
            QCOMPARE(entries.size() + 1, screen.tab->entries().size());
        }
    }

    // H and I are derived only from their own inputs: with all three zero the labour base index is unused.
    void zero_labour_base_index_is_unused_without_h_and_i() {
        Screen screen;
        screen.fill_panel();
        screen.type("net_cost_entry", "1000");
        screen.type("applicable_price_base_entry", "1000");
        screen.type("aux_labor_base_index_entry", "0");
        screen.type("aux_direct_labor_cost_entry", "250");  // without a safety rate, no I
        screen.tab->set_entry(entry(CostCategory::A, "1000", "100", "101"));
        screen.click("calculate_button");
        QVERIFY(screen.prompts.recorded.empty());
        // A covers the whole net cost, 1000 of 1000, and the row for Z is still appended although
        // nothing is left for it.
        QCOMPARE(screen.row_ids().mid(17), QStringList{"Z"});
    }

    // With the whole cost in A, K is the index ratio less 1: 101.234 / 100 - 1 = 0.01234, and on a
    // base of 1,000,000,000 that makes 12,340,000. A falling index gives the same amount with a
    // minus sign. K of zero is worded as "감액". 100.0000025 gives 0.000000025, which cuts to zero
    // and leaves no amount either.
    void summary_states_direction_and_rounds_amounts_half_even() {
        struct Case {
            const char* compare;
            const char* first_line;
            const char* amount_line;
        };
        const Case cases[] = {
            {"101.234", "조정율(K) = 1.234%  (증액)", "조정금액 = 12,340,000원"},
            {"98.766", "조정율(K) = -1.234%  (감액)", "조정금액 = -12,340,000원"},
            {"100", "조정율(K) = 0.000%  (감액)", "조정금액 = 0원"},
            {"100.0000025", "조정율(K) = 0.000%  (감액)", "조정금액 = 0원"},  // K truncated to 0.00000
        };
        for (const Case& c : cases) {
            Screen screen;
            screen.fill_panel();
            screen.type("net_cost_entry", "1000");
            screen.type("applicable_price_base_entry", "1,000,000,000");
            screen.tab->set_entry(entry(CostCategory::A, "1000", "100", c.compare));
            screen.click("calculate_button");
            const QStringList lines = screen.summary().split('\n');
            // value() returns an empty string for a line that is missing, so a short summary fails
            // as a comparison instead of an index out of range.
            QCOMPARE(lines.value(0), QString::fromUtf8(c.first_line));
            QCOMPARE(lines.value(1), QString::fromUtf8(c.amount_line));
        }
        // The amounts as the engine holds them, so that the difference reads as shown.
        Screen screen;
        screen.fill_panel();
        screen.type("net_cost_entry", "1000");
        screen.type("applicable_price_base_entry", "1250");
        // Replaces the 0.3 that fill_panel has typed. The figures are then short: 1250 x 0.01 =
        // 12.5, 20 % of it is 2.5, and 10 remains.
        screen.type("advance_payment_rate_entry", "0.2");
        screen.tab->set_entry(entry(CostCategory::A, "1000", "100", "101"));  // K 0.01
        screen.click("calculate_button");
        const QStringList lines = screen.summary().split('\n');
        QCOMPARE(lines.mid(1, 3), (QStringList{"조정금액 = 12.5원", "선금공제금액 = 2.5원", "최종조정금액 = 10원"}));
    }

    // The import and the look-ups write fields and category entries; the last result stays.
    void outside_writes_keep_label_and_result_columns() {
        Screen screen;
        screen.fill_worked_example();
        screen.click("calculate_button");
        const QString summary = screen.summary();

        // These setters are the way in for values that do not come from typing. The checks after
        // them read the widgets, so a setter that kept the value without showing it would fail.
        screen.tab->set_net_cost_text("7106594");
        screen.tab->set_applicable_price_base_text("7106594");
        screen.tab->set_aux_text("labor_cost_amount", "2000000");
        screen.tab->set_aux_text("material_cost", "3000000");
        QCOMPARE(screen.field("net_cost_entry")->text(), QStringLiteral("7106594"));
        QCOMPARE(screen.field("applicable_price_base_entry")->text(), QStringLiteral("7106594"));
        QCOMPARE(screen.field("aux_labor_cost_amount_entry")->text(), QStringLiteral("2000000"));
        QCOMPARE(screen.field("aux_material_cost_entry")->text(), QStringLiteral("3000000"));

        screen.tab->set_entry(entry(CostCategory::D, "3000000", "100", "100"));
        screen.tab->set_entry(entry(CostCategory::E, "0", "120.5", "131.25"));
        // The amount and indices are new but 0.20000 and 0.20673 are still those of the last
        // calculation. This differs from an accepted form, which turns the two columns into
        // dashes.
        QCOMPARE(screen.row_texts("D"), (QStringList{"D 공산품", "3,000,000", "100", "100", "0.20000", "0.20673"}));
        // E has had no result, so its columns stay as dashes; indices alone, with an amount of 0,
        // are enough to be stored and shown.
        QCOMPARE(screen.row_texts("E"), (QStringList{"E 전력수도가스", "0", "120.5", "131.25", "-", "-"}));
        QCOMPARE(categories_of(screen.tab->entries()),
                 (std::vector{CostCategory::A, CostCategory::D, CostCategory::E}));
        QCOMPARE(screen.summary(), summary);
        QCOMPARE(screen.app->results().last_index_result()->adjustment_rate_k, Decimal::parse("0.02274"));
    }

    void export_asks_for_a_result_first() {
        Screen screen;
        screen.fill_worked_example();
        screen.click("export_button");
        // The warning is the only prompt: without a result the user is not asked for a file name.
        // Complete input does not count as a result, which is why the example is filled in but not
        // calculated.
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("warning"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("안내"));
        QCOMPARE(screen.prompts.last().text, QStringLiteral("먼저 계산하기를 눌러주세요."));
    }

    // The workbook holds the last result and the panel as it is when the user exports.
    void export_writes_the_last_result_with_the_current_panel() {
        semir::test::TempDir folder("index-tab");
        Screen screen;
        screen.fill_worked_example();
        screen.click("calculate_button");

        // A cancelled dialog ends the export silently.
        screen.click("export_button");
        // No file answer has been queued, which the scripted prompts treat as a cancelled dialog.
        // The request itself is the only record: neither an error nor a success message follows.
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("save_file"));
        QCOMPARE(screen.prompts.last().title, QString());
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("Excel 파일 (*.xlsx)|.xlsx|지수 검증 공사_물가변동_지수조정_내역.xlsx"));

        // Changed after the calculation: the export takes the new dates and name, and still the old result.
        screen.type("adjustment_base_date_entry", "2024-07-01");
        screen.type("project_name_entry", "바뀐 공사명");
        // Added after the calculation, so C must not turn up in the workbook; the order of the
        // detail rows at the end checks that.
        screen.tab->set_entry(entry(CostCategory::C, "100", "100", "200"));
        const QString path = QString::fromStdString((folder / "지수 결과.xlsx").string());
        // Drops the request recorded by the cancelled export, so the counts below concern the
        // second export alone. It comes before the answers are queued.
        screen.prompts.clear();
        screen.prompts.choice_answers.push_back(1);  // stale now: write the old result
        screen.prompts.file_answers.push_back(path);
        screen.click("export_button");
        // The question about the outdated result comes first and the success message last, with
        // the request for the file between them.
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{3});
        QCOMPARE(screen.prompts.recorded.front().kind, QStringLiteral("choice"));
        QCOMPARE(screen.prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(screen.prompts.last().title, QStringLiteral("완료"));
        QCOMPARE(screen.prompts.last().text, QStringLiteral("저장했습니다:\n") + path);

        // Opens the written file anew, so the checks see what reached the disk and not what the
        // tab holds in memory.
        const semir::test::XlsxPackage book(folder / "지수 결과.xlsx");
        const auto& summary = book.sheet("조정내역총괄표");
        QCOMPARE(q(summary.text("B3")), QStringLiteral("바뀐 공사명"));
        QCOMPARE(q(summary.text("B8")), QStringLiteral("2024-07-01"));
        // Stored as a number and not as text, and still the K from before the panel was changed,
        // next to the new name and date.
        QCOMPARE(summary.number("B10"), 0.02274);
        const auto& details = book.sheet("비목군별 상세");
        QStringList order;
        // Rows from 4, below the title and the headings; the total and K rows close the sheet.
        for (int row = 4; row <= details.last_row() - 2; ++row) order << q(details.text("A" + std::to_string(row)));
        // Five rows from 4 to 8, followed by the total in 9 and K in 10, so last_row() - 2 is 8. C
        // is absent, since the workbook lists the result's categories and not the current entries.
        QCOMPARE(order, (QStringList{"A", "D", "H", "I", "Z"}));
    }

    // An export can fail before writing, when the panel no longer reads, or while writing, when
    // the folder does not exist. In both cases the user gets an error, no file appears under the
    // chosen name, and the result stays available for another try.
    void failed_export_keeps_the_result() {
        semir::test::TempDir folder("index-tab");
        struct Case {
            const char* name;
            std::function<void(Screen&)> spoil;
            QString path;
            // The panel's message is fixed and compared in full. That of the writer may depend on
            // the platform, so there it only has to be present.
            QString message;  // empty: any message of the writer
        };
        const std::vector<Case> cases = {
            {"panel no longer valid", [](Screen& s) { s.type("adjustment_base_date_entry", ""); },
             QString::fromStdString((folder / "ok.xlsx").string()),
             QStringLiteral("조정기준일을(를) 입력해주세요 (예: 2024-03-15)")},
            {"folder missing", [](Screen&) {}, QString::fromStdString((folder / "없는 폴더" / "x.xlsx").string()),
             QString()},
        };
        for (const Case& c : cases) {
            Screen screen;
            screen.fill_worked_example();
            screen.click("calculate_button");
            const QString summary = screen.summary();
            // Taken before the spoiling, which touches the panel at most and so must not show in
            // the table either.
            const QList<QStringList> rows = screen.all_rows();
            c.spoil(screen);
            screen.prompts.choice_answers.push_back(1);  // if the spoiling made it stale: the old result
            // Queued in both cases so that a file dialog, if it is reached, is not cancelled; a
            // cancelled one would end the export silently and hide the failure under test.
            screen.prompts.file_answers.push_back(c.path);
            screen.click("export_button");
            QVERIFY2(screen.prompts.last().kind == QStringLiteral("error"), c.name);
            QCOMPARE(screen.prompts.last().title, QStringLiteral("저장 오류"));
            if (!c.message.isEmpty()) {
                QCOMPARE(screen.prompts.last().text, c.message);
            } else {
                QVERIFY(!screen.prompts.last().text.isEmpty());
            }
            // The panel case names a folder that exists, so a file there would mean that the
            // export had begun to write before it read the panel.
            QVERIFY(!std::filesystem::exists(std::filesystem::path(c.path.toStdString())));
            QCOMPARE(screen.summary(), summary);
            QCOMPARE(screen.all_rows(), rows);
            QVERIFY(screen.tab->last_result().has_value());
        }
    }
};

QTEST_MAIN(IndexTabTest)
#include "index_tab_test.moc"
