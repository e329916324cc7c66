/*
 * Carries a view's selection across changes as zero-based numbers of top-level rows, since a
 * redraw may invalidate every model index. selected_rows reads those numbers and select_rows
 * applies them. redraw_keeping_place restores the scroll position first and the selection after
 * it. The view must already have its model, and with it a selection model.
 */
#include "ui/widgets/table_rows.h"

#include "ui/widgets/display_format.h"
#include "entry_text/pasted_rows.h"
#include "ui/shell/prompts.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScrollBar>
#include <QShortcut>

namespace semir::ui {

std::vector<std::size_t> selected_rows(const QAbstractItemView* view) {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        if (index.row() >= 0 && !index.parent().isValid()) rows.push_back(static_cast<std::size_t>(index.row()));
    }
    // The selection model reports rows in the order of its ranges, not of the table. Sorted and
    // without duplicates, the list meets what erase_positions needs: 5, 2, 3 comes back as 2, 3,
    // 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void select_rows(QAbstractItemView* view, const std::vector<std::size_t>& rows) {
    QItemSelectionModel* selection = view->selectionModel();
    const QAbstractItemModel* model = view->model();
    const int last_column = model->columnCount() - 1;
    QItemSelection wanted;
    // Consecutive rows as one range: a paste of thousands of rows selects in one step.
    for (std::size_t i = 0; i < rows.size();) {
        // For rows 2, 3, 4, 7 the first pass spans 2 to 4 and the second 7 alone. Neighbours merge
        // only if the rows ascend.
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        const int first = static_cast<int>(rows[i]);
        const int last = static_cast<int>(rows[j]);
        if (last < model->rowCount()) wanted.select(model->index(first, 0), model->index(last, last_column));
        i = j + 1;
    }
    selection->clearSelection();
    if (wanted.isEmpty()) return;
    const QModelIndex current = wanted.first().topLeft();
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(model->index(static_cast<int>(rows.back()), 0));
}

bool confirm_deletion(QWidget* page, Prompts& prompts, std::size_t count) {
    // Zero passes unasked as well, so true does not mean that there is anything to delete.
    if (count <= 1) return true;
    return prompts.ask_yes_no(page, QStringLiteral("삭제 확인"),
                              QStringLiteral("선택한 %1개 행을 삭제할까요?").arg(count));
}

void redraw_keeping_place(QAbstractItemView* view, const std::function<void()>& redraw,
                          const std::vector<std::size_t>& select) {
    const int scroll = view->verticalScrollBar()->value();
    redraw();
    // Lay the rows out now, so that the scroll bar knows its new range before it is put back.
    view->doItemsLayout();
    // setValue clamps to the new range, so a table that became shorter ends at its last position.
    // select_rows runs afterwards and may scroll again.
    view->verticalScrollBar()->setValue(scroll);
    if (select.empty()) {
        view->selectionModel()->clearSelection();
        return;
    }
    select_rows(view, select);
}

QString clipboard_text() { return QGuiApplication::clipboard()->text(); }

QString nothing_to_paste_message(const PasteColumns& columns) {
    QStringList headings;
    for (const std::string& heading : columns.headings) headings << qtext(heading);
    return QStringLiteral("붙여넣을 행이 없습니다. 스프레드시트에서 %1 순서의 칸을 복사한 뒤 다시 붙여넣어 주세요.")
        .arg(headings.join(QStringLiteral(", ")));
}

void on_key(QWidget* page, const QKeySequence& key, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(key, page);
    // The key works only while the focus is in `page`, so another page can bind the same one.
    // `page` owns the shortcut.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, action);
}

}  // namespace semir::ui
