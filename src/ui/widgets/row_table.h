#pragma once
// What every row table of the pages does, written once, with the habits of the spreadsheet it replaces:
// a row added or edited through the row's form, or typed in its cells (cell_entry_delegate.h); the
// selected rows deleted (one question for several, also by the Delete key); a block copied from a
// spreadsheet written over the cells from the current one (Ctrl+V; with nothing selected, or by the
// "붙여넣기" button, appended at the end as whole rows); the selection copied out as tab-separated text
// (Ctrl+C); fill down (Ctrl+D); an empty row inserted above; a column selected by its heading and the
// rows sorted by it (a double-click on the heading; 순번 gives the bill's order back). Each change is
// one step of the case's "실행 취소".
//
// Every change of a table's rows goes through one place, `apply`: it runs the change as one undo step
// and redraws the table keeping the user's place (the scroll position and a selection that follows
// the rows). Later kinds of change, such as a cell typed in place, go through it too.

#include "case/engine_input.h"
#include "entry_text/pasted_rows.h"
#include "platform/text/decimal.h"
#include "ui/session/case_history.h"
#include "ui/widgets/cell_entry_delegate.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QWidget;

namespace semir::ui {

class Prompts;

// A text to be written into a cell: row (may be past the last row: a new row), view column, text.
struct CellChange {
    std::size_t row = 0;
    int column = 0;
    std::string text;
};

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

// Where a cell's text stands when rows are sorted by its column: figures by value before texts in
// 가나다 (code point) order, empty cells last.
struct SortKey {
    int group = 0;  // 0 a figure, 1 a text, 2 empty
    Decimal value;
    std::string text;

    friend bool operator<(const SortKey& left, const SortKey& right);
};
// The key of `text` in a column of figures (`figure`) or of texts.
[[nodiscard]] SortKey sort_key(const std::string& text, bool figure);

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
    // With `redraw_row`: the case's history, into which a change of one row goes as that row before and
    // after (a cell typed into a bill of 50,000 rows copies no table); without, every change goes
    // through `record`.
    CaseHistory* history = nullptr;
};

// The part of a row table that does not depend on the type of its rows.
class RowTableBase : public QObject, public TypedCells {
public:
    // The table's keys and its context menu belong to the view.
    explicit RowTableBase(RowTableSetup setup);
    ~RowTableBase() override;

    // Typing in cells: cell_text and type_in_cell (TypedCells) for the columns given by the table.
    // Whether the cells of `column` are typed in.
    [[nodiscard]] virtual bool is_typed_column(int column) const = 0;

    // Ctrl+V on the table with cells selected: the clipboard's block written over the cells from the
    // current one, rows added below the last as needed, all or nothing.
    void paste_at_current_cell();
    // Ctrl+D: in each selected column the top selected cell copied into the selected cells below it (a
    // single cell takes the one above it).
    void fill_down();
    // Ctrl+C: the selected cells as tab-separated lines, as a spreadsheet takes them.
    void copy_selection() const;
    // "위에 행 삽입": an empty row above the current row (at the end of an empty table).
    virtual void insert_above() = 0;
    // The rows in the order of `column`'s values (figures by value, texts in 가나다 order; equal ones
    // keep their order), as one step; ascending first, descending when sorted by it again.
    void sort_by(int column);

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
    // Whether a change of one row can be kept as a step of its own (record_row_step).
    [[nodiscard]] bool keeps_row_steps() const { return setup_.history != nullptr && setup_.redraw_row; }
    // Shows row `row` changed by the caller and records the step that `back` takes back and `forward`
    // brings again.
    void record_row_step(std::size_t row, std::function<void()> back, std::function<void()> forward);

    // The top-most selected row below `count`, or nothing after the "안내" asking for a selection.
    [[nodiscard]] std::optional<std::size_t> top_selected(std::size_t count);
    // The selected rows below `count`, ascending, once the user has agreed to delete them; nothing
    // when there are none (after the "안내") or the user said no.
    [[nodiscard]] std::vector<std::size_t> rows_to_delete(std::size_t count);
    // Runs `read` on the clipboard's text; true when it gave rows. A block that does not read shows
    // its InputError as "입력 오류", one without rows an "안내" naming `columns`.
    [[nodiscard]] bool read_clipboard(const std::function<bool(const std::string&)>& read, const PasteColumns& columns);

    // Writes `changes` (each row's cells read as its form reads them) as one step, or throws InputError
    // "{n}행: {message}" for the first refused cell and changes nothing.
    virtual void write_cells(const std::vector<CellChange>& changes) = 0;
    // Puts the rows in the order `column` gives, as one step.
    virtual void sort_rows(int column, bool ascending) = 0;
    // The current cell's row, or the row count when there is none.
    [[nodiscard]] std::size_t current_row() const;
    // Runs `write` and shows its InputError as "입력 오류".
    void writing_cells(const std::function<void()>& write);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add_context_menu();
    void connect_heading();

    RowTableSetup setup_;
    CellEntryDelegate* delegate_ = nullptr;
    int sorted_column_ = -1;
    bool sorted_ascending_ = false;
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

