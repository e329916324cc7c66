// The tables used as a spreadsheet, by the keyboard on the real widgets: typing in cells and moving with
// Enter and Tab, a refused text kept beside its message, a block pasted over cells, fill down, copy,
// sorting, the index table's cells, and the case's one history of "실행 취소" / "다시 실행".

#include "scripted_prompts.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/item/item_table_model.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using semir::ItemRowTexts;
using semir::ui::App;
using semir::ui::ItemTableModel;

namespace {

ItemRowTexts item(const char* seq, const char* name, const char* b) {
    ItemRowTexts row{name, "1", "90", b, "110"};
    row.seq = seq;
    return row;
}

QStringList column(const std::vector<ItemRowTexts>& rows, std::string ItemRowTexts::*field) {
    QStringList out;
    for (const ItemRowTexts& row : rows) out << QString::fromStdString(row.*field);
    return out;
}

}  // namespace

class CellTypingTest : public QObject {
    Q_OBJECT
    semir::ui::testing::ScriptedPrompts prompts_;
    std::unique_ptr<QWidget> window_;
    App* app_ = nullptr;

    semir::ui::ItemAdjustmentTab& items() const { return *app_->item_tab(); }
    QTableView* table() const { return items().table(); }
    QModelIndex cell(int row, int column) const { return table()->model()->index(row, column); }

    // The open cell entry of `view`, if any (a closed one is hidden until it is deleted).
    static QLineEdit* cell_entry(const QAbstractItemView* view) {
        for (QLineEdit* entry : view->viewport()->findChildren<QLineEdit*>("cell_entry", Qt::FindDirectChildrenOnly)) {
            if (entry->isVisible()) return entry;
        }
        return nullptr;
    }
    // Keys typed on `view` as the user types them: the first opens the cell's entry, which then has
    // the focus for the rest.
    static void type_on(QAbstractItemView* view, const char* keys) {
        QTest::keyClick(view, keys[0]);
        QTest::keyClicks(QApplication::focusWidget(), keys + 1);
    }
    static QLabel* cell_message(const QAbstractItemView* view) {
        return view->viewport()->findChild<QLabel*>("cell_message");
    }
    // Puts the cursor on (row, column) of the item table, which has the focus.
    void go_to(int row, int column) const {
        QApplication::setActiveWindow(window_.get());
        table()->setFocus();
        table()->setCurrentIndex(cell(row, column));
    }
    // Opens the current cell with F2 and writes `text` over what it holds (Qt Test types ASCII only,
    // so other text is put in whole).
    static QLineEdit* open_and_write(QAbstractItemView* view, const QString& text) {
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* entry = cell_entry(view);
        if (entry == nullptr) return nullptr;
        entry->selectAll();
        entry->insert(text);
        return entry;
    }
    void press(QKeySequence::StandardKey key) const {
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));
    }

