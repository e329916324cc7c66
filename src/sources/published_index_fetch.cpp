/*
 * Gathers the published wage and price indices for an adjustment search and passes them to the
 * date finder. search_adjustment_dates picks the first month to read, fetch_published_indices
 * sends the requests one after another, wages before prices, and find_adjustment_dates works on
 * the result. A configuration error from the price client becomes a note and a list of held
 * categories; other exceptions leave the fetch and discard what was gathered so far.
 */
#include "sources/published_index_fetch.h"

#include "calc_engine/base_point.h"

#include <algorithm>
#include <chrono>

namespace semir {
namespace {

bool contains(const auto& categories, CostCategory category) {
    return std::ranges::find(categories, category) != categories.end();
}

// {C, D} gives "C, D"; an empty list gives an empty text.
std::string category_letters(const std::vector<CostCategory>& categories) {
    std::string text;
    for (const CostCategory category : categories) {
        if (!text.empty()) text += ", ";
        text += std::string(cost_category_value(category));
    }
    return text;
}

}  // namespace

PublishedIndices fetch_published_indices(const IndexAdjustmentInput& input, Date period_start, Date until,
                                         const PublishedIndexFetch& fetch) {
    const std::vector<CostCategory> categories = published_categories_of(input);
    const int planned = static_cast<int>(categories.size());
    // Counts finished attempts, including one that ended in a configuration error. Categories
    // passed over without a request do not raise it, so it can stay below planned.
    int done = 0;
    const auto step = [&](const std::string& what) {
        if (fetch.progress) fetch.progress(done, planned, what);
    };

    PublishedIndices published;
    if (contains(categories, CostCategory::A)) {
        step("A: 건설계약관리연구소 노임 자료");
        published.wages = fetch_labor_wage_table(fetch.institute);
        published.wages_fetched = true;
        ++done;
    }
    const Date first_month = first_day_of(month_number(period_start));
    // A period that starts after `until` (a contract dated ahead) has no month to ask ECOS for.
    const bool months_to_ask = month_number(period_start) <= month_number(until);
    for (const CostCategory category : categories) {
        // Months are compared, not days: a start on 2025-03-28 with until on 2025-03-02 still asks
        // for March.
        if (!contains(PRODUCER_PRICE_CATEGORIES, category) || !months_to_ask) continue;
        if (!published.held_as_entered.empty()) {  // no key: the rest is held as well
            published.held_as_entered.push_back(category);
            continue;
        }
        const std::string letter(cost_category_value(category));
        step(letter + ": 한국은행 생산자물가지수");
        try {
            // The right side is evaluated first, so a fetch that throws leaves producer_prices
            // untouched.
            published.producer_prices[category] =
                fetch_ppi_months(letter, first_month, until, fetch.ecos_key, fetch.ecos);
        } catch (const EcosConfigError& error) {
            published.held_as_entered.push_back(category);
            published.notes.push_back(std::string(error.what()));
        }
        ++done;
    }
    if (!published.held_as_entered.empty()) {
        // Built after the loop, when the list of held letters is complete, and put in front of the
        // error text.
        published.notes.insert(published.notes.begin(),
                               category_letters(published.held_as_entered) +
                                   "는 조회하지 못해 입력한 지수 그대로 두었습니다. 한국은행 지수 없이는 A만 "
                                   "움직입니다.");
    }
    return published;
}

AdjustmentDateSearch search_adjustment_dates(const IndexAdjustmentInput& input, Date until,
                                             const PublishedIndexFetch& fetch) {
    // From the first month the search reads: the base point (the bid date, which comes before the
    // contract) or the period start, whichever is earlier.
    const Date first_read = std::min(adjustment_period_start(input), adjustment_base_point(input).date);
    return find_adjustment_dates(input, fetch_published_indices(input, first_read, until, fetch), until);
}

}  // namespace semir
