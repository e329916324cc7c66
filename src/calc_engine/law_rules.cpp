#include "calc_engine/law_rules.h"

#include <stdexcept>

namespace semir {

namespace {

constexpr Date verified_on(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace

// 국가계약법 시행령 제64조 / 시행규칙 제74조.
const LawRule NATIONAL_LAW_RULE{
    LawMode::NATIONAL,
    90,
    Decimal::parse("0.03"),
    Decimal::parse("0.15"),
    "국가를 당사자로 하는 계약에 관한 법률 시행령 제64조",
    "국가를 당사자로 하는 계약에 관한 법률 시행규칙 제74조",
    verified_on(2026, 9, 16),
};

// 지방계약법 시행령 제73조 / 시행규칙 제72조. Same values today, kept apart so either can change alone.
const LawRule LOCAL_LAW_RULE{
    LawMode::LOCAL,
    90,
    Decimal::parse("0.03"),
    Decimal::parse("0.15"),
    "지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조",
    "지방자치단체를 당사자로 하는 계약에 관한 법률 시행규칙 제72조",
    verified_on(2026, 9, 16),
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

}  // namespace semir
