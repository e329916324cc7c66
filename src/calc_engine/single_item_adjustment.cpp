/*
 * Prices each material on its own and adds the changes of the eligible ones into a single amount.
 * The entry point refuses a zero works total, looks up the regime's rule and hands both to the
 * per-material step, whose results are stored in input order. Overhead, the advance-payment
 * deduction and the final amount then follow from the sum. The period check comes afterwards: it
 * supplies warnings, a flag and the elapsed days, and changes no amount.
 */
#include "calc_engine/single_item_adjustment.h"

#include "calc_engine/item_adjustment.h"
#include "calc_engine/law_rules.h"
#include "platform/text/number_text.h"

#include <stdexcept>
#include <utility>

namespace semir {

namespace {

constexpr int WHOLE_WON = 0;

SingleItemMaterialResult calc_material(const SingleItemMaterial& material, const Decimal& works_cost_total,
                                       const LawRule& rule) {
    SingleItemMaterialResult result;
    result.material = material;
    // The item method's rule gives e and refuses a zero b with its own message.
    auto [change, label] =
        calc_unit_price_change(material.contract_unit_price, material.bid_unit_price, material.adjustment_unit_price);
    result.share_rate = material.share_amount / works_cost_total;
    // Divides by b, so it must stay after the call above, which throws when b is 0.
    result.fluctuation_rate = (material.adjustment_unit_price - material.bid_unit_price) / material.bid_unit_price;
    // "초과" for the share, "이상" for the price movement; a fall counts like a rise.
    const bool large_enough = result.share_rate > rule.single_item_share_threshold;
    // Both tests use the uncut rates, not the displayed ones: b 1000 and c 1149.99 give 0.14999,
    // which misses a threshold of 0.15.
    const bool moved_enough = result.fluctuation_rate.abs() >= rule.single_item_rate;
    result.eligible = large_enough && moved_enough;
    if (result.eligible) {
        result.reason = "조정 대상";
        result.rule_applied = std::move(label);
        result.unit_price_change = std::move(change);
        // Left unrounded, since the cut to whole won is made once, on the total.
        result.amount_change = result.unit_price_change * material.remaining_qty;
        return result;
    }
    // The change and amount stay 0 here, so the caller can add every result without testing
    // eligibility. When both tests fail, both reasons are given.
    std::string reason;
    if (!large_enough) {
        reason = "비중 미달: " + single_item_rate_text(result.share_rate) + " (" +
                 single_item_rate_text(rule.single_item_share_threshold) + " 초과 필요)";
    }
    if (!moved_enough) {
        if (!reason.empty()) reason += ", ";
        reason += "등락률 미달: " + single_item_rate_text(result.fluctuation_rate) + " (" +
                  single_item_rate_text(rule.single_item_rate) + " 이상 필요)";
    }
    result.reason = std::move(reason);
    return result;
}

// The period alone: the check the other methods run, asked with a rate that meets the fluctuation
// requirement by construction, since the 3 % rule does not apply to a single item.
RequirementCheck period_check(const SingleItemInput& data, const LawRule& rule) {
    return check_requirements(rule.fluctuation_requirement_rate, data.contract_date, data.last_adjustment_date,
                              data.adjustment_base_date, rule, data.is_disaster_exception);
}

}  // namespace

std::string single_item_rate_text(const Decimal& rate) { return cut_rate_text(truncate_decimal(rate, 4)); }

SingleItemResult calc_single_item_adjustment(const SingleItemInput& data) {
    // Checked before the loop because T divides each share; an empty material list with a zero T
    // is refused too.
    if (data.works_cost_total.is_zero()) {
        throw std::invalid_argument("재료비·노무비·경비 합계(T)는 0이 될 수 없습니다 (자재 비중 계산 분모)");
    }
    const LawRule& rule = get_law_rule(data.law_mode);
    SingleItemResult result;
    result.materials.reserve(data.materials.size());
    Decimal base_change;
    bool any_eligible = false;
    for (const SingleItemMaterial& material : data.materials) {
        SingleItemMaterialResult& priced =
            result.materials.emplace_back(calc_material(material, data.works_cost_total, rule));
        base_change += priced.amount_change;
        any_eligible = any_eligible || priced.eligible;
    }
    // A base change of 1,234,567 with overhead 0.05 gives 1,296,295.35, cut to 1,296,295.
    result.adjustment_amount = truncate_decimal(base_change * (Decimal(1) + data.overhead_rate), WHOLE_WON);
    // Taken from the amount already cut: at a rate of 0.1, 129,629.5 becomes 129,629 and leaves
    // 1,166,666.
    result.advance_payment_deduction = truncate_decimal(
        calc_advance_payment_deduction(result.adjustment_amount, data.advance_payment_rate), WHOLE_WON);
    result.final_adjustment_amount = result.adjustment_amount - result.advance_payment_deduction;
    result.is_increase = result.adjustment_amount > Decimal(0);
    RequirementCheck period = period_check(data, rule);
    // This assignment replaces the whole list, so it must come before the warning appended below.
    result.warnings = std::move(period.warnings);
    result.meets_period_requirement = period.meets_period_requirement;
    result.elapsed_days = period.elapsed_days;
    // Also true when the list of materials is empty.
    if (!any_eligible) {
        result.warnings.push_back("단품조정 대상 자재가 없습니다: 비중 " +
                                  single_item_rate_text(rule.single_item_share_threshold) + " 초과이고 등락률 " +
                                  single_item_rate_text(rule.single_item_rate) + " 이상인 자재만 조정합니다");
    }
    result.works_cost_total = data.works_cost_total;
    result.overhead_rate = data.overhead_rate;
    result.advance_payment_rate = data.advance_payment_rate;
    result.law_mode = data.law_mode;
    return result;
}

}  // namespace semir
