#pragma once
// When may the contract be adjusted? The earliest adjustment base date of the index method: the first
// date on which the period since the contract (or the previous adjustment) has run its 90 days and
// the index method's K has moved by the statutory 3 %.
//
// The finder walks the months from the period start to the last month the services have published.
// For each month it takes a candidate date (the first day of the month, or the 90th day after the
// period start when that falls inside the month), puts the published indices of the looked-up
// categories into the user's index input (A: the 공사직종 wage announced on or before the date;
// C, D, E, F: the producer price index of the date's month; each base index at the base point of
// calc_engine/base_point.h, the bid date of a competitive contract, as "지수 자동조회" takes them) and computes K with
// calc_index_adjustment, exactly as "계산하기" would. Everything else stays as the user entered it.
//
// Finding (find_adjustment_dates) is a pure function of the input and the published series; the
// fetch that asks each service once per category for the whole range is the sources'
// (sources/published_index_fetch.h).

#include "calc_engine/index_adjustment.h"
#include "calc_engine/published_series.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace semir {

// The categories whose indices the services publish: A from the institute's wage page, C, D, E, F from
// ECOS (letters as the ECOS client expects them).
inline constexpr std::array<CostCategory, 4> PRODUCER_PRICE_CATEGORIES{CostCategory::C, CostCategory::D,
                                                                       CostCategory::E, CostCategory::F};

// What the services answered for the range.
struct PublishedIndices {
    bool wages_fetched = false;  // whether A was looked up
    std::vector<LaborWageEntry> wages;
    // The months of each looked-up producer-price category, in the service's order.
    std::map<CostCategory, std::vector<PpiIndexPoint>> producer_prices;
    // Categories of the input that could not be looked up and stay as entered, and why (no ECOS key).
    std::vector<CostCategory> held_as_entered;
    std::vector<std::string> notes;
};

// One month of the search.
struct AdjustmentDateCandidate {
    int year = 0;
    unsigned month = 0;
    Date date;  // the candidate base date in that month
    // The comparison index of each looked-up category at `date`; a category without a published value
    // there is missing from the map and listed in `missing`.
    std::map<CostCategory, Decimal> compare_indices;
    std::vector<CostCategory> missing;
    std::optional<Decimal> adjustment_rate_k;  // absent when a value is missing
    bool rate_met = false;                     // |K| reaches the regime's fluctuation rate
    bool period_met = false;                   // the 90 days have run, or force majeure lifts the rule
    bool eligible = false;                     // both
};

struct AdjustmentDateSearch {
    LawMode law_mode = DEFAULT_LAW_MODE;  // the regime whose rule the search applies
    Date period_start;                    // the previous adjustment date, else the contract date
    Date base_point;                      // where the base indices are taken (adjustment_base_point)
    Date period_end_date;                 // the first day on which the period rule holds (period start + 90 days)
    Decimal fluctuation_rate;             // the regime's minimum |K| (0.03)
    std::vector<CostCategory> looked_up;  // the categories moved by published indices
    std::map<CostCategory, Decimal> base_indices;  // their base index at the base point, where published
    std::vector<AdjustmentDateCandidate> months;   // from the period start's month on
    std::optional<std::size_t> suggested;          // the earliest eligible month, an index into `months`
    std::vector<std::string> notes;                // what the user should know about the result
};

// Months counted from year 0, so that a range of months is a plain loop, and the first day of one.
[[nodiscard]] int month_number(Date date);
[[nodiscard]] Date first_day_of(int month_number);

// The previous adjustment date, else the contract date. Throws std::invalid_argument without either.
[[nodiscard]] Date adjustment_period_start(const IndexAdjustmentInput& input);

// The looked-up categories of the input, in the order A, C, D, E, F.
[[nodiscard]] std::vector<CostCategory> published_categories_of(const IndexAdjustmentInput& input);

// The search over the months from the period start's month (or the base point's, when earlier) to the
// last month published (the latest
// month of any looked-up producer-price series, or the month of `until` when none is looked up).
// Throws what calc_index_adjustment throws for inputs that do not compute.
[[nodiscard]] AdjustmentDateSearch find_adjustment_dates(const IndexAdjustmentInput& input,
                                                         const PublishedIndices& published, Date until);

// The user's input with the published indices of `candidate` put in (base at the base point,
// comparison at the candidate date) and the candidate date as the adjustment base date: what
// "이 날짜로 적용" hands to the tab, and what the finder computes K from.
[[nodiscard]] IndexAdjustmentInput input_at_candidate(const IndexAdjustmentInput& input,
                                                      const AdjustmentDateSearch& search,
                                                      const AdjustmentDateCandidate& candidate);

}  // namespace semir
