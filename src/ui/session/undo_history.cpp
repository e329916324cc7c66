/*
 * Computes the inputs a page should show when a step is taken back or brought again, by a
 * three-way comparison of the current, earlier and later snapshots, field by field. Each undone
 * overload only names the fields of its section and leaves the work to restore_untouched. The
 * undo_weight overloads size a snapshot for the history. Nothing is stored or changed in place:
 * the caller gets a new section to show.
 */
#include "ui/session/undo_history.h"

#include "case/adjustment_case.h"

namespace semir::ui {
namespace {

// `now` with every listed field that still holds what the change put there set back to `before`.
template <class Section, class... Fields>
Section restore_untouched(const Section& now, const Section& before, const Section& after, Fields... fields) {
    // Starting from the current inputs means a field missing from the list keeps its present
    // value. The fold then visits the listed ones: a rate changed from 5 to 7 returns to 5 if it
    // is still 7, but stays 8 if 8 was typed since.
    Section result = now;
    ((now.*fields == after.*fields ? void(result.*fields = before.*fields) : void()), ...);
    return result;
}

}  // namespace

// A field added to the context must be listed here too, or undo would leave it as it is.
CaseContext undone(const CaseContext& now, const CaseContext& before, const CaseContext& after) {
    return restore_untouched(
        now, before, after, &CaseContext::project_name, &CaseContext::contractor_name, &CaseContext::law_mode,
        &CaseContext::contract_kind, &CaseContext::bid_date, &CaseContext::contract_date, &CaseContext::contract_amount,
        &CaseContext::last_adjustment_date, &CaseContext::adjustment_base_date, &CaseContext::advance_payment_rate,
        &CaseContext::advance_payment_amount, &CaseContext::is_disaster_exception, &CaseContext::reviewer_title,
        &CaseContext::reviewer_name);
}

// The rows count as one field: if any row differs from the later snapshot, the whole table stays
// as it is now.
ItemSection undone(const ItemSection& now, const ItemSection& before, const ItemSection& after) {
    return restore_untouched(now, before, after, &ItemSection::applicable_price_base,
                             &ItemSection::incidental_expense_rate, &ItemSection::rows);
}

IndexSection undone(const IndexSection& now, const IndexSection& before, const IndexSection& after) {
    return restore_untouched(
        now, before, after, &IndexSection::net_construction_cost, &IndexSection::applicable_price_base,
        &IndexSection::labor_cost_amount, &IndexSection::direct_labor_cost, &IndexSection::material_cost,
        &IndexSection::standard_market_price_total, &IndexSection::industrial_accident_insurance_rate,
        &IndexSection::industrial_safety_management_rate, &IndexSection::labor_base_index,
        &IndexSection::labor_compare_index, &IndexSection::entries);
}

ServiceSection undone(const ServiceSection& now, const ServiceSection& before, const ServiceSection& after) {
    return restore_untouched(now, before, after, &ServiceSection::overhead_rate, &ServiceSection::technical_fee_rate,
                             &ServiceSection::vat_rate, &ServiceSection::trackings,
                             &ServiceSection::direct_expense_items);
}

SingleItemSection undone(const SingleItemSection& now, const SingleItemSection& before,
                         const SingleItemSection& after) {
    return restore_untouched(now, before, after, &SingleItemSection::works_cost_total,
                             &SingleItemSection::overhead_rate, &SingleItemSection::materials);
}

// The 1 stands for the section itself, so a snapshot without rows still has weight; 30 rows give
// 31.
std::size_t undo_weight(const ItemSection& section) { return 1 + section.rows.size(); }
std::size_t undo_weight(const IndexSection& section) { return 1 + section.entries.size(); }
// Both tables are copied with the section, so 4 trackings and 3 expense items weigh 8.
std::size_t undo_weight(const ServiceSection& section) {
    return 1 + section.trackings.size() + section.direct_expense_items.size();
}
std::size_t undo_weight(const SingleItemSection& section) { return 1 + section.materials.size(); }

}  // namespace semir::ui
