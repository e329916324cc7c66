/*
 * Carries out what a user does to a row table with keys, menu and headings, leaving the change of
 * the rows themselves to the subclass that holds them. A key press enters through the event
 * filter, a menu entry or heading click through connected lambdas, and both end in the same
 * methods. Pasting over cells and filling down turn the clipboard or the selection into a list of
 * cell changes for the subclass's write_cells, while sorting hands it a column and a direction.
 * The subclass then comes back through apply, apply_to_row or record_row_step, which record the
 * undo step and redraw. Selections are reduced to ascending row numbers on the way in, and
 * restored from such a list after a redraw.
 */
#include "ui/widgets/row_table.h"

#include "case/engine_input.h"
#include "case/typed_text.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/cell_entry_delegate.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <limits>
#include <map>
#include <set>

namespace semir::ui {
namespace {

const QString kHintTitle = QStringLiteral("안내");

// The rows in which `view` has a cell selected, top to bottom.
std::vector<std::size_t> selected_rows(const QAbstractItemView* view) {
    // The selection holds cells, so a row with three selected cells turns up three times and in no
    // promised order. Sorting first brings equal numbers together, which std::unique needs to drop
    // them. Indexes with a parent are skipped, because their row number counts within that parent
    // and not within the table.
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (index.row() >= 0 && !index.parent().isValid()) rows.push_back(static_cast<std::size_t>(index.row()));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Selects exactly `rows` (the first becomes the current row) and scrolls the last of them into view.
void select_rows(QAbstractItemView* view, const std::vector<std::size_t>& rows) {
    // `rows` must be ascending, since runs are found by comparing neighbours: 2, 3, 4, 7 becomes
    // the ranges 2 to 4 and 7 to 7.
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
        // A run that reaches past the model's last row is left out whole; if no run remains, the
        // view ends with nothing selected.
        if (last < model->rowCount()) wanted.select(model->index(first, 0), model->index(last, last_column));
        i = j + 1;
    }
    selection->clearSelection();
    if (wanted.isEmpty()) return;
    const QModelIndex current = wanted.first().topLeft();
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // sets in full, widened to whole rows although the view itself selects single cells.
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

// A cell as a spreadsheet's clipboard carries it: in double quotes (inner ones doubled) when it holds
// a tab, a line break or a quote.
QString clipboard_cell(const QString& text) {
    // Text without any of these characters goes out unchanged. Otherwise a tab or line break
    // inside the cell would be taken for the start of a new cell or row, so a"b, for instance,
    // leaves as "a""b".
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('"'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The two view classes name their heading differently and share no accessor for it; any other kind
// of view gives null, and connect_heading then leaves it without heading clicks.
QHeaderView* heading_of(QAbstractItemView* view) {
    if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
    return nullptr;
}

// The key `event` stands for, when it is one of the table's own.
bool is_key(const QKeyEvent* event, QKeySequence::StandardKey key) { return event->matches(key); }
bool is_fill_down(const QKeyEvent* event) {
    // The modifiers must be Ctrl alone, so Ctrl+Shift+D is not taken as fill down.
    return event->key() == Qt::Key_D && event->modifiers() == Qt::ControlModifier;
}

}  // namespace

// Values are compared only when both keys are figures, since `value` is left at its default in the
// other groups. Texts compare byte by byte, which for UTF-8 is code point order.
bool operator<(const SortKey& left, const SortKey& right) {
    if (left.group != right.group) return left.group < right.group;
    if (left.group == 0) return left.value < right.value;
    return left.text < right.text;
}

SortKey sort_key(const std::string& text, bool figure) {
    SortKey key;
    key.text = text;
    // Holds for an empty string as well as for one of blanks and tabs only.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        key.group = 2;
        return key;
    }
    // A text in a column of figures that does not read as an amount is no error here: it joins the
    // texts. Ascending, "10", "abc", "9" and "" therefore sort as 9, 10, abc and the empty cell,
    // where a plain text comparison would put 10 before 9.
    const std::optional<Decimal> value = figure ? read_typed_amount(text, "") : std::nullopt;
    key.group = value ? 0 : 1;
    if (value) key.value = *value;
    return key;
}

// The view becomes the QObject parent, so the table is deleted with its view at the latest.
// `setup.view` is read for the base class before `setup` is moved into the member. The pure
// virtual methods are called only from lambdas that run later, as the subclass is not yet built
// here.
RowTableBase::RowTableBase(RowTableSetup setup) : QObject(setup.view), setup_(std::move(setup)) {
    QAbstractItemView* view = setup_.view;
    on_key(view, QKeySequence::Delete, [this] { delete_selected(); });
    // Cells, not only rows, are selected and typed in, as in a spreadsheet.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setTabKeyNavigation(true);
    delegate_ = new CellEntryDelegate(view, *this);
    view->setItemDelegate(delegate_);
    view->installEventFilter(this);
    add_context_menu();
    connect_heading();
}

RowTableBase::~RowTableBase() = default;

void RowTableBase::add_context_menu() {
    QAbstractItemView* view = setup_.view;
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto add = [&](const QString& text, const char* name, const QKeySequence& key, std::function<void()> run) {
        // The keys are the table's own (eventFilter, and Delete); the menu only names them, after a tab.
        QString label = text;
        // The key is put into the label as text and not set as the action's shortcut, which would
        // make the action a second receiver of the same key.
        if (!key.isEmpty()) label += QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
        auto* action = new QAction(label, view);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, std::move(run));
        view->addAction(action);
    };
    add(QStringLiteral("복사"), "copy_cells_action", QKeySequence::Copy, [this] { copy_selection(); });
    add(QStringLiteral("붙여넣기"), "paste_cells_action", QKeySequence::Paste, [this] {
        // The same choice as for Ctrl+V in eventFilter: over the cells when some are selected,
        // otherwise whole rows at the end.
        if (setup_.view->selectionModel()->hasSelection()) {
            paste_at_current_cell();
        } else {
            paste();
        }
    });
    add(QStringLiteral("아래로 채우기"), "fill_down_action", QKeySequence(Qt::CTRL | Qt::Key_D),
        [this] { fill_down(); });
    add(QStringLiteral("위에 행 삽입"), "insert_row_above_action", {}, [this] { insert_above(); });
    add(QStringLiteral("행 수정 (입력 창)…"), "edit_row_form_action", {}, [this] { edit_selected(); });
    add(QStringLiteral("행 삭제"), "delete_rows_action", QKeySequence::Delete, [this] { delete_selected(); });
}

void RowTableBase::connect_heading() {
    QAbstractItemView* view = setup_.view;
    QHeaderView* heading = heading_of(view);
    if (heading == nullptr) return;
    heading->setSectionsClickable(true);
    heading->setToolTip(
        QStringLiteral("제목을 누르면 열이 선택되고, 두 번 누르면 그 열의 값 순서로 정렬됩니다 "
                       "(한 번 더 두 번 누르면 거꾸로, 순번 열은 내역서 순서로)"));
    // A table view selects a column by its heading itself; a tree view is told to.
    if (qobject_cast<QTreeView*>(view) != nullptr) {
        connect(heading, &QHeaderView::sectionClicked, this, [view](int column) {
            const QAbstractItemModel* model = view->model();
            // Without rows there is no first or last cell to span a selection between.
            if (model->rowCount() == 0) return;
            const QItemSelection whole(model->index(0, column), model->index(model->rowCount() - 1, column));
            view->selectionModel()->setCurrentIndex(model->index(0, column), QItemSelectionModel::NoUpdate);
            view->selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
        });
    }
    connect(heading, &QHeaderView::sectionDoubleClicked, this, [this](int column) { sort_by(column); });
}

void RowTableBase::paste_on_key_of(QWidget* where) {
    // Always appends whole rows, even when cells of the table are selected; pasting over cells
    // belongs to the view's own Ctrl+V.
    on_key(where, QKeySequence::Paste, [this] { paste(); });
}

bool RowTableBase::eventFilter(QObject* watched, QEvent* event) {
    // Everything but these two event types on the view itself goes on untouched.
    if (watched != setup_.view || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool paste_key = is_key(key, QKeySequence::Paste);
    const bool own_key = paste_key || is_key(key, QKeySequence::Copy) || is_fill_down(key);
    if (event->type() == QEvent::ShortcutOverride) {
        // The table's own keys win over the page's shortcuts while the table has the focus.
        if (own_key) event->accept();
        // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary KeyPress instead
        // of firing a shortcut. The work is done when that KeyPress arrives, so nothing may run
        // here or it would run twice.
        return false;
    }
    if (paste_key) {
        // Cells selected: over them, as a spreadsheet pastes; none: whole rows at the end.
        if (setup_.view->selectionModel()->hasSelection()) {
            paste_at_current_cell();
        } else {
            paste();
        }
        return true;
    }
    if (is_key(key, QKeySequence::Copy)) {
        copy_selection();
        return true;
    }
    if (is_fill_down(key)) {
        fill_down();
        return true;
    }
    // Enter on a cell that is not being typed in moves down, as Enter after typing does.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        const QModelIndex current = setup_.view->currentIndex();
        const QModelIndex below = current.sibling(current.row() + 1, current.column());
        if (below.isValid()) setup_.view->setCurrentIndex(below);
        // Enter is consumed on the last row too, where there is no cell below and the current cell
        // stays.
        return true;
    }
    return false;
}

std::size_t RowTableBase::current_row() const {
    const QModelIndex current = setup_.view->currentIndex();
    // With no current cell the result is the largest size_t, not a row number. Callers must clamp
    // it, as insert_above does with std::min, which turns it into "at the end".
    return current.isValid() ? static_cast<std::size_t>(current.row()) : std::numeric_limits<std::size_t>::max();
}

void RowTableBase::writing_cells(const std::function<void()>& write) {
    try {
        // Only InputError is turned into a message box; other exceptions pass through. That a
        // refused write leaves the rows alone rests on `write` throwing before it changes them.
        write();
    } catch (const semir::InputError& error) {
        setup_.prompts->error(setup_.page, QStringLiteral("입력 오류"), QString::fromUtf8(error.what()));
    }
}

void RowTableBase::paste_at_current_cell() {
    const QModelIndex current = setup_.view->currentIndex();
    if (!current.isValid()) {
        paste();
        return;
    }
    writing_cells([&] {
        const std::vector<PastedLine> lines = split_pasted_block(utf8(QGuiApplication::clipboard()->text()));
        std::vector<CellChange> changes;
        std::size_t row = static_cast<std::size_t>(current.row());
        // The block's first cell lands on the current cell: with row 4, column 2 current, a block
        // of two lines with three cells covers rows 4 and 5, columns 2 to 4. The changes are only
        // collected here, so a cell that falls outside the typed columns stops the paste before
        // anything is written.
        for (const PastedLine& line : lines) {
            for (std::size_t i = 0; i < line.cells.size(); ++i) {
                const int column = current.column() + static_cast<int>(i);
                if (!is_typed_column(column)) {
                    throw InputError(std::to_string(line.number) +
                                     "번째 줄: 붙여넣을 칸이 입력할 수 있는 열을 벗어납니다. 붙여넣기를 시작할 칸을 "
                                     "확인해주세요");
                }
                changes.push_back(CellChange{row, column, line.cells[i]});
            }
            ++row;
        }
        write_cells(changes);
    });
}

void RowTableBase::fill_down() {
    // The selected rows of each column, top to bottom.
    std::map<int, std::set<int>> columns;
    // Selected cells in columns that are not typed in are passed over. The set keeps each column's
    // rows ascending, so its first element is the top one.
    for (const QModelIndex& index : setup_.view->selectionModel()->selectedIndexes()) {
        if (is_typed_column(index.column())) columns[index.column()].insert(index.row());
    }
    std::vector<CellChange> changes;
    for (const auto& [column, rows] : columns) {
        // One cell takes the one above it; several take the top one.
        const int source = rows.size() == 1 ? *rows.begin() - 1 : *rows.begin();
        // With rows 3, 4 and 5 selected the source is 3 and rows 4 and 5 are written; with row 3
        // alone the source is 2. A single cell in row 0 gives source -1, for which cell_text has
        // no text, and the column is skipped.
        const std::optional<QString> text = cell_text(source, column);
        if (!text) continue;
        for (const int row : rows) {
            if (row != source) changes.push_back(CellChange{static_cast<std::size_t>(row), column, utf8(*text)});
        }
    }
    // All columns go in one call, so that they form one undo step.
    writing_cells([&] { write_cells(changes); });
}

void RowTableBase::copy_selection() const {
    const QModelIndexList selected = setup_.view->selectionModel()->selectedIndexes();
    // Returning here keeps what the clipboard already holds.
    if (selected.isEmpty()) return;
    int top = std::numeric_limits<int>::max();
    int bottom = -1;
    int left = std::numeric_limits<int>::max();
    int right = -1;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
        cells.emplace(index.row(), index.column());
    }
    const QAbstractItemModel* model = setup_.view->model();
    QStringList lines;
    // The text covers the smallest rectangle around the selection. Cells in it that are not
    // selected become empty ones, so that the others keep their columns: selecting A1 and C1 gives
    // A1, an empty cell, C1.
    for (int row = top; row <= bottom; ++row) {
        QStringList line;
        for (int column = left; column <= right; ++column) {
            if (!cells.contains({row, column})) {
                line << QString();
                continue;
            }
            // What was typed, exactly; a result as the table shows it.
            const std::optional<QString> typed = cell_text(row, column);
            line << clipboard_cell(typed ? *typed : model->index(row, column).data().toString());
        }
        lines << line.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void RowTableBase::sort_by(int column) {
    if (!is_typed_column(column)) return;
    // `sorted_column_` starts at -1, so the first sort of a column is ascending; sorting the same
    // column again flips the direction each time, and moving to another column starts ascending
    // again. The flag has to be worked out before `sorted_column_` is overwritten.
    sorted_ascending_ = !(sorted_column_ == column && sorted_ascending_);
    sorted_column_ = column;
    sort_rows(column, sorted_ascending_);
}

void RowTableBase::redraw(const std::vector<std::size_t>& select) {
    QAbstractItemView* view = setup_.view;
    // Read before the redraw, which may reset the scroll bar.
    const int scroll = view->verticalScrollBar()->value();
    setup_.redraw();
    // Lay the rows out now, so that the scroll bar knows its new range before it is put back.
    view->doItemsLayout();
    view->verticalScrollBar()->setValue(scroll);
    if (select.empty()) {
        view->selectionModel()->clearSelection();
        return;
    }
    // Comes after the scroll position is restored, because it may scroll further to show the last
    // selected row.
    select_rows(view, select);
}

void RowTableBase::apply(const std::function<std::vector<std::size_t>()>& change) {
    // The change has to run first, as its result names the rows that redraw selects. Both happen
    // inside `record`, within the same step.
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

void RowTableBase::record_row_step(std::size_t row, std::function<void()> back, std::function<void()> forward) {
    // The caller has already changed the row and must have checked keeps_row_steps, since
    // `redraw_row` and `history` are used here without a test.
    setup_.redraw_row(row);
    const auto replay = [this, row](const std::function<void()>& change) {
        // Undo and redo go through the same pair of actions, so the row on screen is refreshed
        // after either of them.
        change();
        setup_.redraw_row(row);
    };
    setup_.history->record(new_undo_action(),
                           CaseHistory::Part{[replay, back = std::move(back)] { replay(back); },
                                             [replay, forward = std::move(forward)] { replay(forward); }, 2});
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
    // Keeps the ascending order, which erase_positions relies on when the caller removes these
    // rows.
    std::erase_if(selected, [count](std::size_t i) { return i >= count; });
    if (selected.empty()) {
        setup_.prompts->information(setup_.page, kHintTitle, setup_.select_hint);
        return {};
    }
    // One row goes at once; several only after one question.
    if (selected.size() > 1 &&
        !setup_.prompts->ask_yes_no(setup_.page, QStringLiteral("삭제 확인"),
                                    QStringLiteral("선택한 %1개 행을 삭제할까요?").arg(selected.size()))) {
        // A refusal and an empty selection look the same to the caller, an empty list, and both
        // delete nothing.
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
        // Leaves before the hint below, so that a block that failed to read shows one message and
        // not two.
        return false;
    }
    if (!any) setup_.prompts->information(setup_.page, kHintTitle, nothing_to_paste_message(columns));
    return any;
}

}  // namespace semir::ui
