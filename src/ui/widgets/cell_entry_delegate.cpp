#include "ui/widgets/cell_entry_delegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace semir::ui {

CellEntryDelegate::CellEntryDelegate(QAbstractItemView* view, TypedCells& table)
    : QStyledItemDelegate(view), view_(view), table_(table), message_(new QLabel(view->viewport())) {
    message_->setObjectName("cell_message");
    message_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4f4; color: #a0001c; border: 1px solid #d04040; padding: 2px 6px; }"));
    message_->hide();
}

QWidget* CellEntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& index) const {
    if (!table_.cell_text(index.row(), index.column())) return nullptr;  // a result: nothing to type
    auto* entry = new QLineEdit(parent);
    entry->setObjectName("cell_entry");
    entry->setFrame(false);
    // A thin blue edge tells the cell being typed in from the selected ones around it.
    entry->setStyleSheet(QStringLiteral("QLineEdit#cell_entry { border: 1px solid #2a6fdb; padding: 0 2px; }"));
    // As the cell shows its text: figures from the right. Models give the flags, tree items a number.
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.metaType() == QMetaType::fromType<Qt::Alignment>()) {
        entry->setAlignment(alignment.value<Qt::Alignment>());
    } else if (alignment.isValid()) {
        entry->setAlignment(Qt::Alignment::fromInt(alignment.toInt()));
    }
    return entry;
}

void CellEntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* entry = qobject_cast<QLineEdit*>(editor);
    if (entry == nullptr) return;
    if (refused_index_.isValid() && refused_index_ == index) {
        // Back in a cell whose text was refused: the text as typed, and why.
        entry->setText(refused_text_);
        show_message(index, refused_message_);
        refused_index_ = QPersistentModelIndex();
        return;
    }
    // A redraw of the row while its cell is open must not overwrite what is being typed.
    if (entry->isModified()) return;
    entry->setText(table_.cell_text(index.row(), index.column()).value_or(QString()));
}

void CellEntryDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const {
    auto* entry = qobject_cast<QLineEdit*>(editor);
    if (entry == nullptr || storing_by_key_) return;  // a key stores the entry itself
    // The view closes the entry after this (a click elsewhere): a refused text comes back at once.
    if (store(entry, index)) return;
    refused_index_ = index;
    refused_text_ = entry->text();
    refused_message_ = message_->text();
    QTimer::singleShot(0, this, [this] { reopen_refused(); });
}

void CellEntryDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Closed with a refused text still showing its message (Esc, or the rows redrawn from elsewhere).
    if (!refused_index_.isValid()) message_->hide();
    released_editor_ = editor;
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool CellEntryDelegate::store(QLineEdit* entry, const QModelIndex& index) const {
    const std::optional<QString> stored = table_.cell_text(index.row(), index.column());
    if (!stored || entry->text() == *stored) {
        message_->hide();
        return true;
    }
    const QString refusal = table_.type_in_cell(index.row(), index.column(), entry->text());
    if (refusal.isEmpty()) {
        message_->hide();
        return true;
    }
    show_message(index, refusal);
    return false;
}

void CellEntryDelegate::show_message(const QModelIndex& index, const QString& text) const {
    message_->setText(text);
    message_->adjustSize();
    const QRect cell = view_->visualRect(index);
    // Beside the cell on its right; below it when the right edge of the table is too close.
    QPoint place = cell.topRight() + QPoint(4, 0);
    if (place.x() + message_->width() > view_->viewport()->width()) place = cell.bottomLeft() + QPoint(0, 2);
    message_->move(place);
    message_->raise();
    message_->show();
}

void CellEntryDelegate::reopen_refused() const {
    if (!refused_index_.isValid()) return;
    const QModelIndex index = refused_index_;
    view_->setCurrentIndex(index);
    view_->edit(index);
    view_->scrollTo(index);
}

void CellEntryDelegate::leave_by_key(QLineEdit* entry, int row_step, int column_step) {
    const QModelIndex index = view_->currentIndex();
    const int row = index.row();
    const int column = index.column();
    storing_by_key_ = true;
    released_editor_ = nullptr;
    const bool stored = store(entry, index);
    storing_by_key_ = false;
    if (!stored) return;  // the entry stays open, the text as typed, the message beside it
    // Storing may have redrawn every row of a small table, which already closed this entry.
    if (released_editor_ != entry) emit closeEditor(entry, QAbstractItemDelegate::NoHint);
    const QAbstractItemModel* model = view_->model();
    const int next_row = std::clamp(row + row_step, 0, std::max(0, model->rowCount() - 1));
    const int next_column = std::clamp(column + column_step, 0, std::max(0, model->columnCount() - 1));
    const QModelIndex next = model->index(next_row, next_column);
    if (next.isValid()) view_->setCurrentIndex(next);
    view_->setFocus();
}

bool CellEntryDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: leave_by_key(entry, 1, 0); return true;
            case Qt::Key_Tab: leave_by_key(entry, 0, 1); return true;
            case Qt::Key_Backtab: leave_by_key(entry, 0, -1); return true;
            case Qt::Key_Escape:
                refused_index_ = QPersistentModelIndex();
                message_->hide();
                break;
            default: break;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace semir::ui
