// Many rows, quickly, on the real widgets: blocks pasted from a spreadsheet, several rows deleted after
// one question, the undo of the item and service tables (a deletion on each service table included),
// Enter in the row form, the user's place kept across an edit, and the service tab's tables.

#include "scripted_prompts.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using semir::Decimal;
using semir::ItemRow;
using semir::ItemRowTexts;
using semir::ui::App;

namespace {

// Builds a row as entry texts: quantity 1, contract price 90, bid price b, adjusted price 110.
// Tests that care only about names and order can leave the figures alone.
ItemRowTexts item(const QString& name, int b) {
    return ItemRowTexts{name.toStdString(), "1", "90", std::to_string(b), "110"};
}

// Keeps the rows' order, so comparing with a QStringList checks the order as well as the content.
QStringList names(const std::vector<ItemRowTexts>& rows) {
    QStringList out;
    for (const ItemRowTexts& row : rows) out << QString::fromStdString(row.name);
    return out;
}

// Runs `interact` on the modal form that the next action opens; a form left open is cancelled.
void when_form_opens(bool& seen, std::function<void(QDialog&)> interact) {
    // The zero timer fires only once an event loop runs, and that is the form's own modal loop,
    // since the click that opens it blocks there. So call this before the click. `seen` is
    // captured by reference and must outlive the timer.
    QTimer::singleShot(0, [&seen, interact = std::move(interact)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal form open, `seen` stays false, and the QVERIFY(seen) after the click
        // reports it.
        if (!dialog) return;
        seen = true;
        interact(*dialog);
        // A form that refused its input is still open here; without the reject, the click that
        // opened it would never return.
        if (dialog->isVisible()) dialog->reject();
    });
}

const QString kHeading = QStringLiteral("품명\t잔여수량\t계약단가(a)\t입찰시단가(b)\t물가변동시단가(c)\r\n");

}  // namespace

// Each test gets a new window and App from init() and drives it through real buttons, keys and the
// clipboard, finding widgets by object name. prompts_ stands in for message boxes: it hands out
// the answers set beforehand and records what was asked. The prompts and the clipboard outlive a
// single test, so cleanup() empties them.
class RowTablesTest : public QObject {
    Q_OBJECT
    semir::ui::testing::ScriptedPrompts prompts_;
    // Owns the whole widget tree. Declared after prompts_, it is destroyed before it, so the App
    // never outlives the prompts it was given.
    std::unique_ptr<QWidget> window_;
    // Not owned here: the window deletes it as its child, so the pointer is valid only from init()
    // to cleanup().
    App* app_ = nullptr;

    semir::ui::ItemAdjustmentTab& items() const { return *app_->item_tab(); }
    semir::ui::ServiceContractTab& jobs() const { return *app_->service_tab(); }
    QTableView* item_table() const { return items().table(); }

