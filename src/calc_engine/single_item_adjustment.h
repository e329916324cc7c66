#pragma once
// Single-item adjustment (단품 조정) of a works contract: a material of a specific grade whose cost is
// a large enough share of the works and whose price has moved far enough since the bid is adjusted on
// its own, whatever the contract's overall rate (국가계약법 시행령 제64조제6항, 지방계약법 시행령
// 제73조제6항; the thresholds are in the law table).
//
// The paragraph opens with "제1항 각 호에도 불구하고": it sets aside the numbered items of paragraph 1,
// which hold the 3 % requirement of the item and index rates, so no 3 % rule applies here. The 90 days
// stand in paragraph 1's main sentence (본문, "계약을 체결한 날부터 90일 이상 지나고"), which the
// opening does not name; the period is therefore still checked, and lifted for force majeure as in
// the other methods.

#include "calc_engine/common.h"

#include <string>
#include <vector>

namespace semir {

struct SingleItemMaterial {
    std::string name;
    std::string spec;  // 규격
    std::string unit;
    Decimal remaining_qty;
    Decimal share_amount;           // M, won: the material's cost in the works
    Decimal contract_unit_price;    // a
    Decimal bid_unit_price;         // b, never 0
    Decimal adjustment_unit_price;  // c
};

struct SingleItemInput {
    std::vector<SingleItemMaterial> materials;
    Decimal works_cost_total;  // T, won: 재료비 + 노무비 + 경비 of the works, never 0
    Decimal overhead_rate;     // 제경비, fraction added on top of the materials' change
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
    std::optional<Date> contract_date;
    std::optional<Date> last_adjustment_date;
    std::optional<Date> adjustment_base_date;
    bool is_disaster_exception = false;
};

struct SingleItemMaterialResult {
    SingleItemMaterial material;
    Decimal share_rate;         // M / T, exact
    Decimal fluctuation_rate;   // (c - b) / b, exact
    bool eligible = false;      // M / T above the threshold and |rate| at least the regime's rate
    std::string reason;         // "조정 대상", or why not
    std::string rule_applied;   // the item method's case label; empty when not eligible
    Decimal unit_price_change;  // e by the item method's rule; 0 when not eligible
    Decimal amount_change;      // remaining_qty x e, exact; 0 when not eligible
};

struct SingleItemResult {
    std::vector<SingleItemMaterialResult> materials;
    Decimal adjustment_amount;          // sum of amount changes x (1 + overhead), cut toward zero to the won
    Decimal advance_payment_deduction;  // on an increase, amount x advance rate cut to the won; else 0
    Decimal final_adjustment_amount;    // amount - deduction
    bool is_increase = false;
    std::vector<std::string> warnings;      // the period, then a word when no material qualifies
    bool meets_period_requirement = false;  // the 90 days, or force majeure
    long long elapsed_days = 0;
    // The figures the totals rest on, for the documents.
    Decimal works_cost_total;
    Decimal overhead_rate;
    Decimal advance_payment_rate;
    LawMode law_mode = DEFAULT_LAW_MODE;
};

// A share or price movement as the reasons and the documents show it: a percentage cut toward zero to
// two decimals, so that a rate just short of a threshold never reads as reaching it (0.0999988 reads
// 9.99%, not 10.00%).
[[nodiscard]] std::string single_item_rate_text(const Decimal& rate);

// Throws std::invalid_argument when T or a material's b is 0, or when the start or base date is
// missing (as the other methods' period check does).
[[nodiscard]] SingleItemResult calc_single_item_adjustment(const SingleItemInput& data);

}  // namespace semir