private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(app_);
        window_->resize(1300, 850);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QApplication::setActiveWindow(window_.get());
    }
    void cleanup() {
        window_.reset();
        prompts_.clear();
        QGuiApplication::clipboard()->clear();
    }

    // Typing starts at the cell; Enter stores and moves down, Tab right; Esc leaves the cell as it was.
    void typing_in_cells_moves_as_in_a_spreadsheet() {
        items().set_rows({item("1", "철근", "100"), item("2", "레미콘", "100")});
        go_to(0, ItemTableModel::QTY);
        // A typed character starts the entry and replaces what the cell held.
        type_on(table(), "12");
        QVERIFY(cell_entry(table()) != nullptr);
        QTest::keyClick(cell_entry(table()), Qt::Key_Return);
        QCOMPARE(items().rows()[0].remaining_qty, std::string("12"));
        QCOMPARE(table()->currentIndex(), cell(1, ItemTableModel::QTY));
        QVERIFY(cell_entry(table()) == nullptr);

        // Korean units are read as the form reads them and stored as the exact figure.
        QTest::keyClick(table(), Qt::Key_Right);
        QLineEdit* entry = open_and_write(table(), QStringLiteral("1억 2,000만"));
        QVERIFY(entry != nullptr);
        QTest::keyClick(entry, Qt::Key_Tab);
        QCOMPARE(items().rows()[1].contract_unit_price, std::string("120000000"));
        QCOMPARE(table()->currentIndex(), cell(1, ItemTableModel::B));
        QCOMPARE(cell(1, ItemTableModel::A).data().toString(), QStringLiteral("120,000,000"));

        // Esc gives the typing up.
        entry = open_and_write(table(), QStringLiteral("555"));
        QTest::keyClick(entry, Qt::Key_Escape);
        QCOMPARE(items().rows()[1].bid_unit_price, std::string("100"));
        QVERIFY(cell_entry(table()) == nullptr);

        // Enter on a cell not being typed in moves down too; results are not typed in.
        go_to(0, ItemTableModel::E);
        QTest::keyClick(table(), Qt::Key_F2);
        QVERIFY(cell_entry(table()) == nullptr);
        QVERIFY(prompts_.recorded.empty());
    }

    // A text the form refuses stays in the cell with the form's message beside it, no box; mended, it
    // is stored and the message goes.
    void a_refused_text_stays_in_its_cell_with_the_forms_message() {
        items().set_rows({item("1", "철근", "100")});
        const struct {
            int column;
            const char* typed;
            QString message;
        } refusals[] = {
            {ItemTableModel::B, "1OO", QStringLiteral("입찰시단가(b)에는 숫자만 입력해주세요")},
            {ItemTableModel::B, "0", QStringLiteral("입찰시단가(b)는 0이 될 수 없습니다")},
            {ItemTableModel::QTY, "-3", QStringLiteral("잔여수량에는 0 이상의 값을 입력해주세요")},
            {ItemTableModel::NAME, "  ", QStringLiteral("품명을 입력해주세요")},
        };
        for (const auto& refusal : refusals) {
            const std::vector<ItemRowTexts> before = items().rows();
            go_to(0, refusal.column);
            QLineEdit* entry = open_and_write(table(), QString::fromLatin1(refusal.typed));
            QTest::keyClick(entry, Qt::Key_Return);
            QLineEdit* kept = cell_entry(table());
            QVERIFY2(kept != nullptr, refusal.typed);
            QCOMPARE(kept->text(), QString::fromLatin1(refusal.typed));
            QVERIFY(cell_message(table())->isVisible());
            QCOMPARE(cell_message(table())->text(), refusal.message);
            QVERIFY(items().rows() == before);
            QTest::keyClick(kept, Qt::Key_Escape);
            QVERIFY(!cell_message(table())->isVisible());
        }
        QVERIFY(prompts_.recorded.empty());  // never a box

        // Mended in place: stored, the message gone.
        go_to(0, ItemTableModel::B);
        QLineEdit* entry = open_and_write(table(), QStringLiteral("1OO"));
        QTest::keyClick(entry, Qt::Key_Return);
        entry = cell_entry(table());
        entry->setText(QStringLiteral("1,050"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(items().rows()[0].bid_unit_price, std::string("1050"));
        QVERIFY(!cell_message(table())->isVisible());

        // Leaving a refused cell with the mouse brings the user back to it, the text as typed.
        go_to(0, ItemTableModel::C);
        entry = open_and_write(table(), QStringLiteral("abc"));
        table()->setCurrentIndex(cell(0, ItemTableModel::NAME));
        QTRY_VERIFY(cell_entry(table()) != nullptr && cell_entry(table())->text() == QStringLiteral("abc"));
        QCOMPARE(table()->currentIndex(), cell(0, ItemTableModel::C));
        QVERIFY(cell_message(table())->isVisible());
        QCOMPARE(items().rows()[0].adjustment_unit_price, std::string("110"));
    }

    // A block pasted at a cell overwrites from there and adds rows below; Ctrl+D fills down; Ctrl+C
    // copies the selection as a spreadsheet takes it.
    void blocks_paste_over_cells_fill_down_and_copy_out() {
        items().set_rows({item("1", "가", "100"), item("2", "나", "100"), item("3", "다", "100")});
        go_to(1, ItemTableModel::QTY);
        QGuiApplication::clipboard()->setText(QStringLiteral("5\t1,000\n6\t2000\r\n7\t\"3,000\"\n"));
        press(QKeySequence::Paste);
        QVERIFY(prompts_.recorded.empty());
        QCOMPARE(column(items().rows(), &ItemRowTexts::remaining_qty), (QStringList{"1", "5", "6", "7"}));
        QCOMPARE(column(items().rows(), &ItemRowTexts::contract_unit_price),
                 (QStringList{"90", "1000", "2000", "3000"}));
        QCOMPARE(column(items().rows(), &ItemRowTexts::name), (QStringList{"가", "나", "다", ""}));

        // A refused cell names its row; nothing of the block is written.
        const std::vector<ItemRowTexts> before = items().rows();
        go_to(0, ItemTableModel::B);
        QGuiApplication::clipboard()->setText(QStringLiteral("200\n0\n"));
        press(QKeySequence::Paste);
        QCOMPARE(prompts_.last().title, QStringLiteral("입력 오류"));
        QCOMPARE(prompts_.last().text, QStringLiteral("2행: 입찰시단가(b)는 0이 될 수 없습니다"));
        QVERIFY(items().rows() == before);
        prompts_.clear();

        // Fill down from the top cell of the selection, in each selected column.
        table()->setCurrentIndex(cell(0, ItemTableModel::UNIT));
        items().set_rows({item("1", "가", "150"), item("2", "나", "100"), item("3", "다", "100")});
        go_to(0, ItemTableModel::B);
        table()->selectionModel()->select(QItemSelection(cell(0, ItemTableModel::B), cell(2, ItemTableModel::C)),
                                          QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(table(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(column(items().rows(), &ItemRowTexts::bid_unit_price), (QStringList{"150", "150", "150"}));

        // Copy: the selected block, typed texts as typed, one line per row.
        table()->selectionModel()->select(QItemSelection(cell(0, ItemTableModel::NAME), cell(1, ItemTableModel::QTY)),
                                          QItemSelectionModel::ClearAndSelect);
        press(QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("가\t\t\t1\n나\t\t\t1\n"));
    }

    // A double-click on a heading sorts by it, again the other way; 순번 gives the bill's order back.
    // An empty row goes in above the current one.
    void rows_sort_by_a_heading_and_take_an_empty_row_above() {
        items().set_rows({item("1", "다", "300"), item("2", "가", "1,000"), item("10", "나", "20")});
        const auto sort_by = [this](int column) {
            QHeaderView* heading = table()->horizontalHeader();
            const QPoint at(heading->sectionViewportPosition(column) + 5, heading->height() / 2);
            QTest::mouseDClick(heading->viewport(), Qt::LeftButton, {}, at);
        };
        sort_by(ItemTableModel::B);  // by value, not by text
        QCOMPARE(column(items().rows(), &ItemRowTexts::name), (QStringList{"나", "다", "가"}));
        sort_by(ItemTableModel::B);
        QCOMPARE(column(items().rows(), &ItemRowTexts::name), (QStringList{"가", "다", "나"}));
        sort_by(ItemTableModel::NAME);
        QCOMPARE(column(items().rows(), &ItemRowTexts::name), (QStringList{"가", "나", "다"}));
        sort_by(ItemTableModel::SEQ);
        QCOMPARE(column(items().rows(), &ItemRowTexts::seq), (QStringList{"1", "2", "10"}));

        go_to(1, ItemTableModel::NAME);
        table()->findChild<QAction*>("insert_row_above_action")->trigger();
        QCOMPARE(column(items().rows(), &ItemRowTexts::name), (QStringList{"다", "", "가", "나"}));
        // A whole column is selected by its heading.
        QTest::mouseClick(table()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(table()->horizontalHeader()->sectionViewportPosition(ItemTableModel::A) + 5, 5));
        QCOMPARE(table()->selectionModel()->selectedIndexes().size(), 4);
        QVERIFY(table()->selectionModel()->isColumnSelected(ItemTableModel::A, {}));
    }

    // The amount and the indices of a category are typed in its row, checked as its form checks them.
    void index_categories_are_typed_in_their_cells() {
        app_->tabs()->setCurrentWidget(app_->index_tab());
        QApplication::setActiveWindow(window_.get());
        QTreeWidget* tree = app_->index_tab()->tree();
        tree->setFocus();
        tree->setCurrentIndex(tree->model()->index(1, 1));  // B's amount
        QLineEdit* entry = open_and_write(tree, QStringLiteral("38억 5,000만"));
        QVERIFY(entry != nullptr);
        QTest::keyClick(entry, Qt::Key_Tab);
        entry = open_and_write(tree, QStringLiteral("0"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(cell_message(tree)->text(), QStringLiteral("기준시점지수는 0이 될 수 없습니다"));
        QTest::keyClick(cell_entry(tree), Qt::Key_Escape);
        const std::optional<semir::CategoryTexts> b = app_->index_tab()->entry(semir::CostCategory::B1);
        QVERIFY(b.has_value());
        QCOMPARE(b->amount, std::string("3850000000"));
        QCOMPARE(b->base_index, std::string("100"));
        QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("3,850,000,000"));
    }

    // A rate typed as a percentage is kept and shown as one; a fraction stays a fraction.
    void a_rate_typed_as_a_percentage_shows_as_one() {
        semir::ui::ServiceContractTab& service = *app_->service_tab();
        app_->tabs()->setCurrentWidget(&service);
        QApplication::setActiveWindow(window_.get());
        service.set_direct_expense_items({{"여비", "0.02"}, {"인쇄비", "0.01"}});
        QTreeWidget* expenses = service.de_tree();
        const std::pair<const char*, const char*> typed[] = {{"3 %", "3%"}, {"0.035", "0.035"}};
        for (int row = 0; row < 2; ++row) {
            expenses->setFocus();
            expenses->setCurrentIndex(expenses->model()->index(row, 1));
            QTest::keyClick(open_and_write(expenses, QString::fromLatin1(typed[row].first)), Qt::Key_Return);
            QCOMPARE(service.direct_expense_items()[static_cast<std::size_t>(row)].rate,
                     std::string(typed[row].second));
            QCOMPARE(expenses->topLevelItem(row)->text(1), QString::fromLatin1(typed[row].second));
        }
        QVERIFY(prompts_.recorded.empty());
    }

    // Ten steps over the item table, the job table and the common panel go back newest first and come
    // again with Ctrl+Y; opening another case leaves nothing to take back.
    void ten_steps_go_back_across_two_tables_and_another_case_clears_them() {
        items().set_rows({item("1", "철근", "100")});
        semir::ui::ServiceContractTab& service = *app_->service_tab();
        service.set_trackings({semir::JobTexts{"감리원", "인월", "10", "100", "100", "110", "0", "0", "0"}});
        QVERIFY(!app_->history().can_undo());

        std::vector<std::vector<ItemRowTexts>> item_states{items().rows()};
        std::vector<std::vector<semir::JobTexts>> job_states{service.trackings()};
        const auto type_item = [&](int column, const char* text) {
            go_to(0, column);
            QTest::keyClick(open_and_write(table(), QString::fromLatin1(text)), Qt::Key_Return);
            item_states.push_back(items().rows());
            job_states.push_back(service.trackings());
        };
        const auto type_job = [&](int column, const char* text) {
            app_->tabs()->setCurrentWidget(&service);
            QApplication::setActiveWindow(window_.get());
            service.tree()->setFocus();
            service.tree()->setCurrentIndex(service.tree()->model()->index(0, column));
            QTest::keyClick(open_and_write(service.tree(), QString::fromLatin1(text)), Qt::Key_Return);
            item_states.push_back(items().rows());
            job_states.push_back(service.trackings());
            app_->tabs()->setCurrentWidget(&items());
        };
        type_item(ItemTableModel::QTY, "2");
        type_job(2, "11");
        type_item(ItemTableModel::A, "91");
        type_job(3, "101");
        go_to(0, ItemTableModel::B);
        QGuiApplication::clipboard()->setText(QStringLiteral("120\t130\n"));
        press(QKeySequence::Paste);
        item_states.push_back(items().rows());
        job_states.push_back(service.trackings());
        type_job(4, "102");
        type_item(ItemTableModel::QTY, "3");
        type_job(2, "12");
        type_item(ItemTableModel::QTY, "4");
        // The tenth: a field of the common panel, typed and left.
        QLineEdit* project = app_->findChild<QLineEdit*>("project_name_entry");
        project->setFocus();
        QTest::keyClicks(project, "Bridge");
        table()->setFocus();
        QCOMPARE(project->text(), QStringLiteral("Bridge"));
        QCOMPARE(item_states.size(), std::size_t{10});

        for (int step = 9; step >= 0; --step) {
            press(QKeySequence::Undo);
            if (step == 9) QCOMPARE(project->text(), QString());
            QVERIFY2(items().rows() == item_states[static_cast<std::size_t>(step)], qPrintable(QString::number(step)));
            QVERIFY2(service.trackings() == job_states[static_cast<std::size_t>(step)],
                     qPrintable(QString::number(step)));
        }
        QVERIFY(!app_->history().can_undo());
        QVERIFY(!items().findChild<QPushButton*>("undo_rows_button")->isEnabled());

        // Brought again, oldest first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(items().rows() == item_states[1]);
        items().findChild<QPushButton*>("redo_rows_button")->click();
        QVERIFY(service.trackings() == job_states[2]);

        // Another case on screen: nothing of this one is taken back or brought again.
        app_->show_case(semir::AdjustmentCase{});
        QVERIFY(!app_->history().can_undo() && !app_->history().can_redo());
        QVERIFY(!items().findChild<QPushButton*>("undo_rows_button")->isEnabled());
        QVERIFY(!service.findChild<QPushButton*>("redo_service_button")->isEnabled());
        table()->setFocus();
        press(QKeySequence::Undo);
        QVERIFY(items().rows().empty());
    }
};

QTEST_MAIN(CellTypingTest)
#include "cell_typing_test.moc"
