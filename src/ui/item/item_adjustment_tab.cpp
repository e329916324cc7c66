#include "ui/item/item_adjustment_tab.h"

#include "case/engine_input.h"
#include "report/excel_export.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/shell/app.h"
#include "ui/shell/busy_cursor.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/row_dialog.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "entry_text/pasted_rows.h"
#include "ui/widgets/form_widgets.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/table_rows.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace semir::ui {

namespace {

// Rows the table shows at least; it takes whatever height the window has beyond that.
constexpr int kTableRowsHigh = 4;
// Between the row buttons, and on each side of "계산하기", which stands apart from them.
constexpr int kButtonGap = 4;
constexpr int kWideButtonGap = 20;

const QString kInputErrorTitle = QStringLiteral("입력 오류");
const QString kHintTitle = QStringLiteral("안내");

}  // namespace


ItemAdjustmentTab::ItemAdjustmentTab(QTabWidget* parent, App& app)
    : QWidget(parent),
      undo_([this] { return case_section(); }, [this](const ItemSection& section) { show_case_section(section); },
            [this](UndoAction action) { app_.undo_linked(action); }),
      app_(app) {
    setObjectName("item_adjustment_tab");
    model_ = new ItemTableModel(rows_, app.last_item_result(), this);
    build_layout();
    for (QLineEdit* entry : {applicable_price_base_entry_, incidental_rate_entry_}) {
        connect(entry, &QLineEdit::textChanged, this, [this] { app_.note_inputs_changed(InputScope::item); });
    }
}

const std::optional<ItemAdjustmentResult>& ItemAdjustmentTab::last_result() const { return app_.last_item_result(); }

void ItemAdjustmentTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    // The base amount and the incidental-expense rate.
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("물가변동적용대가"), this));
    applicable_price_base_entry_ = named_entry(this, "applicable_price_base_entry", 20);
    strip->addWidget(with_amount_hint(applicable_price_base_entry_, this));
    strip->addSpacing(8);
    strip->addWidget(new QLabel(QStringLiteral("제잡비율(0~1, 예 0.05, 없으면 0)"), this));
    incidental_rate_entry_ = named_entry(this, "incidental_rate_entry", 10);
    strip->addWidget(with_rate_hint(incidental_rate_entry_, this));
    strip->addStretch(1);
    layout->addLayout(strip);

    // The table: headings only, fixed column widths, one height for every row so that the view never
    // measures rows it does not show.
    table_ = new QTableView(this);
    table_->setObjectName("item_table");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setShowGrid(false);
    table_->setCornerButtonEnabled(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < ItemTableModel::COLUMN_COUNT; ++column) {
        table_->setColumnWidth(column, ItemTableModel::column_width(column));
    }
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                            kTableRowsHigh * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth());
    table_->viewport()->installEventFilter(this);
    layout->addWidget(table_, 3);

    // Row buttons, then the two actions set apart by a wider gap.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    auto* add_button = named_button(this, QStringLiteral("행 추가"), "add_row_button");
    auto* edit_button = named_button(this, QStringLiteral("행 수정"), "edit_row_button");
    auto* delete_button = named_button(this, QStringLiteral("행 삭제"), "delete_row_button");
    auto* paste_button = named_button(this, QStringLiteral("붙여넣기"), "paste_rows_button");
    paste_button->setToolTip(QStringLiteral("스프레드시트에서 복사한 품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가 칸을 "
                                            "표 끝에 붙입니다 (Ctrl+V)"));
    auto* undo_button = named_button(this, QStringLiteral("실행 취소"), "undo_rows_button");
    undo_button->setToolTip(QStringLiteral("마지막 행 추가·수정·삭제·붙여넣기·불러오기를 되돌립니다 (Ctrl+Z)"));
    undo_.set_button(undo_button);
    auto* calculate_button = named_button(this, QStringLiteral("계산하기"), "calculate_button");
    auto* export_button = named_button(this, QStringLiteral("엑셀로 내보내기"), "export_button");
    buttons->addWidget(add_button);
    buttons->addWidget(edit_button);
    buttons->addWidget(delete_button);
    buttons->addWidget(paste_button);
    buttons->addWidget(undo_button);
    buttons->addSpacing(kWideButtonGap - kButtonGap);  // the layout adds its own gap on one side only
    buttons->addWidget(calculate_button);
    buttons->addSpacing(kWideButtonGap - kButtonGap);
    buttons->addWidget(export_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(add_button, &QPushButton::clicked, this, &ItemAdjustmentTab::add_row);
    connect(edit_button, &QPushButton::clicked, this, &ItemAdjustmentTab::edit_selected_row);
    connect(delete_button, &QPushButton::clicked, this, &ItemAdjustmentTab::delete_selected_row);
    connect(paste_button, &QPushButton::clicked, this, &ItemAdjustmentTab::paste_rows);
    bind_undo_keys(this, undo_button, [this] { undo(); });
    on_key(this, QKeySequence::Paste, [this] { paste_rows(); });
    on_key(table_, QKeySequence::Delete, [this] { delete_selected_row(); });
    connect(calculate_button, &QPushButton::clicked, this, &ItemAdjustmentTab::calculate);
    connect(export_button, &QPushButton::clicked, this, &ItemAdjustmentTab::export_excel);

    // The summary box.
    summary_label_ = add_summary_box(this, layout, Qt::PlainText, app_, Method::item);
}

