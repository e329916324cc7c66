#pragma once
// Statutory constants of the two regimes, maintained by hand: whoever changes a value also changes
// that record's last_verified date.

#include "calc_engine/common.h"

#include <map>
#include <string>

namespace semir {

struct LawRule {
    LawMode law_mode;
    int period_requirement_days;            // days since the start date
    Decimal fluctuation_requirement_rate;   // minimum |K|, fraction
    Decimal single_item_rate;               // carried in the table, read by no operation
    std::string decree_citation;
    std::string rule_citation;
    Date last_verified;
};

extern const LawRule NATIONAL_LAW_RULE;
extern const LawRule LOCAL_LAW_RULE;
extern const std::map<LawMode, LawRule> LAW_RULES;

[[nodiscard]] const LawRule& get_law_rule(LawMode law_mode);
// Status text of the statutory constants: always "수동확인필요"; no network access.
[[nodiscard]] std::string check_law_updates();

}  // namespace semir
