#pragma once
// The published series the index method takes its indices from, as values: the institute's wage
// table (A) and the Bank of Korea's producer price months (C, D, E, F). The clients that fetch them
// live with the other sources; the engine only reads them.

#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir {

// The occupation groups of the wage table, in column order. 공사직종 comes closest to the market
// wage used for construction escalation and is the group the look-up uses.
inline constexpr std::array<std::string_view, 6> CATEGORY_COLUMNS{"전체직종",     "공사직종",   "광전자직종",
                                                                  "국가유산직종", "원자력직종", "기타직종"};
inline constexpr std::string_view DEFAULT_WAGE_GROUP = "공사직종";

// One half-year's announcement of the wage table.
struct LaborWageEntry {
    int year = 0;
    std::string half;  // "상반기" or "하반기"
    Date announce_date;
    // The six groups in column order, each with its wage in won or absent when its cell had none.
    std::vector<std::pair<std::string, std::optional<Decimal>>> values;

    [[nodiscard]] std::optional<Decimal> value_of(std::string_view group) const;
};

// One point of a producer price series.
struct PpiIndexPoint {
    std::string year_month;  // as the service writes it: "202403" for monthly data
    Decimal value;           // the index
};

// The group's wage of the latest announcement on or before `date`; absent when there is none or
// its cell had no number.
[[nodiscard]] std::optional<Decimal> get_labor_wage(Date date, std::string_view group,
                                                    const std::vector<LaborWageEntry>& entries);

}  // namespace semir
