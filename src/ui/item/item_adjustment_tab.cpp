/*
 * Builds the item-adjustment page and carries its data from typed texts to a calculated result.
 * Row changes go through the row table, which works on the page's row list, records undo steps and
 * reports changed inputs; the table model reads that same list and the result slot of the shared
 * result store. A calculation turns texts into engine input, stores the whole result, and only
 * then switches on the result columns and the summary. Undo and case loading both put a section
 * back through show_case_section. Whenever the list is replaced, the model has to be reset before
 * the view can rely on its row count.
 */
#include "ui/item/item_adjustment_tab.h"

#include "case/engine_input.h"
#include "entry_text/pasted_rows.h"
#include "report/excel_export.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/row_dialog.h"
#include "ui/session/result_store.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "ui/widgets/form_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace semir::ui {

namespace {

// Rows the table shows at least; it takes whatever height the window has beyond that.
constexpr int kTableRowsHigh = 4;
// Between the row buttons, and on each side of "계산하기", which stands apart from them.
constexpr int kButtonGap = 4;
// The spacer added around the calculate button is this minus the ordinary gap: 20 - 4 = 16 pixels,
// which the layout's own 4 brings back to 20.
constexpr int kWideButtonGap = 20;

const QString kHintTitle = QStringLiteral("안내");

}  // namespace

// Members are initialised in declaration order, so undo_ takes the history from the parameter
// before services_ is moved out of it. The two callbacks are the undo's way to read the page's
// current section and to put an earlier one back.
ItemAdjustmentTab::ItemAdjustmentTab(QTabWidget* parent, PageServices services)
    : QWidget(parent),
      undo_(
          services.history, [this] { return case_section(); },
          [this](const ItemSection& section) { show_case_section(section); }),
      services_(std::move(services)) {
    setObjectName("item_adjustment_tab");
    // The model keeps references to the row list and to the store's result slot, so later changes
    // to either reach it without being handed over. It must exist before build_layout, which
    // attaches it to the view.
    model_ = new ItemTableModel(rows_, services_.results.last_item_result(), this);
    build_layout();
    // The entries are created by build_layout, so they can be connected only now. The textChanged
    // signal also fires when code sets a different text, so an undo or a loaded case that alters
    // an amount reports changed inputs just as typing does.
    for (QLineEdit* entry : {applicable_price_base_entry_, incidental_rate_entry_}) {
        connect(entry, &QLineEdit::textChanged, this,
                [this] { services_.results.note_inputs_changed(InputScope::item); });
    }
}

// Refers to the slot in the result store, not to a copy: once a new result is stored, this call
// and the model both see it.
const std::optional<ItemAdjustmentResult>& ItemAdjustmentTab::last_result() const {
    return services_.results.last_item_result();
}