QString ItemAdjustmentTab::applicable_price_base_text() const { return applicable_price_base_entry_->text(); }

void ItemAdjustmentTab::set_applicable_price_base_text(const QString& text) {
    applicable_price_base_entry_->setText(text);
}

QString ItemAdjustmentTab::incidental_rate_text() const { return incidental_rate_entry_->text(); }

void ItemAdjustmentTab::set_incidental_rate_text(const QString& text) { incidental_rate_entry_->setText(text); }

QString ItemAdjustmentTab::summary() const { return summary_label_->text(); }

void ItemAdjustmentTab::set_rows(std::vector<ItemRowTexts> rows) {
    undo_.clear();
    show_rows(std::move(rows));
}

void ItemAdjustmentTab::show_rows(std::vector<ItemRowTexts> rows) {
    rows_ = std::move(rows);
    redraw_rows({});
}

void ItemAdjustmentTab::redraw_rows(const std::vector<std::size_t>& select) {
    redraw_keeping_place(table_, [this] { model_->reset_rows(); }, select);
    app_.note_inputs_changed(InputScope::item);
}

std::optional<std::size_t> ItemAdjustmentTab::selected_index() {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        app_.prompts().information(this, kHintTitle, QStringLiteral("먼저 표에서 행을 선택해주세요."));
        return std::nullopt;
    }
    // Only the top-most selected row counts, whatever order the rows were picked in.
    const QModelIndex top = *std::min_element(selected.begin(), selected.end(),
                                              [](const QModelIndex& x, const QModelIndex& y) { return x.row() < y.row(); });
    bool ok = false;
    const qulonglong id = top.data(ItemTableModel::RowIdRole).toString().toULongLong(&ok);
    if (!ok || id >= rows_.size()) return std::nullopt;
    return static_cast<std::size_t>(id);
}

void ItemAdjustmentTab::add_row() {
    RowDialog dialog(window(), QStringLiteral("행 추가"), std::nullopt, app_.prompts());
    dialog.exec();
    if (!dialog.result) return;
    undo_.record([&] {
        rows_.push_back(std::move(*dialog.result));
        redraw_rows({rows_.size() - 1});
    });
}

void ItemAdjustmentTab::edit_selected_row() {
    const auto index = selected_index();
    if (!index) return;
    RowDialog dialog(window(), QStringLiteral("행 수정"), rows_[*index], app_.prompts());
    dialog.exec();
    // The row may have gone while the form was open only if something else replaced the list.
    if (!dialog.result || *index >= rows_.size()) return;
    undo_.record([&] {
        rows_[*index] = std::move(*dialog.result);
        // The row count stays: the view keeps the selection and the scroll position.
        model_->clear_results();
        app_.note_inputs_changed(InputScope::item);
    });
}

