#include "ui/item/item_adjustment_tab.h"

#include "case/engine_input.h"
#include "report/excel_export.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/shell/app.h"
#include "ui/shell/busy_cursor.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "entry_text/pasted_rows.h"
#include "ui/widgets/form_widgets.h"
#include "ui/shell/prompts.h"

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

struct ColumnSpec {
    const char* key;
    const char* heading;
    int width;  // pixels
};

constexpr std::array<ColumnSpec, ItemTableModel::COLUMN_COUNT> kColumns = {{
    {"name", "품명", 140},
    {"qty", "잔여수량", 100},
    {"a", "계약단가(a)", 100},
    {"b", "입찰시단가(b)", 100},
    {"c", "물가변동시단가(c)", 100},
    {"d", "등락율(d)", 100},
    {"rule", "판정기준", 100},
    {"e", "단가등락폭(e)", 100},
    {"f", "조정단가(f)", 100},
    {"amount", "금액등락폭", 100},
}};

// Rows the table shows at least; it takes whatever height the window has beyond that.
constexpr int kTableRowsHigh = 4;
// Between the row buttons, and on each side of "계산하기", which stands apart from them.
constexpr int kButtonGap = 4;
constexpr int kWideButtonGap = 20;

const QString kHintTitle = QStringLiteral("안내");

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The table model

ItemTableModel::ItemTableModel(const std::vector<ItemRowTexts>& rows, const std::optional<ItemAdjustmentResult>& result,
                               QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), row_count_(static_cast<int>(rows.size())), result_(result) {}

void ItemTableModel::reset_rows() {
    // One reset instead of a removal and an insertion per row: the view lays out 20,000 rows at once.
    beginResetModel();
    row_count_ = static_cast<int>(rows_.size());
    results_shown_ = false;
    endResetModel();
}

void ItemTableModel::show_results() {
    results_shown_ = true;
    if (row_count_ == 0) return;
    // The rows stay what they were: one change notice repaints what is visible and keeps the
    // selection and the scroll position.
    emit dataChanged(index(0, D), index(row_count_ - 1, AMOUNT), {Qt::DisplayRole});
}

void ItemTableModel::clear_results() {
    results_shown_ = false;
    if (row_count_ == 0) return;
    emit dataChanged(index(0, 0), index(row_count_ - 1, AMOUNT), {Qt::DisplayRole});
}

int ItemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : row_count_; }

int ItemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant ItemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= row_count_) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell_text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (index.column() == NAME ? Qt::AlignLeft : Qt::AlignHCenter));
        case RowIdRole:
            return QString::number(index.row());
        default:
            return {};
    }
}

