#pragma once
// "실행 취소" (Ctrl+Z) of a page: every change of its tables — a row added, edited, deleted or
// pasted, a category filled by its form or a look-up, and whatever a document import wrote — is one
// step that can be taken back, newest first.
//
// A step keeps the page's inputs before and after the change. Taking it back restores each field
// the change touched, unless the user has typed into that field since: an entry's own typing is
// never undone from under it. An import writes into two pages in one action; its steps share the
// action, and taking it back on either page takes it back on both, as long as it is still the
// newest step there.

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAbstractButton;
class QWidget;

namespace semir {
struct ItemSection;
struct IndexSection;
struct ServiceSection;
struct SingleItemSection;
}  // namespace semir

namespace semir::ui {

// One user action, possibly spread over several pages.
using UndoAction = std::uint64_t;
[[nodiscard]] UndoAction new_undo_action();

// Each field that still holds what the change put there goes back to what it held before; a field
// changed since keeps its current text.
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

// A button "실행 취소" named `object_name` on `page`, showing `tooltip`: it and Ctrl+Z on the page (or
// any of its widgets that does not use the key itself, as an entry undoes its own typing) call `undo`.
[[nodiscard]] QAbstractButton* undo_button(QWidget* page, const char* object_name, const QString& tooltip,
                                           const std::function<void()>& undo);

// The undo history of one page, whose inputs are a `Section` (ItemSection, IndexSection,
// ServiceSection).
template <class Section>
class SectionUndo {
public:
    // The most steps kept, and the most rows all kept snapshots may hold together (a bill of
    // quantities brings tens of thousands); beyond either the oldest steps are dropped, the newest
    // is always kept.
    static constexpr std::size_t MAX_STEPS = 50;
    static constexpr std::size_t MAX_ROWS = 400'000;

    // `read` gives the page's inputs as they are; `show` puts inputs on the page without recording
    // a step; `linked` is told when a step shared with other pages was taken back here.
    SectionUndo(std::function<Section()> read, std::function<void(const Section&)> show,
                std::function<void(UndoAction)> linked)
        : read_(std::move(read)), show_(std::move(show)), linked_(std::move(linked)) {}

    // The page's "실행 취소" button and Ctrl+Z (undo_button), the button enabled while there is a step
    // to take back.
    QAbstractButton* make_button(QWidget* page, const char* object_name, const QString& tooltip) {
        button_ = undo_button(page, object_name, tooltip, [this] { undo(); });
        update_button();
        return button_;
    }

    // Runs `change` as one step of `action`; a change that changed nothing leaves no step.
    void record(const std::function<void()>& change, UndoAction action = new_undo_action()) {
        Section before = read_();
        change();
        Section after = read_();
        if (after == before) return;
        auto kept_before = shared_snapshot(std::move(before));
        weight_ += undo_weight(after);
        steps_.push_back(Step{std::move(kept_before), std::make_shared<const Section>(std::move(after)), action});
        while (steps_.size() > 1 && (steps_.size() > MAX_STEPS || weight_ > MAX_ROWS)) drop_oldest();
        update_button();
    }

    [[nodiscard]] bool can_undo() const { return !steps_.empty(); }

    // "실행 취소": the newest step, and the other pages' part of the same action.
    void undo() {
        if (steps_.empty()) return;
        const UndoAction action = take_back();
        if (linked_) linked_(action);
    }
    // The newest step if it belongs to `action` (another page's part of it was taken back).
    void undo_if_last(UndoAction action) {
        if (!steps_.empty() && steps_.back().action == action) take_back();
    }
    // Another case is on screen: nothing of the one before is to be taken back.
    void clear() {
        steps_.clear();
        weight_ = 0;
        update_button();
    }

private:
    struct Step {
        std::shared_ptr<const Section> before;
        std::shared_ptr<const Section> after;
        UndoAction action;
    };

    // The state before a change is usually the state after the step before it: shared, not copied.
    std::shared_ptr<const Section> shared_snapshot(Section now) {
        if (!steps_.empty() && *steps_.back().after == now) return steps_.back().after;
        weight_ += undo_weight(now);
        return std::make_shared<const Section>(std::move(now));
    }

    UndoAction take_back() {
        Step step = std::move(steps_.back());
        steps_.pop_back();
        weight_ -= std::min(weight_, undo_weight(*step.after));
        if (steps_.empty() || steps_.back().after != step.before) {
            weight_ -= std::min(weight_, undo_weight(*step.before));
        }
        update_button();
        show_(undone(read_(), *step.before, *step.after));
        return step.action;
    }

    void drop_oldest() {
        const Step& oldest = steps_.front();
        weight_ -= std::min(weight_, undo_weight(*oldest.before));
        // Its "after" is the next step's "before" when they are shared: counted once, kept.
        if (steps_.size() < 2 || steps_[1].before != oldest.after) {
            weight_ -= std::min(weight_, undo_weight(*oldest.after));
        }
        steps_.pop_front();
    }

    void update_button();

    std::function<Section()> read_;
    std::function<void(const Section&)> show_;
    std::function<void(UndoAction)> linked_;
    std::deque<Step> steps_;
    std::size_t weight_ = 0;  // rows held by the distinct snapshots
    QAbstractButton* button_ = nullptr;
};

// Enables `button` (if any) while `enabled`; out of line so that this header needs no widget headers.
void enable_undo_button(QAbstractButton* button, bool enabled);

template <class Section>
void SectionUndo<Section>::update_button() {
    enable_undo_button(button_, can_undo());
}

}  // namespace semir::ui
