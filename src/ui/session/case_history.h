#pragma once
// The one "실행 취소" / "다시 실행" history of the case on screen (Ctrl+Z / Ctrl+Y, and the buttons of
// every page): each change of a table, of a page's figures or of the common panel is one step, and a
// document import that writes into several pages is one step over all of them. Opening another case
// or starting a new one empties it.
//
// A step is kept as the functions that take it back and bring it again; the pages build them from
// snapshots of their inputs (undo_history.h). Snapshots of a bill of tens of thousands of rows are
// large, so the history keeps at most MAX_STEPS steps and about MAX_ROWS rows of snapshots, dropping
// the oldest; the newest step is always kept.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace semir::ui {

// One user action, possibly spread over several pages.
using UndoAction = std::uint64_t;
[[nodiscard]] UndoAction new_undo_action();

class CaseHistory {
public:
    static constexpr std::size_t MAX_STEPS = 100;
    static constexpr std::size_t MAX_ROWS = 400'000;

    // One page's part of a step.
    struct Part {
        std::function<void()> undo;
        std::function<void()> redo;
        std::size_t weight = 1;  // rows its snapshots hold
    };

    // Records `part` of the change `action`: joined to the newest step when that is the same action,
    // else a new step. Anything taken back and not yet brought again is forgotten. Ignored while a
    // step is being taken back or brought again (the pages redrawing themselves record nothing).
    void record(UndoAction action, Part part);

    [[nodiscard]] bool can_undo() const { return !done_.empty(); }
    [[nodiscard]] bool can_redo() const { return !undone_.empty(); }
    // Takes the newest step back (its parts newest first), or brings the last one taken back again.
    void undo();
    void redo();
    // Another case is on screen: nothing of the one before is taken back or brought again.
    void clear();
    // True while a step is being taken back or brought again.
    [[nodiscard]] bool replaying() const { return replaying_; }

    // A button "실행 취소" / "다시 실행" named `object_name` on `page`, enabled while there is a step.
    [[nodiscard]] QAbstractButton* undo_button(QWidget* page, const char* object_name, const QString& tooltip);
    [[nodiscard]] QAbstractButton* redo_button(QWidget* page, const char* object_name, const QString& tooltip);
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z anywhere on `screen` (an entry being typed in keeps Ctrl+Z and
    // Ctrl+Y for its own typing).
    void add_keys(QWidget* screen);

private:
    struct Step {
        UndoAction action = 0;
        std::vector<Part> parts;
        std::size_t weight = 0;
    };

    void replay(std::deque<Step>& from, std::deque<Step>& to, bool back);
    void drop_beyond_limits();
    void update_buttons() const;

    std::deque<Step> done_;
    std::deque<Step> undone_;
    std::size_t weight_ = 0;  // rows held by every kept step, both ways
    bool replaying_ = false;
    std::vector<QAbstractButton*> undo_buttons_;
    std::vector<QAbstractButton*> redo_buttons_;
};

}  // namespace semir::ui
