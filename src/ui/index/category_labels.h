#pragma once
// The index tab's names of the cost categories (비목군) the user fills.

#include "calc_engine/index_adjustment.h"

#include <QString>

#include <array>
#include <optional>

namespace semir::ui {

struct CategoryLabel {
    CostCategory category;
    const char* label;  // UTF-8
};

// One label per category the user fills, in the enumeration's order: the text of the table's first
// column and the title of the category form.
inline constexpr std::array<CategoryLabel, 17> CATEGORY_LABELS = {{
    {CostCategory::A, "A 노무비"},
    {CostCategory::B1, "B' 기계경비(국산)"},
    {CostCategory::B2, "B'' 기계경비(외산)"},
    {CostCategory::C, "C 광산품"},
    {CostCategory::D, "D 공산품"},
    {CostCategory::E, "E 전력수도가스"},
    {CostCategory::F, "F 농림수산품"},
    {CostCategory::G1, "G1 표준시장단가(토목)"},
    {CostCategory::G2, "G2 표준시장단가(건축)"},
    {CostCategory::G3, "G3 표준시장단가(기계)"},
    {CostCategory::G4, "G4 표준시장단가(전기)"},
    {CostCategory::G5, "G5 표준시장단가(정보통신)"},
    {CostCategory::J, "J 고용보험료"},
    {CostCategory::K, "K 퇴직공제부금비"},
    {CostCategory::L, "L 국민건강보험료"},
    {CostCategory::M, "M 국민연금보험료"},
    {CostCategory::N, "N 노인장기요양보험료"},
}};

// Every category the user enters: all but the derived ones (H, I) and the residual Z, in the
// enumeration's order.
inline constexpr std::array<CostCategory, 17> EDITABLE_CATEGORIES = [] {
    std::array<CostCategory, 17> editable{};
    std::size_t next = 0;
    for (const CostCategory category : ALL_COST_CATEGORIES) {
        if (!is_auto_calculated_category(category) && category != RESIDUAL_CATEGORY) editable.at(next++) = category;
    }
    return editable;
}();

// The category's label ("D 공산품"), or nothing for H, I and Z.
[[nodiscard]] std::optional<QString> category_label(CostCategory category);
// The category's code as the table's row identifier ("A", "B'", "B''", ..., "Z").
[[nodiscard]] QString category_value(CostCategory category);

}  // namespace semir::ui
