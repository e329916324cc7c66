/*
 * Searches month by month for the earliest date on which a contract's index adjustment meets both
 * the period and the rate rule. The search first fixes the period start, the law rule and the base
 * point, then settles which entered categories have published series and looks up their base
 * indices once. Each month then gets a candidate date, its comparison indices and, when none is
 * missing, a K computed on a copy of the input. Months are handled as plain integers, so series
 * lookups and the loop share one key. Nothing is fetched here, and the caller's input is left
 * unchanged.
 */
#include "calc_engine/adjustment_date_finder.h"

#include "calc_engine/base_point.h"
#include "calc_engine/law_rules.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace semir {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

bool contains(const std::vector<CostCategory>& categories, CostCategory category) {
    return std::find(categories.begin(), categories.end(), category) != categories.end();
}

// "202403" -> its month number; anything else (a quarterly or damaged TIME) gives none.
std::optional<int> month_number_of(const std::string& year_month) {
    // The length and digit checks come first because std::stoi would accept a sign or leading
    // spaces and throws on text without a number.
    if (year_month.size() != 6 ||
        !std::all_of(year_month.begin(), year_month.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int year = std::stoi(year_month.substr(0, 4));
    const int month = std::stoi(year_month.substr(4, 2));
    // Without this check "202413" would become 2024 * 12 + 12 = 24300, which is January 2025.
    if (month < 1 || month > 12) return std::nullopt;
    // "202403" gives 2024 * 12 + 3 - 1 = 24290, the same number month_number gives for any day of
    // March 2024; the two must stay in step, since map keys from here are looked up with numbers
    // from there.
    return year * 12 + month - 1;
}

// Each month's index; of several points for one month the last in the service's order counts, as in
// fetch_ppi_index_for_month.
std::map<int, Decimal> by_month(const std::vector<PpiIndexPoint>& points) {
    std::map<int, Decimal> months;
    for (const PpiIndexPoint& point : points) {
        if (const std::optional<int> number = month_number_of(point.year_month)) months[*number] = point.value;
    }
    return months;
}

}  // namespace

// The month is counted from 0, so that December and the following January are consecutive and the
// remainder by 12 gives the month back.
int month_number(Date date) {
    return static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month())) - 1;
}

// Inverse of month_number for the first of the month: 24290 / 12 = 2024 and 24290 % 12 + 1 = 3, so
// 2024-03-01. The number must not be negative, because the remainder would then be negative too.
Date first_day_of(int number) {
    return Date{std::chrono::year{number / 12}, std::chrono::month{static_cast<unsigned>(number % 12 + 1)},
                std::chrono::day{1}};
}

Date adjustment_period_start(const IndexAdjustmentInput& input) {
    if (input.last_adjustment_date) return *input.last_adjustment_date;
    if (input.contract_date) return *input.contract_date;
    throw std::invalid_argument("계약체결일이 없어 조정기준일을 찾을 수 없습니다.");
}

// Walks the fixed category order instead of the entries, so a category entered several times is
// still listed once.
std::vector<CostCategory> published_categories_of(const IndexAdjustmentInput& input) {
    std::vector<CostCategory> categories;
    const auto entered = [&](CostCategory category) {
        return std::any_of(input.entries.begin(), input.entries.end(),
                           [&](const CostCategoryEntry& entry) { return entry.category == category; });
    };
    if (entered(CostCategory::A)) categories.push_back(CostCategory::A);
    for (const CostCategory category : PRODUCER_PRICE_CATEGORIES) {
        if (entered(category)) categories.push_back(category);
    }
    return categories;
}

IndexAdjustmentInput input_at_candidate(const IndexAdjustmentInput& input, const AdjustmentDateSearch& search,
                                        const AdjustmentDateCandidate& candidate) {
    IndexAdjustmentInput at_date = input;
    at_date.adjustment_base_date = candidate.date;
    for (CostCategoryEntry& entry : at_date.entries) {
        const auto base = search.base_indices.find(entry.category);
        const auto compare = candidate.compare_indices.find(entry.category);
        // The indices are replaced only as a pair; a category lacking either keeps both entered
        // values, so a published index is never set against an entered one.
        if (base == search.base_indices.end() || compare == candidate.compare_indices.end()) continue;
        entry.base_index = base->second;
        entry.compare_index = compare->second;
    }
    return at_date;
}

