#pragma once
// What the row tables of the item and service pages do alike beyond the specified buttons: act on
// several selected rows at once, take rows pasted from a spreadsheet, and keep the user's place (the
// selection and the scroll position) while the rows change under it.

#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

class QAbstractItemView;
class QKeySequence;
class QWidget;

namespace semir {
struct PasteColumns;
}

namespace semir::ui {

class Prompts;

// The rows selected in `view`, top to bottom.
[[nodiscard]] std::vector<std::size_t> selected_rows(const QAbstractItemView* view);

// Selects exactly `rows` (the first becomes the current row) and scrolls the last of them into view.
void select_rows(QAbstractItemView* view, const std::vector<std::size_t>& rows);

// One row goes at once; several go only after one "예" to "선택한 {n}개 행을 삭제할까요?".
[[nodiscard]] bool confirm_deletion(QWidget* page, Prompts& prompts, std::size_t count);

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

// Redraws `view` through `redraw` (which may replace every row) and puts the vertical scroll
// position back where it was, then selects `select`.
void redraw_keeping_place(QAbstractItemView* view, const std::function<void()>& redraw,
                          const std::vector<std::size_t>& select);

// The text on the clipboard, as a spreadsheet leaves it there.
[[nodiscard]] QString clipboard_text();

// "붙여넣을 행이 없습니다. ..." naming the columns a pasted block must have, in order.
[[nodiscard]] QString nothing_to_paste_message(const PasteColumns& columns);

// `key` on `page` (or any widget in it that does not use the key itself, as an entry uses Ctrl+V)
// calls `action`.
void on_key(QWidget* page, const QKeySequence& key, const std::function<void()>& action);

}  // namespace semir::ui
