#pragma once
// What every row table of the pages does, written once: a row added or edited through the row's form
// (a double-click edits the row it lands on), the selected rows deleted (one question for several,
// also by the Delete key), a block copied from a spreadsheet appended at the end (Ctrl+V), each of
// them one step of the page's "실행 취소".
//
// Every change of a table's rows goes through one place, `apply`: it runs the change as one undo step
// and redraws the table keeping the user's place (the scroll position and a selection that follows
// the rows). Later kinds of change, such as a cell typed in place, go through it too.

#include "entry_text/pasted_rows.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace semir::ui {

class Prompts;

// Removes the elements at `positions` (ascending, each within `list`).
template <class T>
void erase_positions(std::vector<T>& list, const std::vector<std::size_t>& positions) {
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            ++next;
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

// How a page's table is drawn and where its changes are recorded.
struct RowTableSetup {
    // The page: parent of the boxes.
    QWidget* page = nullptr;
    // The table; row i shows element i of the list.
    QAbstractItemView* view = nullptr;
    Prompts* prompts = nullptr;
    // The "안내" asking for a selection, e.g. "먼저 표에서 행을 선택해주세요.".
    QString select_hint;
    // Runs a change of the rows as one step of the page's undo history.
    std::function<void(const std::function<void()>&)> record;
    // Redraws every row from the list and reports the page's inputs as changed.
    std::function<void()> redraw;
    // Shows that row i changed in place, for a table that can do so without redrawing every row; when
    // empty an edit redraws the table.
    std::function<void(std::size_t)> redraw_row = {};
};

// The part of a row table that does not depend on the type of its rows.
class RowTableBase : public QObject {
public:
    // The table's keys (Delete, and a double-click editing the row it lands on) belong to the view.
    explicit RowTableBase(RowTableSetup setup);

    // "수정": the form of the top-most selected row; with none selected an "안내" asks for one.
    virtual void edit_selected() = 0;
    // "삭제": every selected row, after one "예" to "선택한 {n}개 행을 삭제할까요?" when there are several.
    virtual void delete_selected() = 0;
    // "붙여넣기": the spreadsheet block on the clipboard, appended whole or not at all.
    virtual void paste() = 0;

    // Ctrl+V on `where` (or any widget in it that does not use the key itself, as an entry uses
    // Ctrl+V) pastes into this table.
    void paste_on_key_of(QWidget* where);

    // Redraws every row from the list without recording a step (the list was replaced from outside),
    // keeping the scroll position, and selects `select`.
    void redraw(const std::vector<std::size_t>& select = {});

protected:
    // The one place a change of the rows happens: `change` runs as one undo step and gives the rows to
    // select afterwards; the table is redrawn keeping the user's place.
    void apply(const std::function<std::vector<std::size_t>()>& change);
    // A change of row `row` alone, which stays selected.
    void apply_to_row(std::size_t row, const std::function<void()>& change);

    // The top-most selected row below `count`, or nothing after the "안내" asking for a selection.
    [[nodiscard]] std::optional<std::size_t> top_selected(std::size_t count);
    // The selected rows below `count`, ascending, once the user has agreed to delete them; nothing
    // when there are none (after the "안내") or the user said no.
    [[nodiscard]] std::vector<std::size_t> rows_to_delete(std::size_t count);
    // Runs `read` on the clipboard's text; true when it gave rows. A block that does not read shows
    // its InputError as "입력 오류", one without rows an "안내" naming `columns`.
    [[nodiscard]] bool read_clipboard(const std::function<bool(const std::string&)>& read, const PasteColumns& columns);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RowTableSetup setup_;
    QWidget* viewport_ = nullptr;
};

// A table showing `rows`, one element per row, kept in the page (which reads the list for its case).
template <class Row>
class RowTable final : public RowTableBase {
public:
    // Opens the row's form, for adding (no `initial`) or for editing `initial`: the row the user
    // confirmed, checked, or nothing when the form was cancelled or closed.
    using Form = std::function<std::optional<Row>(const std::optional<Row>& initial)>;
    // The rows of a spreadsheet block: all of them, or InputError naming the first line that does not read.
    using PasteReader = std::function<std::vector<Row>(const std::string& text)>;

    RowTable(std::vector<Row>& rows, RowTableSetup setup, Form form)
        : RowTableBase(std::move(setup)), rows_(rows), form_(std::move(form)) {}

    // Takes pasted blocks, read by `read`; `columns` are named when the clipboard holds no rows.
    void accept_pastes(PasteReader read, const PasteColumns& columns) {
        read_pasted_ = std::move(read);
        paste_columns_ = &columns;
    }

    // "추가": the form, then its row at the end, selected.
    void add() {
        std::optional<Row> row = form_(std::nullopt);
        if (!row) return;
        std::vector<Row> added;
        added.push_back(std::move(*row));
        append(std::move(added));
    }

    void edit_selected() override {
        const std::optional<std::size_t> index = top_selected(rows_.size());
        if (!index) return;
        std::optional<Row> row = form_(rows_[*index]);
        // The row may have gone while the form was open only if something else replaced the list.
        if (!row || *index >= rows_.size()) return;
        replace(*index, std::move(*row));
    }

    void delete_selected() override {
        const std::vector<std::size_t> doomed = rows_to_delete(rows_.size());
        if (!doomed.empty()) erase(doomed);
    }

    void paste() override {
        if (!read_pasted_) return;
        std::vector<Row> pasted;
        const bool read = read_clipboard(
            [&](const std::string& text) {
                pasted = read_pasted_(text);
                return !pasted.empty();
            },
            *paste_columns_);
        if (read) append(std::move(pasted));
    }

    // The changes of the rows, each one undo step.

    // `added` at the end, selected.
    void append(std::vector<Row> added) {
        apply([&] {
            const std::size_t first = rows_.size();
            rows_.reserve(first + added.size());
            for (Row& row : added) rows_.push_back(std::move(row));
            std::vector<std::size_t> select(rows_.size() - first);
            for (std::size_t i = 0; i < select.size(); ++i) select[i] = first + i;
            return select;
        });
    }

    // Row `index` (within the rows) becomes `row`.
    void replace(std::size_t index, Row row) {
        apply_to_row(index, [&] { rows_[index] = std::move(row); });
    }

    // The rows at `positions` (ascending, within the rows) go; the row that moves up into the place
    // of the first of them is selected.
    void erase(const std::vector<std::size_t>& positions) {
        apply([&] {
            erase_positions(rows_, positions);
            if (rows_.empty()) return std::vector<std::size_t>{};
            return std::vector<std::size_t>{std::min(positions.front(), rows_.size() - 1)};
        });
    }

private:
    std::vector<Row>& rows_;
    Form form_;
    PasteReader read_pasted_;
    const PasteColumns* paste_columns_ = nullptr;
};

}  // namespace semir::ui