AdjustmentDateSearch find_adjustment_dates(const IndexAdjustmentInput& input, const PublishedIndices& published,
                                           Date until) {
    AdjustmentDateSearch search;
    search.period_start = adjustment_period_start(input);
    const LawRule& rule = get_law_rule(input.law_mode);
    search.law_mode = rule.law_mode;
    // Calendar dates have no day arithmetic, so the sum goes through sys_days: 2024-03-15 plus 90
    // days is 2024-06-13.
    search.period_end_date = Date{sys_days{search.period_start} + days{rule.period_requirement_days}};
    search.fluctuation_rate = rule.fluctuation_requirement_rate;
    search.notes = published.notes;
    const BasePoint base_point = adjustment_base_point(input);
    search.base_point = base_point.date;
    if (std::optional<std::string> warning = base_point_warning(base_point, input.law_mode)) {
        search.notes.push_back(std::move(*warning));
    }

    std::map<CostCategory, std::map<int, Decimal>> producer_months;
    for (const CostCategory category : published_categories_of(input)) {
        // A category skipped in this loop stays out of looked_up, so it cannot make a month
        // incomplete, and K uses its entered indices.
        if (contains(published.held_as_entered, category)) continue;
        if (category == CostCategory::A) {
            if (!published.wages_fetched) continue;
        } else {
            const auto series = published.producer_prices.find(category);
            if (series == published.producer_prices.end()) continue;
            producer_months[category] = by_month(series->second);
        }
        search.looked_up.push_back(category);
    }

    // The base index of each category at the base point (the bid date of a competitive contract).
    const int start_month = month_number(search.period_start);
    const int base_month = month_number(search.base_point);
    for (const CostCategory category : search.looked_up) {
        std::optional<Decimal> base;
        if (category == CostCategory::A) {
            base = get_labor_wage(search.base_point, DEFAULT_WAGE_GROUP, published.wages);
        } else if (const auto found = producer_months[category].find(base_month);
                   found != producer_months[category].end()) {
            base = found->second;
        }
        // A category without a base index stays in looked_up and is therefore missing in every
        // month: K is never computed and no month is suggested.
        if (base) {
            search.base_indices[category] = *base;
        } else {
            search.notes.push_back(std::string(cost_category_value(category)) + ": 기준시점(" +
                                   format_date(search.period_start) +
                                   ")의 지수가 발표되지 않아 어느 달도 계산할 수 없습니다.");
        }
    }

    // The last month published: the latest month of any producer-price series; with wages alone, the
    // month of `until` (a wage holds until the next announcement).
    int last_month = producer_months.empty() ? month_number(until) : start_month;
    for (const auto& [category, months] : producer_months) {
        // The map is ordered by month number, so its last key is the latest month published.
        if (!months.empty()) last_month = std::max(last_month, months.rbegin()->first);
    }

    for (int number = start_month; number <= last_month; ++number) {
        AdjustmentDateCandidate candidate;
        const Date first = first_day_of(number);
        candidate.year = static_cast<int>(first.year());
        candidate.month = static_cast<unsigned>(first.month());
        // Never before the period start; the 90th day when it falls inside the month (force majeure lifts
        // the period rule, so then the month's first day serves).
        candidate.date = std::max(first, search.period_start);
        // With a period start of 2024-03-15 and 90 days, the candidates are March 15, April 1, May
        // 1, June 13 and July 1. Left at June 1, June would fail the period rule and the
        // suggestion could not come before July. The date must be final before the loop below,
        // which looks up the wage by it.
        if (!input.is_disaster_exception && month_number(search.period_end_date) == number) {
            candidate.date = std::max(candidate.date, search.period_end_date);
        }
        for (const CostCategory category : search.looked_up) {
            std::optional<Decimal> compare;
            if (category == CostCategory::A) {
                compare = get_labor_wage(candidate.date, DEFAULT_WAGE_GROUP, published.wages);
            } else if (const auto found = producer_months[category].find(number);
                       found != producer_months[category].end()) {
                compare = found->second;
            }
            if (compare) candidate.compare_indices[category] = *compare;
            // A missing base index also lands the category here, so it can be listed as missing
            // and still have a comparison index.
            if (!compare || search.base_indices.count(category) == 0) candidate.missing.push_back(category);
        }
        // With no category looked up, nothing can be missing, and K comes from the entered indices
        // alone.
        if (candidate.missing.empty()) {
            const IndexAdjustmentResult result = calc_index_adjustment(input_at_candidate(input, search, candidate));
            candidate.adjustment_rate_k = result.adjustment_rate_k;
            candidate.rate_met = result.requirement_check.meets_fluctuation_requirement;
            candidate.period_met = result.requirement_check.meets_period_requirement;
        } else {
            // The period rule is still judged for an incomplete month; the zero rate is only a
            // filler, as just the period result is read.
            candidate.period_met = check_requirements(Decimal(), input.contract_date, input.last_adjustment_date,
                                                      candidate.date, rule, input.is_disaster_exception)
                                       .meets_period_requirement;
        }
        // Tests whether K is present, not its value; rate_met stays false in an incomplete month.
        candidate.eligible = candidate.adjustment_rate_k && candidate.rate_met && candidate.period_met;
        // Must run before the push_back, while the size of months is still the index this
        // candidate will get.
        if (candidate.eligible && !search.suggested) search.suggested = search.months.size();
        search.months.push_back(std::move(candidate));
    }
    return search;
}

}  // namespace semir
