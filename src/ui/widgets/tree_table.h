#pragma once
// A page's small table of rows: headings only (no tree column), each row's identifier (its index in the
// page's list) in its first cell. The row table that serves it makes its cells selectable and typed in.

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstddef>
#include <span>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace semir::ui {

struct TableColumn {
    const char* key;  // the heading's user data, for tests and the document import
    const char* heading;
    int width;  // pixels
    Qt::Alignment alignment;
};

// The table named `object_name` with `columns`, at least `rows_high` rows high (a stretching frame
// gives it more). A heading wider than its column shows whole on hovering.
[[nodiscard]] QTreeWidget* make_tree_table(const char* object_name, std::span<const TableColumn> columns, int rows_high,
                                           QWidget* parent);

// Appends a row of `values`, aligned as their columns, with `index` as its identifier.
QTreeWidgetItem* add_tree_row(QTreeWidget* table, std::size_t index, const QStringList& values);

}  // namespace semir::ui
