#pragma once
// A page's part of the case's "실행 취소" / "다시 실행" (case_history.h): every change of its tables —
// a row added, edited, typed in, deleted, pasted, filled or sorted, a category filled by its form or
// a look-up, and whatever a document import wrote — is one step that can be taken back and brought
// again.
//
// A step keeps the page's inputs before and after the change. Taking it back restores each field
// the change touched, unless the user has typed into that field since: an entry's own typing is
// never undone from under it. Bringing it again does the same the other way round.

#include "ui/session/case_history.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

class QAbstractButton;
class QWidget;

namespace semir {
struct CaseContext;
struct ItemSection;
struct IndexSection;
struct ServiceSection;
struct SingleItemSection;
}  // namespace semir

namespace semir::ui {

// Each field that still holds what the change put there goes back to what it held before; a field
// changed since keeps its current text. (Bringing a step again is `undone(now, after, before)`.)
[[nodiscard]] CaseContext undone(const CaseContext& now, const CaseContext& before, const CaseContext& after);
[[nodiscard]] ItemSection undone(const ItemSection& now, const ItemSection& before, const ItemSection& after);
[[nodiscard]] IndexSection undone(const IndexSection& now, const IndexSection& before, const IndexSection& after);
[[nodiscard]] ServiceSection undone(const ServiceSection& now, const ServiceSection& before,
                                    const ServiceSection& after);
[[nodiscard]] SingleItemSection undone(const SingleItemSection& now, const SingleItemSection& before,
                                       const SingleItemSection& after);

// Rows a section holds, the measure of what its snapshots cost in memory.
[[nodiscard]] std::size_t undo_weight(const ItemSection& section);
[[nodiscard]] std::size_t undo_weight(const IndexSection& section);
[[nodiscard]] std::size_t undo_weight(const ServiceSection& section);
[[nodiscard]] std::size_t undo_weight(const SingleItemSection& section);

// The steps of one page, whose inputs are a `Section` (ItemSection, IndexSection, ServiceSection), in
// the case's history.
template <class Section>
class SectionUndo {
public:
    // `read` gives the page's inputs as they are; `show` puts inputs on the page without recording
    // a step.
    SectionUndo(CaseHistory& history, std::function<Section()> read, std::function<void(const Section&)> show)
        : history_(history), read_(std::move(read)), show_(std::move(show)) {}

    // The page's "실행 취소" and "다시 실행" buttons, enabled while there is a step of the case.
    QAbstractButton* make_button(QWidget* page, const char* object_name, const QString& tooltip) {
        return history_.undo_button(page, object_name, tooltip);
    }
    QAbstractButton* make_redo_button(QWidget* page, const char* object_name, const QString& tooltip) {
        return history_.redo_button(page, object_name, tooltip);
    }

    // Runs `change` as one step of `action`; a change that changed nothing leaves no step.
    void record(const std::function<void()>& change, UndoAction action = new_undo_action()) {
        if (history_.replaying()) {
            change();
            return;
        }
        Section before = read_();
        change();
        Section after = read_();
        if (after == before) return;
        // The state before a change is usually the state after this page's step before it: shared.
        std::shared_ptr<const Section> kept_before;
        std::size_t weight = undo_weight(after);
        if (const std::shared_ptr<const Section> last = last_after_.lock(); last && *last == before) {
            kept_before = last;
        } else {
            weight += undo_weight(before);
            kept_before = std::make_shared<const Section>(std::move(before));
        }
        auto kept_after = std::make_shared<const Section>(std::move(after));
        last_after_ = kept_after;
        history_.record(
            action,
            CaseHistory::Part{[this, kept_before, kept_after] { show_(undone(read_(), *kept_before, *kept_after)); },
                              [this, kept_before, kept_after] { show_(undone(read_(), *kept_after, *kept_before)); },
                              weight});
    }

    [[nodiscard]] bool can_undo() const { return history_.can_undo(); }
    void undo() { history_.undo(); }
    // Another case is on screen: nothing of the one before is to be taken back.
    void clear() { history_.clear(); }

private:
    CaseHistory& history_;
    std::function<Section()> read_;
    std::function<void(const Section&)> show_;
    std::weak_ptr<const Section> last_after_;
};

}  // namespace semir::ui
