#pragma once
// What the main screen asks of each method's page (item, index, service contract): its section of
// the case in and out, and its calculation. The main screen holds the pages as a list of these and
// knows nothing else of them.

#include "calc_engine/adjustment_method.h"
#include "case/adjustment_case.h"
#include "ui/session/undo_history.h"

#include <optional>
#include <utility>

namespace semir::ui {

class CasePage {
public:
    virtual ~CasePage() = default;

    [[nodiscard]] virtual Method method() const = 0;
    // Puts the page's inputs into their section of `adjustment`; a section as a fresh window shows
    // it stays out, so that semir-cli combined computes only the methods the user touched.
    virtual void put_case_section(AdjustmentCase& adjustment) const = 0;
    // Shows `adjustment`'s section (a fresh page's when the case leaves it out), recording no undo.
    virtual void show_case_section_of(const AdjustmentCase& adjustment) = 0;
    // Shows `after`'s section as the user's own edit, the page's part of the step `action` of the
    // case's "실행 취소", when a document changed it against `before`.
    virtual void show_changed_section(const AdjustmentCase& before, const AdjustmentCase& after, UndoAction action) = 0;
    // "계산하기": a success stores the result, a failure shows its message.
    virtual void calculate() = 0;
    // Back to "아직 계산하지 않았습니다." with no result shown.
    virtual void clear_result_display() = 0;
    // Another round of the case is on screen: shows the store's result of it, or none, and forgets
    // the page's undo of the round before.
    virtual void show_stored_result() = 0;

protected:
    // The common body of the overrides, for a page showing a `Section` with `case_section()`,
    // `show_case_section()` and `undo_history()`.
    template <class Section>
    static void put_touched(std::optional<Section>& slot, Section section) {
        if (section != Section{}) slot = std::move(section);
    }
    template <class Page, class Section>
    static void show_if_changed(Page& page, const std::optional<Section>& before, const std::optional<Section>& after,
                                UndoAction action) {
        if (after && after != before) page.undo_history().record([&] { page.show_case_section(*after); }, action);
    }
};

}  // namespace semir::ui