    // Aborts the run when the widget is missing, because callers use the result at once. QVERIFY
    // would not do: it returns without a value, which a function returning a pointer cannot.
    template <class W>
    W* find(const QObject* parent, const char* name) const {
        auto* widget = parent->findChild<W*>(QString::fromLatin1(name));
        if (!widget) qFatal("no widget named %s", name);
        return widget;
    }
    // Replaces the whole list with 품목0, 품목1 and so on, so the number in a name is the row's index
    // at the start. This leaves no undo step, and the tests that check can_undo() rely on that.
    void set_rows(int count) const {
        std::vector<ItemRowTexts> rows;
        for (int i = 0; i < count; ++i) rows.push_back(item(QStringLiteral("품목%1").arg(i), 100));
        items().set_rows(rows);
    }
    // The key as the user presses it on the item table.
    void press_on_item_table(QKeySequence::StandardKey key) const {
        QApplication::setActiveWindow(window_.get());  // as it is again once a form has closed
        // The shortcut goes to the widget with the focus, which a button or an entry may have
        // taken since.
        item_table()->setFocus();
        QTest::keySequence(item_table(), QKeySequence(key));
    }
    std::vector<int> selected_item_rows() const {
        std::vector<int> rows;
        // selectedRows() promises no order, hence the sort before rows are compared with a fixed
        // list.
        for (const QModelIndex& index : item_table()->selectionModel()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private slots:
    // Runs before each test function. The window must be on screen and active before a test sends
    // keys, or focus and shortcuts would not reach the tables.
    void init() {
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(app_);
        // A fixed size keeps the number of visible rows steady, which the scrolling tests depend
        // on.
        window_->resize(1200, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QApplication::setActiveWindow(window_.get());
    }
    void cleanup() {
        // Deletes the App and its pages too, so app_ dangles until the next init().
        window_.reset();
        // Drops answers left unused and questions already recorded, so that a test counting
        // `recorded` starts from zero.
        prompts_.clear();
        // The clipboard belongs to the application, not to the window, so its text would otherwise
        // carry over into the next test.
        QGuiApplication::clipboard()->clear();
    }

    void a_pasted_block_is_appended_whole_or_not_at_all() {
        set_rows(1);
        // Covers what a spreadsheet hands over: a heading line, thousands separators and a quoted
        // cell. The heading must not become a row, so 1 row plus 2 pasted ones gives 3.
        QGuiApplication::clipboard()->setText(kHeading +
                                              "철근 D13\t1,200\t90\t100\t110\r\n"
                                              "레미콘 25-24-150\t3.5\t\"1,050\"\t1,000\t1,100\r\n");
        press_on_item_table(QKeySequence::Paste);
        QVERIFY(prompts_.recorded.empty());
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "철근 D13", "레미콘 25-24-150"}));
        // The stored text has lost its separator, and in the next check its quotes as well:
        // "1,050" in quotes becomes 1050.
        QCOMPARE(items().rows()[1].remaining_qty, std::string("1200"));
        QCOMPARE(items().rows()[2].contract_unit_price, std::string("1050"));
        // The table's model is checked apart from rows(), since the list could change without the
        // view following.
        QCOMPARE(item_table()->model()->rowCount(), 3);
        QCOMPARE(selected_item_rows(), (std::vector<int>{1, 2}));  // the new rows are selected

        // A bad number on line 7 of the block: nothing is added and the line is named.
        QString block = kHeading;
        for (int i = 1; i <= 5; ++i) block += QStringLiteral("품목%1\t1\t90\t100\t110\n").arg(i);
        block += QStringLiteral("품목6\t1\t90\t1OO\t110\n");
        QGuiApplication::clipboard()->setText(block);
        find<QPushButton>(&items(), "paste_rows_button")->click();
        // The valid block recorded nothing, so this single entry is the error for the bad line.
        QCOMPARE(prompts_.recorded.size(), std::size_t{1});
        QCOMPARE(prompts_.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts_.last().title, QStringLiteral("입력 오류"));
        QCOMPARE(prompts_.last().text, QStringLiteral("7번째 줄: 입찰시단가(b)에는 숫자만 입력해주세요"));
        // Still 3: the five good lines ahead of the bad one were not added either.
        QCOMPARE(items().rows().size(), std::size_t{3});

        // Nothing to paste: a hint naming the columns, and no change.
        prompts_.clear();
        // Only a heading and a blank line, so there is neither a row to add nor a faulty line to
        // name.
        QGuiApplication::clipboard()->setText(kHeading + "\r\n");
        find<QPushButton>(&items(), "paste_rows_button")->click();
        QCOMPARE(prompts_.last().title, QStringLiteral("안내"));
        QVERIFY(prompts_.last().text.contains(QStringLiteral("품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가")));
        QCOMPARE(items().rows().size(), std::size_t{3});

        // Ctrl+V in an entry pastes into the entry, not into the table.
        QGuiApplication::clipboard()->setText(QStringLiteral("400"));
        auto* base = find<QLineEdit>(&items(), "applicable_price_base_entry");
        // The focus decides where the paste goes; the row count below shows that the table did not
        // take it as well.
        base->setFocus();
        QTest::keySequence(base, QKeySequence(QKeySequence::Paste));
        QCOMPARE(base->text(), QStringLiteral("400"));
        QCOMPARE(items().rows().size(), std::size_t{3});
    }

