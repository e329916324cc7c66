#pragma once
// Statutory constants of the two regimes, maintained by hand: whoever changes a value also changes
// that record's last_verified date. Every text the documents and screens show of these rules (the
// 90 days, the 3 %, the citations) is rendered from the record by law_rule_texts, so that a changed
// value reaches every page at once.

#include "calc_engine/common.h"

#include <map>
#include <string>

namespace semir {

struct LawRule {
    LawMode law_mode;
    int period_requirement_days;           // days since the start date
    Decimal fluctuation_requirement_rate;  // minimum |K|, fraction
    // The single-item adjustment (단품 조정) of a works contract: a material whose cost is more than
    // single_item_share_threshold of the works' 재료비 + 노무비 + 경비 and whose price moved by at
    // least single_item_rate since the bid is adjusted on its own (calc_engine/single_item_adjustment.h).
    Decimal single_item_rate;             // minimum |c - b| / b, fraction
    Decimal single_item_share_threshold;  // M / T must exceed it, fraction
    std::string single_item_paragraph;    // the decree article's paragraph, "제6항"
    std::string act;                      // the act's full name
    std::string act_article;              // the act's article on adjusting the contract amount
    std::string decree_article;           // the article of its enforcement decree (시행령)
    std::string rule_article;             // the article of its enforcement rule (시행규칙)
    std::string standards_citation;       // the execution standards and general conditions applied
    Date last_verified;
};

extern const LawRule NATIONAL_LAW_RULE;
extern const LawRule LOCAL_LAW_RULE;
extern const std::map<LawMode, LawRule> LAW_RULES;

[[nodiscard]] const LawRule& get_law_rule(LawMode law_mode);
// Status text of the statutory constants: always "수동확인필요"; no network access.
[[nodiscard]] std::string check_law_updates();

// What the screens and documents say of a regime's rules.
struct LawRuleTexts {
    std::string period;           // "90일"
    std::string fluctuation;      // "3%", the rate in its shortest form
    std::string decree_citation;  // "국가를 당사자로 하는 계약에 관한 법률 시행령 제64조"
    std::string rule_citation;    // "국가를 당사자로 하는 계약에 관한 법률 시행규칙 제74조"
    // The act, decree and rule articles in one phrase, as a request to the client cites them:
    // "국가를 당사자로 하는 계약에 관한 법률 제19조, 동법 시행령 제64조 및 동법 시행규칙 제74조".
    std::string request_basis;
    std::string standards_citation;  // "정부 입찰·계약 집행기준 및 공사계약 일반조건 제22조"
};
[[nodiscard]] LawRuleTexts law_rule_texts(const LawRule& rule);

}  // namespace semir