QString ItemTableModel::cell_text(int row, int column) const {
    const auto i = static_cast<std::size_t>(row);
    if (column <= C) {
        if (i >= rows_.size()) return {};
        const ItemRowTexts& item = rows_[i];
        switch (column) {
            case NAME: return qtext(item.name);
            case QTY: return qtext(item.remaining_qty);
            case A: return qtext(item.contract_unit_price);
            case B: return qtext(item.bid_unit_price);
            default: return qtext(item.adjustment_unit_price);
        }
    }
    // Read through the result on every paint, so that a replaced result can never leave the view
    // holding a row that is gone.
    if (!results_shown_ || !result_ || i >= result_->row_results.size()) return {};
    const ItemRowResult& result = result_->row_results[i];
    switch (column) {
        case D: return format_percent(result.fluctuation_rate_d);
        case RULE: return qtext(result.rule_applied);
        case E: return format_amount(result.unit_price_change_e);
        case F: return format_amount(result.adjusted_unit_price_f);
        case AMOUNT: return format_amount(result.amount_change);
        default: return {};
    }
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
    if (role == Qt::DisplayRole) return column_heading(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

const char* ItemTableModel::column_key(int column) { return kColumns.at(static_cast<std::size_t>(column)).key; }

QString ItemTableModel::column_heading(int column) {
    return QString::fromUtf8(kColumns.at(static_cast<std::size_t>(column)).heading);
}

int ItemTableModel::column_width(int column) { return kColumns.at(static_cast<std::size_t>(column)).width; }

// ---------------------------------------------------------------------------------------------------
// Reading numbers

Decimal _to_decimal(const QString& text, const QString& label) {
    // The common panel's reading with no default: an empty text is no number here; callers that
    // allow an empty field decide that themselves.
    return _parse_decimal(text, label, QString());
}

// ---------------------------------------------------------------------------------------------------
// The row form

RowDialog::RowDialog(QWidget* parent, const QString& title, const std::optional<ItemRowTexts>& initial,
                       Prompts& prompts)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("item_row_dialog");
    setWindowTitle(title);
    // The form holds every input of the program until it closes.
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // not resizable

    auto* grid = new QGridLayout;
    const struct {
        const char* label;
        const char* object_name;
        QLineEdit** entry;
    } fields[] = {
        {"품명/규격", "name_entry", &name_entry_},
        {"잔여수량", "qty_entry", &qty_entry_},
        {"계약단가(a)", "a_entry", &a_entry_},
        {"입찰시단가(b)", "b_entry", &b_entry_},
        {"물가변동시단가(c)", "c_entry", &c_entry_},
    };
    int line = 0;
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        grid->addWidget(label, line, 0, Qt::AlignRight | Qt::AlignVCenter);
        *field.entry = named_entry(this, field.object_name, 24);
        grid->addWidget(*field.entry, line, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++line;
    }
    layout->addLayout(grid);

    if (initial) {
        name_entry_->setText(qtext(initial->name));
        qty_entry_->setText(qtext(initial->remaining_qty));
        a_entry_->setText(qtext(initial->contract_unit_price));
        b_entry_->setText(qtext(initial->bid_unit_price));
        c_entry_->setText(qtext(initial->adjustment_unit_price));
    }

    // "취소" and the window's close box both reject: `result` stays empty.
    layout->addLayout(ok_cancel_row(this, prompts_, [this] { _on_ok(); }));
}

void RowDialog::_on_ok() {
    // The same reading as a row pasted from a spreadsheet; a refused entry keeps the form open.
    const ItemRowTexts row{utf8(name_entry_->text()), utf8(qty_entry_->text()), utf8(a_entry_->text()),
                           utf8(b_entry_->text()), utf8(c_entry_->text())};
    result = item_row_texts(build_item_row(row, std::nullopt, InputReading::desktop()));
    accept();
}

// ---------------------------------------------------------------------------------------------------
// The tab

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
    incidental_rate_entry_->setText(QStringLiteral("0"));
    strip->addWidget(with_rate_hint(incidental_rate_entry_, this));
    strip->addStretch(1);
    layout->addLayout(strip);

    // The table: headings only, fixed column widths, one height for every row so that the view never
    // measures rows it does not show.
    tree_ = new QTableView(this);
    tree_->setObjectName("item_table");
    tree_->setModel(model_);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setWordWrap(false);
    tree_->setShowGrid(false);
    tree_->setCornerButtonEnabled(false);
    tree_->verticalHeader()->hide();
    tree_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tree_->verticalHeader()->setDefaultSectionSize(tree_->fontMetrics().height() + 6);
    tree_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->horizontalHeader()->setStretchLastSection(false);
    tree_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < ItemTableModel::COLUMN_COUNT; ++column) {
        tree_->setColumnWidth(column, ItemTableModel::column_width(column));
    }
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->setMinimumHeight(tree_->horizontalHeader()->sizeHint().height() +
                            kTableRowsHigh * tree_->verticalHeader()->defaultSectionSize() + 2 * tree_->frameWidth());
    layout->addWidget(tree_, 3);
    rows_table_ = new RowTable<ItemRowTexts>(
        rows_,
        RowTableSetup{.page = this,
                      .view = tree_,
                      .prompts = &app_.prompts(),
                      .select_hint = QStringLiteral("먼저 표에서 행을 선택해주세요."),
                      .record = [this](const std::function<void()>& change) { undo_.record(change); },
                      .redraw =
                          [this] {
                              model_->reset_rows();
                              app_.note_inputs_changed(InputScope::item);
                          },
                      // An edit keeps the row count: only the result columns empty.
                      .redraw_row =
                          [this](std::size_t) {
                              model_->clear_results();
                              app_.note_inputs_changed(InputScope::item);
                          }},
        [this](const std::optional<ItemRowTexts>& initial) {
            RowDialog dialog(window(), initial ? QStringLiteral("행 수정") : QStringLiteral("행 추가"), initial,
                             app_.prompts());
            dialog.exec();
            return dialog.result;
        });
    rows_table_->accept_pastes(
        [](const std::string& text) {
            const std::vector<ItemRow> pasted = read_pasted_item_rows(text);
            std::vector<ItemRowTexts> rows;
            rows.reserve(pasted.size());
            for (const ItemRow& row : pasted) rows.push_back(item_row_texts(row));
            return rows;
        },
        item_paste_columns());
    rows_table_->paste_on_key_of(this);

    // Row buttons, then the two actions set apart by a wider gap.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    auto* add_button = named_button(this, QStringLiteral("행 추가"), "add_row_button");
    auto* edit_button = named_button(this, QStringLiteral("행 수정"), "edit_row_button");
    auto* delete_button = named_button(this, QStringLiteral("행 삭제"), "delete_row_button");
    auto* paste_button = named_button(this, QStringLiteral("붙여넣기"), "paste_rows_button");
    paste_button->setToolTip(QStringLiteral("스프레드시트에서 복사한 품명, 잔여수량, 계약단가, 입찰시단가, 물가변동시단가 칸을 "
                                            "표 끝에 붙입니다 (Ctrl+V)"));
    QAbstractButton* undo_button = undo_.make_button(
        this, "undo_rows_button", QStringLiteral("마지막 행 추가·수정·삭제·붙여넣기·불러오기를 되돌립니다 (Ctrl+Z)"));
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

    connect(add_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_add_row);
    connect(edit_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_edit_selected_row);
    connect(delete_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_delete_selected_row);
    connect(paste_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_paste_rows);
    connect(calculate_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_calculate);
    connect(export_button, &QPushButton::clicked, this, &ItemAdjustmentTab::_export_excel);

    // The summary box.
    summary_label_ = add_summary_box(this, layout, Qt::PlainText, app_, Method::item);
}