    // The row as its form stores it (checked, numbers as plain decimal text), or InputError with the
    // form's message: the one check of a row, shared by the form and the cells.
    using Check = std::function<Row(const Row&)>;
    // A column typed in, showing `field`; `figure`: sorted by value.
    struct CellColumn {
        int column = 0;
        std::string Row::*field = nullptr;
        bool figure = false;
    };

    RowTable(std::vector<Row>& rows, RowTableSetup setup, Form form)
        : RowTableBase(std::move(setup)), rows_(rows), form_(std::move(form)) {}

    // Lets the user type in `columns`. A cell is read by `check` on `sample` (a row the form takes)
    // holding the typed text, so that the message is about that cell alone, and stored as `check`
    // gives it back.
    void type_in_cells(std::vector<CellColumn> columns, Check check, Row sample) {
        cell_columns_ = std::move(columns);
        check_ = std::move(check);
        sample_ = std::move(sample);
    }

    [[nodiscard]] std::optional<QString> cell_text(int row, int column) const override {
        const CellColumn* cell = cell_column(column);
        if (cell == nullptr || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
        return QString::fromStdString(rows_[static_cast<std::size_t>(row)].*(cell->field));
    }

    [[nodiscard]] bool is_typed_column(int column) const override { return cell_column(column) != nullptr; }

    [[nodiscard]] QString type_in_cell(int row, int column, const QString& text) override {
        const CellColumn* cell = cell_column(column);
        if (cell == nullptr || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
        Row changed = rows_[static_cast<std::size_t>(row)];
        try {
            changed.*(cell->field) = checked_cell(*cell, text.toStdString());
        } catch (const InputError& error) {
            return QString::fromUtf8(error.what());
        }
        if (!(changed == rows_[static_cast<std::size_t>(row)]))
            replace(static_cast<std::size_t>(row), std::move(changed));
        return {};
    }

    void insert_above() override {
        const std::size_t at = std::min(current_row(), rows_.size());
        apply([&] {
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{});
            return std::vector<std::size_t>{at};
        });
    }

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
        if (!keeps_row_steps()) {
            apply_to_row(index, [&] { rows_[index] = std::move(row); });
            return;
        }
        auto rows = std::make_shared<const std::pair<Row, Row>>(rows_[index], std::move(row));
        rows_[index] = rows->second;
        // Each way only while the row still holds what the other way left there.
        record_row_step(
            index,
            [this, index, rows] {
                if (index < rows_.size() && rows_[index] == rows->second) rows_[index] = rows->first;
            },
            [this, index, rows] {
                if (index < rows_.size() && rows_[index] == rows->first) rows_[index] = rows->second;
            });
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

protected:
    void write_cells(const std::vector<CellChange>& changes) override {
        if (changes.empty()) return;
        std::vector<Row> written = rows_;
        std::size_t first = changes.front().row;
        std::size_t last = first;
        for (const CellChange& change : changes) {
            const CellColumn* cell = cell_column(change.column);
            if (cell == nullptr) continue;
            if (change.row >= written.size()) written.resize(change.row + 1);
            try {
                written[change.row].*(cell->field) = checked_cell(*cell, change.text);
            } catch (const InputError& error) {
                throw InputError(std::to_string(change.row + 1) + "행: " + error.what());
            }
            first = std::min(first, change.row);
            last = std::max(last, change.row);
        }
        if (written == rows_) return;
        apply([&] {
            rows_ = std::move(written);
            std::vector<std::size_t> select(last - first + 1);
            for (std::size_t i = 0; i < select.size(); ++i) select[i] = first + i;
            return select;
        });
    }

    void sort_rows(int column, bool ascending) override {
        const CellColumn* cell = cell_column(column);
        if (cell == nullptr || rows_.size() < 2) return;
        std::vector<SortKey> keys;
        keys.reserve(rows_.size());
        for (const Row& row : rows_) keys.push_back(sort_key(row.*(cell->field), cell->figure));
        std::vector<std::size_t> order(rows_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
            return ascending ? keys[left] < keys[right] : keys[right] < keys[left];
        });
        apply([&] {
            std::vector<Row> sorted;
            sorted.reserve(rows_.size());
            for (const std::size_t i : order) sorted.push_back(std::move(rows_[i]));
            rows_ = std::move(sorted);
            return std::vector<std::size_t>{};
        });
    }

private:
    [[nodiscard]] const CellColumn* cell_column(int column) const {
        for (const CellColumn& cell : cell_columns_) {
            if (cell.column == column) return &cell;
        }
        return nullptr;
    }
    // The typed text as the form stores it, or InputError with the form's message about it.
    [[nodiscard]] std::string checked_cell(const CellColumn& cell, const std::string& typed) const {
        Row probe = sample_;
        probe.*(cell.field) = typed;
        return check_(probe).*(cell.field);
    }

    std::vector<Row>& rows_;
    Form form_;
    std::vector<CellColumn> cell_columns_;
    Check check_;
    Row sample_;
    PasteReader read_pasted_;
    const PasteColumns* paste_columns_ = nullptr;
};

}  // namespace semir::ui
