#pragma once
// The item tab's table as a model over the tab's rows and the last result: a bill of quantities brings
// tens of thousands of items, so a cell is formatted only when the view paints it.

#include "calc_engine/item_adjustment.h"
#include "case/adjustment_case.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

namespace semir::ui {

// The table's rows: row i shows element i of the tab's rows, as their texts, and its identifier
// (RowIdRole) is i as a decimal text. The five result columns stay empty until results are shown,
// and are emptied again by every redraw of the rows.
class ItemTableModel final : public QAbstractTableModel {
public:
    // The identifier of a row, "0", "1", ...
    static constexpr int RowIdRole = Qt::UserRole;

    // 순번, 품명, 규격 and 단위 as the bill gives them, then the inputs and the results.
    enum Column { SEQ, NAME, SPEC, UNIT, QTY, A, B, C, D, RULE, E, F, AMOUNT, COLUMN_COUNT };

    // Reads `rows` and `result` where they live (the tab's own members), copying neither.
    ItemTableModel(const std::vector<ItemRowTexts>& rows, const std::optional<ItemAdjustmentResult>& result,
                   QObject* parent = nullptr);

    // Drops every row and takes `rows` afresh, result columns empty.
    void reset_rows();
    // Fills the result columns from the row results of `result`, keeping selection and scroll.
    void show_results();
    // Empties the result columns after rows changed in place (the count stays), keeping selection
    // and scroll.
    void clear_results();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The bill's columns and the inputs are typed in (the row table stores what is typed); results not.
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

    // Column keys, headings and widths in pixels, left to right.
    [[nodiscard]] static const char* column_key(int column);
    [[nodiscard]] static QString column_heading(int column);
    [[nodiscard]] static int column_width(int column);

private:
    [[nodiscard]] QString cell_text(int row, int column) const;

    const std::vector<ItemRowTexts>& rows_;
    // The row count the view was told about at the last reset; a caller that changes `rows` without
    // redrawing never makes the view read past the end.
    int row_count_ = 0;
    const std::optional<ItemAdjustmentResult>& result_;
    bool results_shown_ = false;
};

}  // namespace semir::ui
