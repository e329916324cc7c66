#include "ui/widgets/row_table.h"

#include "case/engine_input.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScrollBar>

namespace semir::ui {
namespace {

const QString kHintTitle = QStringLiteral("안내");

// The rows selected in `view`, top to bottom.
std::vector<std::size_t> selected_rows(const QAbstractItemView* view) {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        if (index.row() >= 0 && !index.parent().isValid()) rows.push_back(static_cast<std::size_t>(index.row()));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Selects exactly `rows` (the first becomes the current row) and scrolls the last of them into view.
void select_rows(QAbstractItemView* view, const std::vector<std::size_t>& rows) {
    QItemSelectionModel* selection = view->selectionModel();
    const QAbstractItemModel* model = view->model();
    const int last_column = model->columnCount() - 1;
    QItemSelection wanted;
    // Consecutive rows as one range: a paste of thousands of rows selects in one step.
    for (std::size_t i = 0; i < rows.size();) {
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

// "붙여넣을 행이 없습니다. ..." naming the columns a pasted block must have, in order.
QString nothing_to_paste_message(const PasteColumns& columns) {
    QStringList headings;
    for (const std::string& heading : columns.headings) headings << qtext(heading);
    return QStringLiteral("붙여넣을 행이 없습니다. 스프레드시트에서 %1 순서의 칸을 복사한 뒤 다시 붙여넣어 주세요.")
        .arg(headings.join(QStringLiteral(", ")));
}

}  // namespace

RowTableBase::RowTableBase(RowTableSetup setup)
    : QObject(setup.view), setup_(std::move(setup)), viewport_(setup_.view->viewport()) {
    on_key(setup_.view, QKeySequence::Delete, [this] { delete_selected(); });
    viewport_->installEventFilter(this);
}

void RowTableBase::paste_on_key_of(QWidget* where) {
    on_key(where, QKeySequence::Paste, [this] { paste(); });
}

bool RowTableBase::eventFilter(QObject* watched, QEvent* event) {
    // Anywhere on the table, as the edit button: with nothing selected the same hint appears. The
    // first click of a double-click has already selected the row it landed on.
    if (event->type() == QEvent::MouseButtonDblClick && watched == viewport_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        edit_selected();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RowTableBase::redraw(const std::vector<std::size_t>& select) {
    QAbstractItemView* view = setup_.view;
    const int scroll = view->verticalScrollBar()->value();
    setup_.redraw();
    // Lay the rows out now, so that the scroll bar knows its new range before it is put back.
    view->doItemsLayout();
    view->verticalScrollBar()->setValue(scroll);
    if (select.empty()) {
        view->selectionModel()->clearSelection();
        return;
    }
    select_rows(view, select);
}

void RowTableBase::apply(const std::function<std::vector<std::size_t>()>& change) {
    setup_.record([&] { redraw(change()); });
}

void RowTableBase::apply_to_row(std::size_t row, const std::function<void()>& change) {
    setup_.record([&] {
        change();
        if (setup_.redraw_row) {
            // The row count stays: the view keeps the selection and the scroll position itself.
            setup_.redraw_row(row);
        } else {
            redraw({row});
        }
    });
}

std::optional<std::size_t> RowTableBase::top_selected(std::size_t count) {
    const std::vector<std::size_t> selected = selected_rows(setup_.view);
    // Only the top-most selected row counts, whatever order the rows were picked in.
    if (selected.empty() || selected.front() >= count) {
        setup_.prompts->information(setup_.page, kHintTitle, setup_.select_hint);
        return std::nullopt;
    }
    return selected.front();
}

std::vector<std::size_t> RowTableBase::rows_to_delete(std::size_t count) {
    std::vector<std::size_t> selected = selected_rows(setup_.view);
    std::erase_if(selected, [count](std::size_t i) { return i >= count; });
    if (selected.empty()) {
        setup_.prompts->information(setup_.page, kHintTitle, setup_.select_hint);
        return {};
    }
    // One row goes at once; several only after one question.
    if (selected.size() > 1 &&
        !setup_.prompts->ask_yes_no(setup_.page, QStringLiteral("삭제 확인"),
                                    QStringLiteral("선택한 %1개 행을 삭제할까요?").arg(selected.size()))) {
        return {};
    }
    return selected;
}

bool RowTableBase::read_clipboard(const std::function<bool(const std::string&)>& read, const PasteColumns& columns) {
    bool any = false;
    try {
        any = read(utf8(QGuiApplication::clipboard()->text()));
    } catch (const semir::InputError& error) {
        setup_.prompts->error(setup_.page, QStringLiteral("입력 오류"), QString::fromUtf8(error.what()));
        return false;
    }
    if (!any) setup_.prompts->information(setup_.page, kHintTitle, nothing_to_paste_message(columns));
    return any;
}

}  // namespace semir::ui
