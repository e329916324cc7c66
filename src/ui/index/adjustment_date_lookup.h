#pragma once
// "조정기준일 찾기" of the index tab: the search runs on a worker thread while a progress window that
// can be cancelled keeps the program responsive; its answer opens the result window
// (adjustment_date_window.h), from which the chosen month goes into the panel and the tab.

#include "calc_engine/adjustment_date_finder.h"
#include "ui/index/index_data_lookups.h"

#include <optional>
#include <string>

class QWidget;

namespace semir::ui {

class CommonInputPanel;
class Prompts;
class IndexAdjustmentTab;

struct AdjustmentDateRun {
    enum class Outcome { found, cancelled, lookup_failed, calculation_failed };
    Outcome outcome = Outcome::cancelled;
    std::optional<AdjustmentDateSearch> search;
    std::string failure;  // the Korean message of a failure
};

// Runs the search up to today's month on a worker thread and waits for it under a modal progress
// window ("취소" stops the request under way). Touches nothing of the screen.
[[nodiscard]] AdjustmentDateRun run_adjustment_date_search(QWidget* owner, const IndexAdjustmentInput& input,
                                                           const LookupTransports& transports);

// "이 날짜로 적용": the month's date into the panel's 조정기준일, and into each looked-up category of
// the tab its base index at the period start and its index at that date, the amount kept (as
// "지수 자동조회" fills them). The last result and the summary stay until the next calculation.
void apply_adjustment_date(CommonInputPanel& panel, IndexAdjustmentTab& tab, const AdjustmentDateSearch& search,
                           const AdjustmentDateCandidate& month);

// "조정기준일 찾기": the earliest adjustment base date, month by month from the published indices, from
// the panel's common data and the tab's categories. A refused input or a failed search shows its
// message; a failed look-up offers the calculation with the indices typed.
void find_adjustment_date(IndexAdjustmentTab& tab, Prompts& prompts, CommonInputPanel& panel);

}  // namespace semir::ui