QString ItemAdjustmentTab::applicable_price_base_var() const { return applicable_price_base_entry_->text(); }

void ItemAdjustmentTab::set_applicable_price_base_var(const QString& text) {
    applicable_price_base_entry_->setText(text);
}

QString ItemAdjustmentTab::incidental_rate_var() const { return incidental_rate_entry_->text(); }

void ItemAdjustmentTab::set_incidental_rate_var(const QString& text) { incidental_rate_entry_->setText(text); }

QString ItemAdjustmentTab::summary_var() const { return summary_label_->text(); }

void ItemAdjustmentTab::set_rows(std::vector<ItemRowTexts> rows) {
    undo_.clear();
    show_rows(std::move(rows));
}

void ItemAdjustmentTab::show_rows(std::vector<ItemRowTexts> rows) {
    rows_ = std::move(rows);
    rows_table_->redraw();
}

void ItemAdjustmentTab::_add_row() { rows_table_->add(); }

void ItemAdjustmentTab::_edit_selected_row() { rows_table_->edit_selected(); }

void ItemAdjustmentTab::_delete_selected_row() { rows_table_->delete_selected(); }

void ItemAdjustmentTab::_paste_rows() { rows_table_->paste(); }

void ItemAdjustmentTab::_undo() { undo_.undo(); }

void ItemAdjustmentTab::_calculate() {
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

void ItemAdjustmentTab::_export_excel() {
    export_workbook(this, app_, Method::item, last_result().has_value(), QStringLiteral("물가변동_품목조정_내역.xlsx"),
                    [this](const ContractContext& context, const std::filesystem::path& path) {
                        export_item_adjustment(*last_result(), context, path);
                    });
}

}  // namespace semir::ui
