#pragma once
// Typing in the cells of a row table, as in a spreadsheet: F2, a double-click or any typed character
// opens an entry in the cell; Enter stores it and moves down, Tab right (Shift+Tab left), Esc leaves
// the cell as it was. A text the row's form would refuse is not stored: the entry stays open with the
// text as typed and the form's message beside the cell (no box to click away), until it is mended or
// Esc gives up. Leaving such a cell with the mouse brings the user back to it.

#include <QPersistentModelIndex>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractItemView;
class QLabel;
class QLineEdit;

namespace semir::ui {

// The cells a table lets the user type in, and where the typed text goes.
class TypedCells {
public:
    virtual ~TypedCells() = default;
    // The text a cell's entry starts with (the stored text, not the grouped figure the table shows), or
    // nothing for a cell that is not typed in.
    [[nodiscard]] virtual std::optional<QString> cell_text(int row, int column) const = 0;
    // Stores `text` typed into a cell, read as the row's form reads it, as one undo step: the form's
    // message when it is refused (nothing changes then), else an empty text.
    [[nodiscard]] virtual QString type_in_cell(int row, int column, const QString& text) = 0;
};

class CellEntryDelegate final : public QStyledItemDelegate {
public:
    CellEntryDelegate(QAbstractItemView* view, TypedCells& table);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Stores the typed text through the table; a refused one is kept for correction (see above).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The message beside the cell while a refused text waits for correction (hidden otherwise).
    [[nodiscard]] QLabel* message() const { return message_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores the entry's text; false (the message shown) when it was refused.
    bool store(QLineEdit* entry, const QModelIndex& index) const;
    void show_message(const QModelIndex& index, const QString& text) const;
    // Opens the cell again with the refused text after the view closed its entry.
    void reopen_refused() const;
    // Enter, Tab or Shift+Tab in an entry: store, then move as a spreadsheet does.
    void leave_by_key(QLineEdit* entry, int row_step, int column_step);

    QAbstractItemView* view_;
    TypedCells& table_;
    QLabel* message_;
    // A refused text whose entry the view closed (the user clicked elsewhere), to be shown again.
    mutable QPersistentModelIndex refused_index_;
    mutable QString refused_text_;
    mutable QString refused_message_;
    // Set while a key stores the entry: the entry stays open by itself when the text is refused.
    bool storing_by_key_ = false;
    // The entry the view let go of last.
    mutable QWidget* released_editor_ = nullptr;
};

}  // namespace semir::ui
