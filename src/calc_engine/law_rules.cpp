#include "calc_engine/law_rules.h"

#include "platform/text/number_text.h"

#include <stdexcept>

namespace semir {

namespace {

constexpr Date verified_on(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace

// 국가계약법 제19조 (물가변동 등에 따른 계약금액 조정), 시행령 제64조, 시행규칙 제74조, and the
// general conditions of works contracts 제22조 (물가변동으로 인한 계약금액의 조정). Read again on
// 2026-12-18: 시행령 제64조제1항 measures both rates from the bid date (수의계약: the contract date; from
// the second adjustment: the previous base date), 90 days and 100분의 3 as below; 제2항 allows one
// method per contract, the index method only when the contract names it; 제5항 lifts the 90 days for
// 천재지변 또는 원자재의 가격급등. The act's price-fluctuation article is 제19조 (its 제22조 is on
// unit-price contracts).
// Single item (시행령 제64조제6항): a material of a specific grade whose cost is more than a share of the
// works' 재료비·노무비·경비 and whose price moved by 100분의 15 or more from the bid date. The decree's
// current text could not be retrieved on 2026-12-18. The rate is the one last published (the local
// decree's was the same until 2025-07-08); a practitioners' reference read that day (glama.ai,
// contract-compass, check_price_adjustment) also gives 15 % for national contracts against 10 % for
// local ones. The share 1000분의 5 follows the local decree (older national texts said 1 퍼센트).
// Confirm both against the text in force before relying on them.
const LawRule NATIONAL_LAW_RULE{
    LawMode::NATIONAL,
    90,
    Decimal::parse("0.03"),
    Decimal::parse("0.15"),
    Decimal::parse("0.005"),
    "제6항",
    "국가를 당사자로 하는 계약에 관한 법률",
    "제19조",
    "제64조",
    "제74조",
    "정부 입찰·계약 집행기준 및 공사계약 일반조건 제22조",
    verified_on(2026, 12, 18),
};

// 지방계약법 제22조 (물가변동 등에 따른 계약금액의 조정), 시행령 제73조, 시행규칙 제72조, read again on
// 2026-12-18: 시행령 제73조제1항 reads as 제64조제1항 above (입찰일, 수의계약은 계약체결일, 2차 이후는
// 직전 조정기준일), 제5항 the same exception. A local contract follows the Minister of the Interior's
// rules, not the national 계약예규: 지방자치단체 입찰 및 계약 집행기준 (its chapter on 계약금액 조정)
// and 지방자치단체 공사계약 일반조건 (물가변동으로 인한 계약금액의 조정); the national general
// conditions' 제22조 does not apply. Kept apart from the national record so either can change alone.
// Single item (시행령 제73조제6항, looked up on 2026-12-18): more than 1000분의 5 of 재료비·노무비·경비
// and 100분의 10 or more from the bid date, since 대통령령 제35644호 of 2025-07-08 (before: 100분의 15;
// its 부칙 제4조 applies the new rate to contracts not yet completed on that day).
const LawRule LOCAL_LAW_RULE{
    LawMode::LOCAL,
    90,
    Decimal::parse("0.03"),
    Decimal::parse("0.10"),
    Decimal::parse("0.005"),
    "제6항",
    "지방자치단체를 당사자로 하는 계약에 관한 법률",
    "제22조",
    "제73조",
    "제72조",
    "지방자치단체 입찰 및 계약 집행기준(계약금액 조정) 및 지방자치단체 공사계약 일반조건(물가변동으로 인한 "
    "계약금액의 조정)",
    verified_on(2026, 12, 18),
};

// Defined after the two records in this file, so it is built from initialised values.
const std::map<LawMode, LawRule> LAW_RULES{
    {LawMode::NATIONAL, NATIONAL_LAW_RULE},
    {LawMode::LOCAL, LOCAL_LAW_RULE},
};

const LawRule& get_law_rule(LawMode law_mode) {
    const auto found = LAW_RULES.find(law_mode);
    if (found == LAW_RULES.end()) {
        throw std::invalid_argument("알 수 없는 계약법 구분입니다");
    }
    return found->second;
}

std::string check_law_updates() {
    // The statutes are compared by hand; the report tab shows each record's last_verified date.
    return "수동확인필요";
}

LawRuleTexts law_rule_texts(const LawRule& rule) {
    return LawRuleTexts{
        .period = std::to_string(rule.period_requirement_days) + "일",
        .fluctuation = decimal_text(rule.fluctuation_requirement_rate * Decimal(100)) + "%",
        .decree_citation = rule.act + " 시행령 " + rule.decree_article,
        .rule_citation = rule.act + " 시행규칙 " + rule.rule_article,
        .request_basis = rule.act + " " + rule.act_article + ", 동법 시행령 " + rule.decree_article +
                         " 및 동법 시행규칙 " + rule.rule_article,
        .standards_citation = rule.standards_citation,
    };
}

}  // namespace semir
