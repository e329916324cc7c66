#pragma once
// Average construction labour wages (시중노임 평균) and the schedule of standard-market-price notices
// (표준시장단가 공고), read from the public pages of the construction-contract research institute
// (건설계약관리연구소). The institute offers no programming interface: its ordinary HTML pages are
// downloaded and their tables read. The parsers take the page text and touch no network, so they
// work on stored pages as well.
//
// The wages of 공사직종 are the index pair of cost category A (노무비) in the index method; the
// notice schedule tells which published notice applies to categories G1-G5 at a given date.

#include "calc_engine/published_series.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir {

inline constexpr std::string_view LABOR_WAGE_URL = "/infomation04.htm";
inline constexpr std::string_view STANDARD_MARKET_PRICE_URL = "/infomation18.htm";
// Replaces the built-in host of the institute's site at run time, before the address the user gave in
// the settings dialog (tests point it at a loopback server).
inline constexpr const char* INSTITUTE_BASE_URL_VARIABLE = "SEMIR_INSTITUTE_BASE_URL";
inline constexpr std::chrono::seconds INSTITUTE_TIMEOUT{15};

// "연구소_설정.json" in the per-user settings folder, beside the ECOS key: the site's address as the
// user gave it in the settings dialog ({"base_url": "https://…"}). Fixed on first use.
[[nodiscard]] const std::filesystem::path& INSTITUTE_SETTINGS_PATH();
// The saved address; absent when none was saved. Never fails.
[[nodiscard]] std::optional<std::string> load_institute_address(
    const std::filesystem::path& settings_file = INSTITUTE_SETTINGS_PATH());
// Saves the address (an empty one means the program's own); throws FileWriteError when it cannot.
void save_institute_address(const std::string& address,
                            const std::filesystem::path& settings_file = INSTITUTE_SETTINGS_PATH());
// The pages are some tens of KB; a body beyond this (a runaway or hostile answer, perhaps a small
// gzip that unpacks to gigabytes) is cut off before it can fill the memory.
inline constexpr std::uint64_t INSTITUTE_MAX_PAGE_BYTES = 4u << 20;

// Notice groups in classification order. The dot is U+00B7.
inline constexpr std::string_view GROUP_TELECOM = "정보통신공사(G5)";
inline constexpr std::string_view GROUP_ELECTRICAL = "전기공사(G4)";
inline constexpr std::string_view GROUP_PORT_FISHERY = "항만·어항(별도 항목)";
inline constexpr std::string_view GROUP_CIVIL_BUILDING_MECHANICAL = "토목·건축·기계(G1/G2/G3)";

struct MarketPriceGroupKeywords {
    std::string_view label;
    std::array<std::string_view, 3> keywords;  // unused places are empty
};
inline constexpr std::array<MarketPriceGroupKeywords, 4> MARKET_PRICE_GROUP_KEYWORDS{{
    {GROUP_TELECOM, {"정보통신", "", ""}},
    {GROUP_ELECTRICAL, {"산업통상자원부", "전력산업", "기후에너지"}},
    {GROUP_PORT_FISHERY, {"해양수산부", "", ""}},
    {GROUP_CIVIL_BUILDING_MECHANICAL, {"국토교통부", "", ""}},
}};

struct MarketPriceNotice {
    int year = 0;
    std::string half;  // "상반기" or "하반기"
    Date announce_date;
    std::string notice_number;  // the whole notice cell: issuing body and notice
};

struct MarketPriceGroup {
    std::string label;
    std::vector<MarketPriceNotice> notices;  // by announcement date
};

// Always the four groups, in classification order, each list possibly empty.
struct MarketPriceSchedule {
    std::vector<MarketPriceGroup> groups;

    // The group's notices; empty for a label that is not a group.
    [[nodiscard]] const std::vector<MarketPriceNotice>& notices_of(std::string_view label) const;
};

// How the pages are fetched: tests shorten the time-out.
struct InstituteTransport {
    std::chrono::milliseconds timeout = INSTITUTE_TIMEOUT;
    // True stops a request under way (HttpCancelledError).
    std::function<bool()> cancelled;
};

// A page that answered but cannot be read: in another encoding than UTF-8 (so that no table can be
// found in it), or with a table row whose announcement date does not exist (2024.02.30). Taken as it
// came, such a page would quietly lose rows and a look-up would say that nothing had been published.
class InstitutePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetch the page and parse it. A page that is not as expected (no table of the kind) gives an empty
// result. A failed request (no connection, time-out, no host set, an error status such as HTTP 500, a
// body beyond INSTITUTE_MAX_PAGE_BYTES) throws HttpError; a body that is not UTF-8 and holds no table
// we can read, and what the parsers throw, InstitutePageError.
[[nodiscard]] std::vector<LaborWageEntry> fetch_labor_wage_table(const InstituteTransport& transport = {});
[[nodiscard]] MarketPriceSchedule fetch_standard_market_price_schedule(const InstituteTransport& transport = {});

// The wage entries of the page, sorted by announcement date. A row of the table whose date cell
// holds a date that does not exist throws InstitutePageError; so does the notice parser.
[[nodiscard]] std::vector<LaborWageEntry> parse_labor_wage_html(std::string_view page_text);
[[nodiscard]] MarketPriceSchedule parse_standard_market_price_html(std::string_view page_text);

// The group's wage of the latest announcement on or before `date`, from the table fetched first
// (the look-up in given entries is published_series.h's).
[[nodiscard]] std::optional<Decimal> get_labor_wage(Date date, std::string_view group = DEFAULT_WAGE_GROUP);

// The group's notice of the latest announcement on or before `date` (the notice to consult, not a
// price). Without a schedule it is fetched first.
[[nodiscard]] std::optional<MarketPriceNotice> get_applicable_notice(std::string_view label, Date date,
                                                                     const MarketPriceSchedule& schedule);
[[nodiscard]] std::optional<MarketPriceNotice> get_applicable_notice(std::string_view label, Date date);

// The first group, in classification order, one of whose keywords occurs in the text.
[[nodiscard]] std::optional<std::string_view> _classify_notice_group(std::string_view notice_text);

// Readings of cell texts. `_parse_date`: the first "YYYY.M.D" (blanks allowed around the points)
// if it is a real date. `_clean_number`: "(132)276,011" -> 276011; no digits, or more digits than a
// decimal holds -> absent.
[[nodiscard]] std::optional<Date> _parse_date(std::string_view text);
[[nodiscard]] std::optional<Decimal> _clean_number(std::optional<std::string_view> text);

}  // namespace semir