    void several_rows_go_after_one_question_and_undo_brings_them_back() {
        set_rows(4);
        // Rows 1 and 3 are picked with a gap between them. Removing row 1 first moves row 3 to
        // index 2, so a deletion that ignored the shift would take the wrong row.
        item_table()->selectionModel()->select(item_table()->model()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        item_table()->selectionModel()->select(item_table()->model()->index(3, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        auto* remove = find<QPushButton>(&items(), "delete_row_button");

        // The answer no must change nothing. The selection has to survive it too, because the
        // second click below deletes without selecting again.
        prompts_.yes_no_answers = {false};
        remove->click();
        QCOMPARE(prompts_.last().kind, QStringLiteral("yes_no"));
        QCOMPARE(prompts_.last().text, QStringLiteral("선택한 2개 행을 삭제할까요?"));
        QCOMPARE(items().rows().size(), std::size_t{4});

        prompts_.yes_no_answers = {true};
        remove->click();
        // `recorded` was not cleared, so 2 means one question for the refused deletion and one for
        // the accepted one, not one per row.
        QCOMPARE(prompts_.recorded.size(), std::size_t{2});  // one question per deletion
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "품목2"}));

        // One undo brings back both rows, each at its old index and not at the end.
        press_on_item_table(QKeySequence::Undo);
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "품목1", "품목2", "품목3"}));
        QCOMPARE(item_table()->model()->rowCount(), 4);
        QVERIFY(!items().can_undo());  // the rows set at the start are no step of the user's
    }

    // Each paste, edit and deletion is one step; the steps go back newest first.
    void undo_takes_back_pastes_edits_and_deletions_newest_first() {
        set_rows(2);
        QGuiApplication::clipboard()->setText(QStringLiteral("붙인 품목\t1\t90\t100\t110"));
        // First step: the pasted row lands at index 2, behind 품목0 and 품목1.
        find<QPushButton>(&items(), "paste_rows_button")->click();
        QCOMPARE(items().rows().size(), std::size_t{3});

        // Second step: the edit is aimed at 품목1. selectRow replaces the selection the paste left
        // behind.
        item_table()->selectRow(1);
        bool seen = false;
        when_form_opens(seen, [this](QDialog& form) {
            find<QLineEdit>(&form, "name_entry")->setText(QStringLiteral("고친 품목"));
            find<QPushButton>(&form, "ok_button")->click();
        });
        find<QPushButton>(&items(), "edit_row_button")->click();
        QVERIFY(seen);
        // Third step: ClearAndSelect drops the edited row from the selection, so that only 품목0 is
        // deleted.
        item_table()->selectionModel()->select(item_table()->model()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // No answer is scripted here: deleting a single row goes through without one, unlike
        // deleting several.
        find<QPushButton>(&items(), "delete_row_button")->click();
        QCOMPARE(names(items().rows()), (QStringList{"고친 품목", "붙인 품목"}));

        press_on_item_table(QKeySequence::Undo);
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "고친 품목", "붙인 품목"}));
        // Key and button take turns to show that both work on the same history: deletion, edit and
        // paste go back in that order.
        find<QPushButton>(&items(), "undo_rows_button")->click();
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "품목1", "붙인 품목"}));
        press_on_item_table(QKeySequence::Undo);
        QCOMPARE(names(items().rows()), (QStringList{"품목0", "품목1"}));
        QVERIFY(!items().can_undo());
        QVERIFY(!find<QPushButton>(&items(), "undo_rows_button")->isEnabled());

        // A list put in place from outside (another case) leaves nothing of the one before to take back.
        find<QPushButton>(&items(), "paste_rows_button")->click();
        QVERIFY(items().can_undo());
        items().set_rows({item(QStringLiteral("다른 사례의 품목"), 100)});
        QVERIFY(!items().can_undo());
        // With an empty history the key must do nothing, and above all not bring back the rows of
        // the list before.
        press_on_item_table(QKeySequence::Undo);
        QCOMPARE(names(items().rows()), QStringList{"다른 사례의 품목"});
    }

    // The service tab's two tables share one history: job and direct-expense changes go back in the
    // order they were made, and a rate typed in the meantime stays as typed.
    void the_service_tables_take_back_their_changes_newest_first() {
        // Six columns for each job; the three quantities that may follow them are left out, and
        // the rows are still accepted.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("감리원\t인월\t10\t100\t100\t110\n"
                           "보조원\t인월\t5\t50\t50\t55"));
        find<QPushButton>(&jobs(), "paste_personnel_button")->click();
        QCOMPARE(jobs().trackings().size(), std::size_t{2});
        bool seen = false;
        when_form_opens(seen, [this](QDialog& form) {
            find<QLineEdit>(&form, "name_entry")->setText(QStringLiteral("출장비"));
            find<QLineEdit>(&form, "rate_entry")->setText(QStringLiteral("0.03"));
            find<QPushButton>(&form, "ok_button")->click();
        });
        find<QPushButton>(&jobs(), "add_direct_expense_button")->click();
        QVERIFY(seen);
        QCOMPARE(jobs().direct_expense_items().size(), std::size_t{1});
        // Clearing first makes sure that no row selected by the paste is deleted along with the
        // first one.
        jobs().tree()->clearSelection();
        jobs().tree()->setCurrentItem(jobs().tree()->topLevelItem(0));
        find<QPushButton>(&jobs(), "delete_personnel_button")->click();
        QCOMPARE(jobs().trackings().size(), std::size_t{1});
        // Typed after all three table changes, so an undo that restored the whole page would lose
        // it. The last check of the test looks for exactly that.
        jobs().set_overhead_rate_text(QStringLiteral("0.8"));

        auto* undo = find<QPushButton>(&jobs(), "undo_service_button");
        // The steps made were paste, expense, deletion. This click brings the deleted job back,
        // the next removes the expense, and the key at the end removes both pasted jobs.
        undo->click();
        QCOMPARE(jobs().trackings().size(), std::size_t{2});
        QCOMPARE(jobs().tree()->topLevelItemCount(), 2);
        QCOMPARE(jobs().trackings()[0].name, std::string("감리원"));
        undo->click();
        QVERIFY(jobs().direct_expense_items().empty());
        QCOMPARE(jobs().de_tree()->topLevelItemCount(), 0);
        app_->tabs()->setCurrentWidget(&jobs());  // the keys of the page on screen
        QApplication::setActiveWindow(window_.get());
        // The key is sent to the job table, while the step before it belonged to the expense
        // table.
        jobs().tree()->setFocus();
        QTest::keySequence(jobs().tree(), QKeySequence(QKeySequence::Undo));
        QVERIFY(jobs().trackings().empty());
        QVERIFY(!undo->isEnabled());
        QCOMPARE(jobs().overhead_rate_text(), QStringLiteral("0.8"));
    }

    // A deletion on either service table, by button or by the Delete key, is one step of the page's
    // history: each comes back whole, in its place, newest first.
    void deletions_on_both_service_tables_come_back_by_undo() {
        // The Delete key reaches a table only when its page is the one on screen.
        app_->tabs()->setCurrentWidget(&jobs());
        QApplication::setActiveWindow(window_.get());
        // The nine texts of a job, of which only the name differs between rows, since the test
        // tells rows apart by name.
        const auto job = [](const char* name) {
            return semir::JobTexts{name, "인월", "10", "100", "100", "110", "0", "0", "0"};
        };
        jobs().set_trackings({job("가"), job("나"), job("다")});
        jobs().set_direct_expense_items({{"여비", "0.01"}, {"인쇄비", "0.02"}, {"통신비", "0.03"}});
        const auto job_names = [this] {
            QStringList out;
            for (const auto& row : jobs().trackings()) out << QString::fromStdString(row.name);
            return out;
        };
        const auto expense_names = [this] {
            QStringList out;
            for (const auto& row : jobs().direct_expense_items()) out << QString::fromStdString(row.name);
            return out;
        };
        // Left unsorted, unlike selected_item_rows(), as it is only used where a single row is
        // expected.
        const auto selected = [](QTreeWidget* table) {
            std::vector<int> rows;
            for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
            return rows;
        };

        QTreeWidget* expenses = jobs().de_tree();
        expenses->clearSelection();
        // First and last are chosen so that the middle row stays and the undo has to fill in on
        // both sides of it.
        expenses->topLevelItem(0)->setSelected(true);
        expenses->topLevelItem(2)->setSelected(true);
        prompts_.yes_no_answers = {true};
        expenses->setFocus();
        QTest::keySequence(expenses, QKeySequence(QKeySequence::Delete));
        QCOMPARE(prompts_.last().text, QStringLiteral("선택한 2개 행을 삭제할까요?"));
        QCOMPARE(expense_names(), QStringList{"인쇄비"});
        QCOMPARE(expenses->topLevelItemCount(), 1);

        jobs().tree()->clearSelection();
        jobs().tree()->topLevelItem(1)->setSelected(true);
        // Second step, on the other table. It is newer than the deletion of the expenses, so it
        // must come back first.
        find<QPushButton>(&jobs(), "delete_personnel_button")->click();
        QCOMPARE(job_names(), (QStringList{"가", "다"}));
        QCOMPARE(selected(jobs().tree()), std::vector<int>{1});  // the row that moved up

        auto* undo = find<QPushButton>(&jobs(), "undo_service_button");
        undo->click();
        QCOMPARE(job_names(), (QStringList{"가", "나", "다"}));
        QCOMPARE(jobs().tree()->topLevelItemCount(), 3);
        QCOMPARE(jobs().tree()->topLevelItem(1)->text(0), QStringLiteral("나"));
        QCOMPARE(expense_names(), QStringList{"인쇄비"});  // a step of its own, still to come

        // The key is pressed on the expense table this time; the step left in the history is its
        // own deletion of two rows.
        expenses->setFocus();
        QTest::keySequence(expenses, QKeySequence(QKeySequence::Undo));
        QCOMPARE(expense_names(), (QStringList{"여비", "인쇄비", "통신비"}));
        QCOMPARE(expenses->topLevelItemCount(), 3);
        // Checks the rate column as well: a restored row must carry its values and not just its
        // name.
        QCOMPARE(expenses->topLevelItem(2)->text(1), QStringLiteral("0.03"));
        QVERIFY(!jobs().can_undo());  // the lists set at the start are no step of the user's
        QVERIFY(!undo->isEnabled());
    }

    void enter_confirms_the_item_row_form() {
        bool seen = false;
        when_form_opens(seen, [this](QDialog& form) {
            // Pairs of object name and typed text. The item name is set separately because it is
            // Korean and would not survive fromLatin1.
            const std::pair<const char*, const char*> typed[] = {
                {"qty_entry", "2"}, {"a_entry", "90"}, {"b_entry", "100"}, {"c_entry", "110"}};
            find<QLineEdit>(&form, "name_entry")->setText(QStringLiteral("철근"));
            for (const auto& [name, text] : typed) find<QLineEdit>(&form, name)->setText(QString::fromLatin1(text));
            auto* last = find<QLineEdit>(&form, "c_entry");
            last->setFocus();
            QTest::keyClick(last, Qt::Key_Return);
            // Checked inside the callback because when_form_opens() rejects a form that is still
            // visible, so afterwards it would be closed in either case.
            QVERIFY(!form.isVisible());
        });
        find<QPushButton>(&items(), "add_row_button")->click();
        QVERIFY(seen);
        QCOMPARE(names(items().rows()), QStringList{"철근"});
    }

    void an_edit_keeps_the_selection_and_the_scroll_position() {
        set_rows(300);
        // Row 200 goes to the top, so row 205 is already in view and selecting it does not move
        // the table.
        item_table()->scrollTo(item_table()->model()->index(200, 0), QAbstractItemView::PositionAtTop);
        item_table()->selectRow(205);
        const int scroll = item_table()->verticalScrollBar()->value();
        // Guards the comparisons below: at position 0, a table that jumped back to the top would
        // pass them.
        QVERIFY(scroll > 0);

        bool seen = false;
        when_form_opens(seen, [this](QDialog& form) {
            // Only one price is changed; the form must open with the row's other values filled in
            // for ok_button to accept it.
            find<QLineEdit>(&form, "c_entry")->setText(QStringLiteral("120"));
            find<QPushButton>(&form, "ok_button")->click();
        });
        find<QPushButton>(&items(), "edit_row_button")->click();
        QVERIFY(seen);
        QCOMPARE(items().rows()[205].adjustment_unit_price, std::string("120"));
        QCOMPARE(item_table()->verticalScrollBar()->value(), scroll);
        QCOMPARE(selected_item_rows(), std::vector<int>{205});

        // A deletion keeps the place too, with the next row selected.
        find<QPushButton>(&items(), "delete_row_button")->click();
        QCOMPARE(item_table()->verticalScrollBar()->value(), scroll);
        QCOMPARE(selected_item_rows(), std::vector<int>{205});
        // Names start at 품목0, so index 205 held 품목205. Once that is deleted, 품목206 moves up into
        // the index and the selection stays there.
        QCOMPARE(names(items().rows())[205], QStringLiteral("품목206"));
    }

    void the_job_table_takes_pasted_rows_and_deletes_several_after_one_question() {
        QGuiApplication::clipboard()->setText(
            QStringLiteral("직종명\t단위\t전체수량(D)\t계약체결단가(A)\t계약내역서단가(B)\t조정기준일단가(C)"
                           "\t계획투입\t실투입\t기성누계\n"
                           "책임건설사업관리기술인\t개월\t24\t9,500,000\t9,000,000\t9,800,000\t6\t5\t5\n"
                           "보조\t\t12\t5000000\t4800000\t5100000\n"
                           "분야별\t개월\t12\t0\t4800000\t5100000\n"));
        find<QPushButton>(&jobs(), "paste_personnel_button")->click();
        QCOMPARE(prompts_.last().text, QStringLiteral("4번째 줄: 계약체결당시조사단가(A)는 0이 될 수 없습니다"));
        QVERIFY(jobs().trackings().empty());

        // Keeps the heading and the first two jobs, sections 0 to 2 between line breaks, and so
        // drops the faulty line.
        QGuiApplication::clipboard()->setText(QGuiApplication::clipboard()->text().section('\n', 0, 2));
        app_->tabs()->setCurrentWidget(&jobs());
        jobs().tree()->setFocus();
        QTest::keySequence(jobs().tree(), QKeySequence(QKeySequence::Paste));
        QCOMPARE(jobs().trackings().size(), std::size_t{2});
        QCOMPARE(jobs().tree()->topLevelItemCount(), 2);
        // 보조 came with an empty unit, which is filled in as 개월. Its missing last column is filled
        // in as 0.
        QCOMPARE(jobs().tree()->topLevelItem(1)->text(1), QStringLiteral("개월"));
        QCOMPARE(jobs().tree()->topLevelItem(1)->text(8), QStringLiteral("0"));

        // Removes the earlier error, so last() can only be the question about the deletion.
        prompts_.clear();
        prompts_.yes_no_answers = {true};
        jobs().tree()->selectAll();
        find<QPushButton>(&jobs(), "delete_personnel_button")->click();
        QCOMPARE(prompts_.last().text, QStringLiteral("선택한 2개 행을 삭제할까요?"));
        QVERIFY(jobs().trackings().empty());
    }

    void the_direct_expense_table_scrolls_once_it_holds_more_than_it_shows() {
        app_->tabs()->setCurrentWidget(&jobs());
        std::vector<semir::DirectExpenseTexts> items;
        for (int i = 0; i < 6; ++i) items.push_back({"항목" + std::to_string(i), "0.01"});
        jobs().set_direct_expense_items(std::move(items));
        QScrollBar* bar = jobs().de_tree()->verticalScrollBar();
        // The scroll bar appears only after the layout has run, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        jobs().de_tree()->scrollToItem(jobs().de_tree()->topLevelItem(5));
        // Both rectangles are in the viewport's coordinates. An overlap is enough: the last row
        // must have come into view, at least in part.
        QVERIFY(jobs()
                    .de_tree()
                    ->visualItemRect(jobs().de_tree()->topLevelItem(5))
                    .intersects(jobs().de_tree()->viewport()->rect()));
    }

    void job_headings_too_narrow_for_their_column_show_in_full_as_a_tooltip() {
        const QTreeWidgetItem* header = jobs().tree()->headerItem();
        // At 95 pixels, less the heading's margins, "조정기준일단가(C)" is cut; "단위" fits.
        QCOMPARE(header->toolTip(5), QStringLiteral("조정기준일단가(C)"));
        QCOMPARE(header->toolTip(4), QStringLiteral("계약내역서단가(B)"));
        // A heading that fits has no tooltip, so none pops up just to repeat what can already be
        // read.
        QVERIFY(header->toolTip(1).isEmpty());
    }
};

// Creates the QApplication and runs the private slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RowTablesTest)
#include "row_tables_test.moc"
