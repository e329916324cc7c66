// Fuzzes the wage page reader with arbitrary page bytes: it must never crash, and what it returns
// must keep its promises (known halves, six groups, sorted by announcement date, one entry per
// half-year).
// Build: see fuzz/CMakeLists.txt. Run:
//   build-fuzz/fuzz/labor_wage_html_fuzzer fuzz/corpus/labor_wage_html -dict=fuzz/institute_html.dict

#include "sources/construction_data_client.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    std::vector<semir::LaborWageEntry> entries;
    try {
        entries = semir::parse_labor_wage_html(page);
    } catch (const semir::InstitutePageError&) {
        return 0;  // a date that does not exist: reported, not read
    }
    std::set<std::pair<int, std::string>> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.half != "상반기" && entry.half != "하반기") std::abort();
        if (entry.values.size() != semir::CATEGORY_COLUMNS.size()) std::abort();
        if (!entry.announce_date.ok()) std::abort();
        if (i > 0 && entries[i - 1].announce_date > entry.announce_date) std::abort();
        if (!seen.insert({entry.year, entry.half}).second) std::abort();
        for (const auto& [group, value] : entry.values) {
            if (value && (value->is_negative() || !value->valid())) std::abort();
        }
    }
    if (!entries.empty()) (void)semir::get_labor_wage(entries.back().announce_date, "공사직종", entries);
    return 0;
}