// Creates the widgets from top to bottom. The view comes before the row table that drives it, and
// the entries, view and summary label must all exist before any method that shows a section or a
// result is called.
void ItemAdjustmentTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    // The base amount and the incidental-expense rate.
    const AmountAndRateStrip strip =
        amount_and_rate_strip(this, QStringLiteral("물가변동적용대가"), "applicable_price_base_entry",
                              QStringLiteral("제잡비율(0~1, 예 0.05, 없으면 0)"), "incidental_rate_entry");
    applicable_price_base_entry_ = strip.amount;
    incidental_rate_entry_ = strip.rate;
    layout->addLayout(strip.layout);

    // The table: headings only, fixed column widths, one height for every row so that the view never
    // measures rows it does not show.
    table_ = new QTableView(this);
    table_->setObjectName("item_table");
    table_->setModel(model_);
    table_->setWordWrap(false);
    table_->setShowGrid(false);
    table_->setCornerButtonEnabled(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One height for every row, the font's line height plus 6 pixels; the minimum table height
    // below is computed from it.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < ItemTableModel::COLUMN_COUNT; ++column) {
        table_->setColumnWidth(column, ItemTableModel::column_width(column));
    }
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Heading, four rows and the frame at top and bottom. With a 24-pixel heading, 20-pixel rows
    // and a 1-pixel frame this gives 24 + 80 + 2 = 106 pixels.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             kTableRowsHigh * table_->verticalHeader()->defaultSectionSize() +
                             2 * table_->frameWidth());
    layout->addWidget(table_, 3);
    // The row table edits rows_ itself and leaves the rest to these callbacks: recording a change
    // as an undo step, refreshing the model and marking the calculated inputs as changed. A new
    // way of altering rows should pass through it, or the undo history and the view fall out of
    // step with the list.
    rows_table_ = new RowTable<ItemRowTexts>(
        rows_,
        RowTableSetup{.page = this,
                      .view = table_,
                      .prompts = &services_.prompts,
                      .select_hint = QStringLiteral("먼저 표에서 행을 선택해주세요."),
                      .record = [this](const std::function<void()>& change) { undo_.record(change); },
                      .redraw =
                          [this] {
                              // The number of rows may have changed, so the model takes its count
                              // again with a full reset, which also hides the result columns.
                              model_->reset_rows();
                              services_.results.note_inputs_changed(InputScope::item);
                          },
                      // An edit keeps the row count: only the result columns empty.
                      .redraw_row =
                          [this](std::size_t) {
                              // Although named for the results, this announces every column as
                              // changed, so the edited texts are repainted too, while selection
                              // and scroll position stay.
                              model_->clear_results();
                              services_.results.note_inputs_changed(InputScope::item);
                          },
                      .history = &services_.history},
        [this](const std::optional<ItemRowTexts>& initial) {
            // The dialog is modal and lives on the stack, so its result is taken after exec
            // returns and before it is destroyed. An initial row means an edit, none means an
            // addition, which decides the title.
            RowDialog dialog(window(), initial ? QStringLiteral("행 수정") : QStringLiteral("행 추가"), initial,
                             services_.prompts);
            dialog.exec();
            return dialog.result;
        });
    rows_table_->accept_pastes(
        [](const std::string& text) {
            // The whole block is read into typed rows first and turned back into texts afterwards,
            // so pasted rows enter the list in the same text form as those from the dialog.
            const std::vector<ItemRow> pasted = read_pasted_item_rows(text);
            std::vector<ItemRowTexts> rows;
            rows.reserve(pasted.size());
            for (const ItemRow& row : pasted) rows.push_back(item_row_texts(row));
            return rows;
        },
        item_paste_columns());
    rows_table_->paste_on_key_of(this);
    using Cell = RowTable<ItemRowTexts>::CellColumn;
    // Ties each typed column to the text field it writes. The list ends at C because the columns
    // from D on come from the calculation; it has to agree with the columns the model's flags()
    // marks as editable.
    rows_table_->type_in_cells(
        {Cell{ItemTableModel::SEQ, &ItemRowTexts::seq, true}, Cell{ItemTableModel::NAME, &ItemRowTexts::name},
         Cell{ItemTableModel::SPEC, &ItemRowTexts::spec}, Cell{ItemTableModel::UNIT, &ItemRowTexts::unit},
         Cell{ItemTableModel::QTY, &ItemRowTexts::remaining_qty, true},
         Cell{ItemTableModel::A, &ItemRowTexts::contract_unit_price, true},
         Cell{ItemTableModel::B, &ItemRowTexts::bid_unit_price, true},
         Cell{ItemTableModel::C, &ItemRowTexts::adjustment_unit_price, true}},
        &RowDialog::checked, ItemRowTexts{"품목", "0", "0", "1", "0"});

    // Row buttons, then the two actions set apart by a wider gap.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    auto* add_button = named_button(this, QStringLiteral("행 추가"), "add_row_button");
    auto* edit_button = named_button(this, QStringLiteral("행 수정"), "edit_row_button");
    auto* delete_button = named_button(this, QStringLiteral("행 삭제"), "delete_row_button");
    auto* paste_button = named_button(this, QStringLiteral("붙여넣기"), "paste_rows_button");
    paste_button->setToolTip(
        QStringLiteral("스프레드시트에서 복사한 품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가 칸을 "
                       "표 끝에 붙입니다 (표에서 칸을 고른 뒤 Ctrl+V: 그 칸부터 덮어씁니다)"));
    QAbstractButton* undo_button = undo_.make_button(
        this, "undo_rows_button",
        QStringLiteral("이 사례의 마지막 변경(칸 입력·행 추가·수정·삭제·붙여넣기·채우기·정렬·불러오기, 다른 탭과 "
                       "공통 정보 포함)을 되돌립니다 (Ctrl+Z)"));
    QAbstractButton* redo_button =
        undo_.make_redo_button(this, "redo_rows_button", QStringLiteral("되돌린 변경을 다시 적용합니다 (Ctrl+Y)"));
    auto* calculate_button = named_button(this, QStringLiteral("계산하기"), "calculate_button");
    auto* export_button = named_button(this, QStringLiteral("엑셀로 내보내기"), "export_button");
    buttons->addWidget(add_button);
    buttons->addWidget(edit_button);
    buttons->addWidget(delete_button);
    buttons->addWidget(paste_button);
    buttons->addWidget(undo_button);
    buttons->addWidget(redo_button);
    buttons->addSpacing(kWideButtonGap - kButtonGap);  // the layout adds its own gap on one side only
    buttons->addWidget(calculate_button);
    buttons->addSpacing(kWideButtonGap - kButtonGap);
    buttons->addWidget(export_button);
    // The stretch takes the spare width, so the buttons stay together on the left when the window
    // grows.
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(add_button, &QPushButton::clicked, this, &ItemAdjustmentTab::add_row);
    connect(edit_button, &QPushButton::clicked, this, &ItemAdjustmentTab::edit_selected_row);
    connect(delete_button, &QPushButton::clicked, this, &ItemAdjustmentTab::delete_selected_row);
    connect(paste_button, &QPushButton::clicked, this, &ItemAdjustmentTab::paste_rows);
    connect(calculate_button, &QPushButton::clicked, this, &ItemAdjustmentTab::calculate);
    connect(export_button, &QPushButton::clicked, this, &ItemAdjustmentTab::export_excel);

    // The summary box.
    summary_label_ = add_summary_box(this, layout, Qt::PlainText, services_.results, Method::item);
}

