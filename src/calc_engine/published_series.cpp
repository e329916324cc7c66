/*
 * Finds the wage in force on a date in one pass over announcements in any order, then reads the
 * group's cell.
 */
#include "calc_engine/published_series.h"

namespace semir {

std::optional<Decimal> LaborWageEntry::value_of(std::string_view group) const {
    for (const auto& [name, value] : values) {
        if (name == group) return value;
    }
    return std::nullopt;
}

std::optional<Decimal> get_labor_wage(Date date, std::string_view group, const std::vector<LaborWageEntry>& entries) {
    const LaborWageEntry* latest = nullptr;
    for (const LaborWageEntry& entry : entries) {
        if (entry.announce_date > date) continue;
        // Strict, so the first of two entries with equal dates stays.
        if (latest == nullptr || entry.announce_date > latest->announce_date) latest = &entry;
    }
    if (latest == nullptr) return std::nullopt;
    // An empty cell gives no wage; earlier announcements are not tried.
    return latest->value_of(group);
}

}  // namespace semir
