// Fuzzes the standard-market-price notice page reader with arbitrary page bytes: it must never
// crash, always give the four groups in order, and keep each group's notices sorted by date and
// classified into that group.
// Build: see fuzz/CMakeLists.txt. Run:
//   build-fuzz/fuzz/market_price_html_fuzzer fuzz/corpus/market_price_html -dict=fuzz/institute_html.dict

#include "sources/construction_data_client.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    semir::MarketPriceSchedule schedule;
    try {
        schedule = semir::parse_standard_market_price_html(page);
    } catch (const semir::InstitutePageError&) {
        return 0;  // a date that does not exist: reported, not read
    }
    if (schedule.groups.size() != semir::MARKET_PRICE_GROUP_KEYWORDS.size()) std::abort();
    for (std::size_t g = 0; g < schedule.groups.size(); ++g) {
        const auto& group = schedule.groups[g];
        if (group.label != semir::MARKET_PRICE_GROUP_KEYWORDS[g].label) std::abort();
        for (std::size_t i = 0; i < group.notices.size(); ++i) {
            const auto& notice = group.notices[i];
            if (notice.half != "상반기" && notice.half != "하반기") std::abort();
            if (semir::_classify_notice_group(notice.notice_number) != group.label) std::abort();
            if (i > 0 && group.notices[i - 1].announce_date > notice.announce_date) std::abort();
        }
        if (!group.notices.empty()) {
            (void)semir::get_applicable_notice(group.label, group.notices.back().announce_date, schedule);
        }
    }
    return 0;
}
