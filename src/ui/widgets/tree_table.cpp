/*
 * Builds a flat table out of a QTreeWidget and appends its rows. make_tree_table stores each
 * column's key and alignment in the header item, and add_tree_row reads the alignment back from
 * there. The columns must therefore be set up before the first row is added.
 */
#include "ui/widgets/tree_table.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace semir::ui {

QTreeWidget* make_tree_table(const char* object_name, std::span<const TableColumn> columns, int rows_high,
                             QWidget* parent) {
    auto* table = new QTreeWidget(parent);
    table->setObjectName(QString::fromLatin1(object_name));
    table->setRootIsDecorated(false);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    const int count = static_cast<int>(columns.size());
    table->setColumnCount(count);
    auto* header = table->headerItem();
    const QFontMetrics metrics(table->header()->font());
    const int margin = 2 * table->header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table->header());
    for (int i = 0; i < count; ++i) {
        const TableColumn& column = columns[static_cast<std::size_t>(i)];
        header->setText(i, QString::fromUtf8(column.heading));
        header->setData(i, Qt::UserRole, QString::fromLatin1(column.key));
        header->setTextAlignment(i, column.alignment);
        table->setColumnWidth(i, column.width);
        // Text 55 pixels wide with margins of 8 in total needs 63, so a column of 60 gets the
        // tooltip and one of 63 does not.
        if (metrics.horizontalAdvance(header->text(i)) + margin > column.width) header->setToolTip(i, header->text(i));
    }
    table->header()->setStretchLastSection(false);
    const int row_height = table->fontMetrics().height() + 4;
    // Ten rows of 20 pixels, a header of 24 and a frame of 1 give 24 + 200 + 2 = 226.
    const int height = table->header()->sizeHint().height() + row_height * rows_high + 2 * table->frameWidth();
    table->setMinimumHeight(height);
    return table;
}

QTreeWidgetItem* add_tree_row(QTreeWidget* table, std::size_t index, const QStringList& values) {
    auto* item = new QTreeWidgetItem(table, values);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Stored as text and fixed when the row is added; nothing here renumbers the rows later.
    item->setData(0, Qt::UserRole, QString::number(index));
    const auto* header = table->headerItem();
    for (int i = 0; i < values.size(); ++i) item->setTextAlignment(i, Qt::Alignment(header->textAlignment(i)));
    return item;
}

}  // namespace semir::ui
