/*
 * Presents the item list and its calculated result as one flat table of thirteen columns, eight of
 * typed texts followed by five of results. It holds no cell texts: each paint reads the list and
 * the result through references and formats the value then. The owner must call reset_rows after
 * replacing the list, since the row count is cached, and show_results once a result is stored,
 * since a flag keeps the result columns blank until then.
 */
#include "ui/item/item_table_model.h"

#include "ui/widgets/display_format.h"

#include <array>

namespace semir::ui {
namespace {

// The texts are UTF-8 literals; column_heading converts them for display.
struct ColumnSpec {
    const char* key;
    const char* heading;
    int width;  // pixels
};

// Looked up by column number, so the entries must stand in the order of the column constants. An
// entry too few would still compile and leave the last column with null texts and width 0.
constexpr std::array<ColumnSpec, ItemTableModel::COLUMN_COUNT> kColumns = {{
    {"seq", "순번", 50},
    {"name", "품명", 140},
    {"spec", "규격", 100},
    {"unit", "단위", 50},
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

// Texts read from the left, figures from the right as in a spreadsheet, short marks centred.
Qt::Alignment alignment(int column) {
    // The default covers the quantity, the prices and the calculated figures.
    switch (column) {
        case ItemTableModel::NAME:
        case ItemTableModel::SPEC: return Qt::AlignLeft;
        case ItemTableModel::SEQ:
        case ItemTableModel::UNIT:
        case ItemTableModel::RULE: return Qt::AlignHCenter;
        default: return Qt::AlignRight;
    }
}

}  // namespace

// Both arguments are kept by reference and have to outlive the model.
ItemTableModel::ItemTableModel(const std::vector<ItemRowTexts>& rows, const std::optional<ItemAdjustmentResult>& result,
                               QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), row_count_(static_cast<int>(rows.size())), result_(result) {}

void ItemTableModel::reset_rows() {
    // One reset instead of a removal and an insertion per row: the view lays out 20,000 rows at once.
    beginResetModel();
    // The cached count changes only inside the reset, so the view never meets a new count
    // unannounced.
    row_count_ = static_cast<int>(rows_.size());
    results_shown_ = false;
    endResetModel();
}

// With three rows the notice covers row 0, column D to row 2, column AMOUNT. With none there is no
// valid last cell, so only the flag is set.
void ItemTableModel::show_results() {
    results_shown_ = true;
    if (row_count_ == 0) return;
    // The rows stay what they were: one change notice repaints what is visible and keeps the
    // selection and the scroll position.
    emit dataChanged(index(0, D), index(row_count_ - 1, AMOUNT), {Qt::DisplayRole});
}

// The notice starts at column 0, not D, because it also follows an edit of the typed texts.
void ItemTableModel::clear_results() {
    results_shown_ = false;
    if (row_count_ == 0) return;
    emit dataChanged(index(0, 0), index(row_count_ - 1, AMOUNT), {Qt::DisplayRole});
}

// Cells have no children, so a valid parent yields zero, as Qt expects of a table.
int ItemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : row_count_; }

int ItemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant ItemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= row_count_) return {};
    switch (role) {
        case Qt::DisplayRole: return cell_text(index.row(), index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignVCenter | alignment(index.column()));
        // The identifier is the row's position, "0" for the first, so rows after a deleted one get
        // new identifiers.
        case RowIdRole: return QString::number(index.row());
        default: return {};
    }
}

Qt::ItemFlags ItemTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Relies on the typed columns being numbered up to C and the calculated ones after it.
    if (index.isValid() && index.column() <= C) flags |= Qt::ItemIsEditable;
    return flags;
}

// The list may already be shorter than the cached count when a paint arrives before the reset;
// such a row reads as blank.
QString ItemTableModel::cell_text(int row, int column) const {
    const auto i = static_cast<std::size_t>(row);
    if (column <= C) {
        if (i >= rows_.size()) return {};
        const ItemRowTexts& item = rows_[i];
        switch (column) {
            case SEQ: return qtext(item.seq);
            case NAME: return qtext(item.name);
            case SPEC: return qtext(item.spec);
            case UNIT: return qtext(item.unit);
            case QTY: return qtext(item.remaining_qty);
            case A: return format_typed_amount(item.contract_unit_price);
            case B: return format_typed_amount(item.bid_unit_price);
            default: return format_typed_amount(item.adjustment_unit_price);
        }
    }
    // Read through the result on every paint, so that a replaced result can never leave the view
    // holding a row that is gone.
    if (!results_shown_ || !result_ || i >= result_->row_results.size()) return {};
    // Results are matched to rows by position alone, so the engine's row results must be in list
    // order.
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

// A number outside the table throws std::out_of_range; -1 becomes a huge index in the cast and
// throws as well.
const char* ItemTableModel::column_key(int column) { return kColumns.at(static_cast<std::size_t>(column)).key; }

QString ItemTableModel::column_heading(int column) {
    return QString::fromUtf8(kColumns.at(static_cast<std::size_t>(column)).heading);
}

int ItemTableModel::column_width(int column) { return kColumns.at(static_cast<std::size_t>(column)).width; }

}  // namespace semir::ui