void ItemAdjustmentTab::delete_selected_row() {
    std::vector<std::size_t> selected = selected_rows(table_);
    if (selected.empty()) {
        (void)selected_index();  // asks for a selection
        return;
    }
    std::erase_if(selected, [this](std::size_t i) { return i >= rows_.size(); });
    if (selected.empty() || !confirm_deletion(this, app_.prompts(), selected.size())) return;
    undo_.record([&] {
        erase_positions(rows_, selected);
        // The row that moved up into the place of the first deleted one stays selected.
        if (rows_.empty()) {
            redraw_rows({});
        } else {
            redraw_rows({std::min(selected.front(), rows_.size() - 1)});
        }
    });
}

void ItemAdjustmentTab::paste_rows() {
    std::vector<ItemRow> pasted;
    try {
        pasted = read_pasted_item_rows(utf8(clipboard_text()));
    } catch (const semir::InputError& error) {
        app_.prompts().error(this, kInputErrorTitle, QString::fromUtf8(error.what()));
        return;
    }
    if (pasted.empty()) {
        app_.prompts().information(this, kHintTitle, nothing_to_paste_message(item_paste_columns()));
        return;
    }
    undo_.record([&] {
        const std::size_t first = rows_.size();
        rows_.reserve(first + pasted.size());
        for (const ItemRow& row : pasted) rows_.push_back(item_row_texts(row));
        std::vector<std::size_t> added(rows_.size() - first);
        for (std::size_t i = 0; i < added.size(); ++i) added[i] = first + i;
        redraw_rows(added);
    });
}

void ItemAdjustmentTab::undo() { undo_.undo(); }

void ItemAdjustmentTab::on_row_double_click() { edit_selected_row(); }

bool ItemAdjustmentTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        on_row_double_click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ItemAdjustmentTab::calculate() {
    if (rows_.empty()) {
        app_.prompts().warning(this, kHintTitle, QStringLiteral("먼저 품목 행을 추가해주세요."));
        return;
    }
    // Nothing of the tab changes until the engine has returned a whole result.
    std::optional<ItemAdjustmentResult> result;
    const bool calculated = run_calculation(this, app_.prompts(), [&] {
        const ContractContext context = app_.common_panel()->to_context();
        // The case's own reading: a row of an opened file that is no number is named by its place.
        const ItemAdjustmentInput input = build_item_input(case_section(), context, InputReading::desktop());

        const BusyCursor busy;
        result = calculate_item(input, InputReading::desktop());
    });
    if (!calculated) return;

    const BusyCursor busy;
    app_.store_item_result(std::move(*result));
    model_->show_results();
    show_summary(*last_result());
}

void ItemAdjustmentTab::show_summary(const ItemAdjustmentResult& result) {
    summary_label_->setText(adjustment_summary_lines(result).join(QLatin1Char('\n')));
}

void ItemAdjustmentTab::export_excel() {
    export_workbook(this, app_, Method::item, last_result().has_value(), QStringLiteral("물가변동_품목조정_내역.xlsx"),
                    [this](const ContractContext& context, const std::filesystem::path& path) {
                        export_item_adjustment(*last_result(), context, path);
                    });
}

ItemSection ItemAdjustmentTab::case_section() const {
    ItemSection section;
    section.applicable_price_base = utf8(applicable_price_base_text());
    section.incidental_expense_rate = utf8(incidental_rate_text());
    section.rows = rows_;
    return section;
}

void ItemAdjustmentTab::show_case_section(const ItemSection& section) {
    set_applicable_price_base_text(qtext(section.applicable_price_base));
    set_incidental_rate_text(qtext(section.incidental_expense_rate));
    // Unchanged rows keep their result columns, as when only the amounts above the table change.
    if (section.rows != rows_) show_rows(section.rows);
}

void ItemAdjustmentTab::clear_result_display() {
    // Another case is on screen: the rows of the one before are nothing to go back to.
    undo_.clear();
    model_->reset_rows();
    summary_label_->setText(not_calculated_text());
}

}  // namespace semir::ui