QString ItemAdjustmentTab::applicable_price_base_text() const { return applicable_price_base_entry_->text(); }

// A text that differs from the present one triggers the changed-inputs report connected in the
// constructor; setting the same text again does nothing.
void ItemAdjustmentTab::set_applicable_price_base_text(const QString& text) {
    applicable_price_base_entry_->setText(text);
}

QString ItemAdjustmentTab::incidental_rate_text() const { return incidental_rate_entry_->text(); }

void ItemAdjustmentTab::set_incidental_rate_text(const QString& text) { incidental_rate_entry_->setText(text); }

QString ItemAdjustmentTab::summary() const { return summary_label_->text(); }

// The two entries above the table are left alone; show_case_section is the call that puts a whole
// section on screen.
void ItemAdjustmentTab::set_rows(std::vector<ItemRowTexts> rows) {
    undo_.clear();
    show_rows(std::move(rows));
}

// The redraw has to follow the assignment directly: until the model is reset it still answers with
// the old row count.
void ItemAdjustmentTab::show_rows(std::vector<ItemRowTexts> rows) {
    rows_ = std::move(rows);
    rows_table_->redraw();
}

void ItemAdjustmentTab::add_row() { rows_table_->add(); }

void ItemAdjustmentTab::edit_selected_row() { rows_table_->edit_selected(); }

void ItemAdjustmentTab::delete_selected_row() { rows_table_->delete_selected(); }

void ItemAdjustmentTab::paste_rows() { rows_table_->paste(); }

void ItemAdjustmentTab::undo() { undo_.undo(); }

// Reads the inputs, runs the engine and publishes the result, in that order. An empty list stops
// with a hint, and a failed run returns early, leaving the stored result, the columns and the
// summary as they were.
void ItemAdjustmentTab::calculate() {
    if (rows_.empty()) {
        services_.prompts.warning(this, kHintTitle, QStringLiteral("먼저 품목 행을 추가해주세요."));
        return;
    }
    // Nothing of the tab changes until the engine has returned a whole result.
    std::optional<ItemAdjustmentResult> result;
    // The result is dereferenced further down without a check, so a true return must mean that the
    // lambda ran to its end.
    const bool calculated = run_calculation(this, services_.prompts, [&] {
        // The common panel is read first, so unusable contract dates end the run before any row is
        // looked at.
        const ContractContext context = services_.common_panel.to_context();
        // The case's own reading: a row of an opened file that is no number is named by its place.
        const ItemAdjustmentInput input = build_item_input(services_.calculated_round().item.value_or(case_section()),
                                                           context, InputReading::desktop());

        const BusyCursor busy;
        result = calculate_item(input, InputReading::desktop());
        warn_of_claim_deadline(*result, services_, context);
    });
    if (!calculated) return;

    const BusyCursor busy;
    // Storing comes first because the model and the summary both read the store's slot. The local
    // result is moved from here and must not be used afterwards.
    services_.results.store_item_result(std::move(*result));
    model_->show_results();
    show_summary(*last_result());
}

void ItemAdjustmentTab::show_summary(const ItemAdjustmentResult& result) {
    summary_label_->setText(adjustment_summary_lines(result).join(QLatin1Char('\n')));
}

// The callback dereferences the stored result unchecked, so it may run only when the has_value
// flag passed along is true.
void ItemAdjustmentTab::export_excel() {
    export_workbook(this, services_, Method::item, last_result().has_value(),
                    QStringLiteral("물가변동_품목조정_내역.xlsx"),
                    [this](const ContractContext& context, const std::filesystem::path& path) {
                        export_item_adjustment(*last_result(), context, path);
                    });
}

// A snapshot holding its own copy of the rows and the texts exactly as typed, unchecked. It serves
// the undo history, the case and the calculation.
ItemSection ItemAdjustmentTab::case_section() const {
    ItemSection section;
    section.applicable_price_base = utf8(applicable_price_base_text());
    section.incidental_expense_rate = utf8(incidental_rate_text());
    section.rows = rows_;
    return section;
}

// If an undo only takes the rate from 0.06 back to 0.05, the row lists compare equal and the table
// is not redrawn.
void ItemAdjustmentTab::show_case_section(const ItemSection& section) {
    set_applicable_price_base_text(qtext(section.applicable_price_base));
    set_incidental_rate_text(qtext(section.incidental_expense_rate));
    // Unchanged rows keep their result columns, as when only the amounts above the table change.
    if (section.rows != rows_) show_rows(section.rows);
}

// Clears only the display: the rows stay in the list and the result stays in the store, which is
// what lets show_stored_result bring it back.
void ItemAdjustmentTab::clear_result_display() {
    // Another case is on screen: the rows of the one before are nothing to go back to.
    undo_.clear();
    model_->reset_rows();
    summary_label_->setText(not_calculated_text());
}

// Clearing first gives the model the current row count and the page its not-calculated state,
// which simply remains when no result is stored. Showing the results before the reset would hide
// them again.
void ItemAdjustmentTab::show_stored_result() {
    clear_result_display();
    if (!last_result()) return;
    model_->show_results();
    show_summary(*last_result());
}

}  // namespace semir::ui
