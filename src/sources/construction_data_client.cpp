#include "sources/construction_data_client.h"

#include "platform/build_settings.h"
#include "platform/documents/html_document.h"
#include "platform/documents/settings_file.h"
#include "platform/network/app_paths.h"
#include "platform/network/http_client.h"
#include "platform/network/service_address.h"
#include "platform/text/utf8_text.h"

#include <algorithm>
#include <climits>
#include <set>

namespace semir {
namespace {

constexpr std::string_view kFirstHalf = "상반기";
constexpr std::string_view kSecondHalf = "하반기";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_half(std::string_view half) { return half == kFirstHalf || half == kSecondHalf; }

// A whole number from ASCII digits; absent when there are none or the value exceeds an int (no
// calendar year does).
std::optional<int> whole_number(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

// Each text piece of every td below the row (th are headings, not cells), trimmed, empty pieces
// dropped, joined without separator.
std::vector<std::string> cell_texts(const HtmlElement& row) {
    std::vector<std::string> cells;
    for (const HtmlElement& cell : row.descendants("td")) {
        std::string text;
        for (const std::string& piece : cell.text_pieces()) text += trim_unicode_space(piece);
        cells.push_back(std::move(text));
    }
    return cells;
}

bool table_text_contains_all(const HtmlElement& table, std::initializer_list<std::string_view> words) {
    const std::string text = remove_unicode_space(table.text());
    return std::all_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const std::size_t length = leading_space_length(text.substr(at));
        if (length == 0) break;
        at += length;
    }
    return at;
}

// Reads one or two digits at `at` (greedy); returns the value and moves `at`, or absent.
std::optional<unsigned> one_or_two_digits(std::string_view text, std::size_t& at) {
    if (at >= text.size() || !is_digit(text[at])) return std::nullopt;
    unsigned value = static_cast<unsigned>(text[at++] - '0');
    if (at < text.size() && is_digit(text[at])) value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    return value;
}

// "YYYY . M . D" starting exactly at `at`: the numbers, or absent when the text does not fit there.
struct DateDigits {
    int year;
    unsigned month, day;
};
std::optional<DateDigits> date_digits_at(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    int year = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        if (!is_digit(text[i])) return std::nullopt;
        year = year * 10 + (text[i] - '0');
    }
    std::size_t position = at + 4;
    std::optional<unsigned> parts[2];
    for (std::optional<unsigned>& part : parts) {
        position = skip_spaces(text, position);
        if (position >= text.size() || text[position] != '.') return std::nullopt;
        position = skip_spaces(text, position + 1);
        part = one_or_two_digits(text, position);
        if (!part) return std::nullopt;
    }
    return DateDigits{year, *parts[0], *parts[1]};
}

template <typename Entry>
const Entry* latest_on_or_before(const std::vector<Entry>& entries, Date date) {
    const Entry* best = nullptr;
    for (const Entry& entry : entries) {
        if (entry.announce_date > date) continue;
        if (best == nullptr || entry.announce_date > best->announce_date) best = &entry;
    }
    return best;
}

// The environment (tests), then the address saved in the settings dialog, then the build's own.
std::string institute_address(std::string_view path) {
    const std::optional<std::string> saved = load_institute_address();
    const std::optional<std::string> base = service_base_url(
        INSTITUTE_BASE_URL_VARIABLE,
        saved && !saved->empty() ? std::string_view(*saved) : std::string_view(build_settings::institute_base_url));
    if (!base) {
        throw HttpError(
            "건설계약관리연구소 사이트 주소가 설정되어 있지 않습니다. 메뉴 '설정 → 온라인 조회 설정…'에서 "
            "사이트 주소를 입력해주세요.");
    }
    if (const auto problem = service_address_problem(*base)) {
        throw HttpError("건설계약관리연구소 사이트 주소가 올바르지 않습니다: " + *problem +
                        ". 메뉴 '설정 → 온라인 조회 설정…'에서 고쳐주세요.");
    }
    return *base + std::string(path);
}

// A page as fetched: its text read as UTF-8 (bytes that are not become replacement characters) and
// whether it was UTF-8 throughout.
struct FetchedPage {
    std::string address;
    std::string text;
    bool was_utf8 = true;
};

// An error status is a failure: an error page holds no table, and read as a page it would say that
// nothing has been published yet.
FetchedPage fetch_page(std::string_view path, const InstituteTransport& transport) {
    HttpOptions options;
    options.timeout = transport.timeout;
    options.fail_on_error_status = true;
    options.max_body_bytes = INSTITUTE_MAX_PAGE_BYTES;
    options.cancelled = transport.cancelled;
    FetchedPage page;
    page.address = institute_address(path);
    const std::string body = http_get(page.address, options).body;
    page.text = repair_utf8(body);
    page.was_utf8 = page.text == body;
    return page;
}

// A stray byte outside the table does no harm (the site's pages have had some); a page in another
// encoding altogether has no table we can read, and that is said, not taken for "nothing published".
template <class Result>
Result read_page(const FetchedPage& page, Result (*parse)(std::string_view), bool (*found_nothing)(const Result&)) {
    Result result = parse(page.text);
    if (!page.was_utf8 && found_nothing(result)) {
        throw InstitutePageError("건설계약관리연구소 페이지가 UTF-8이 아니어서 읽을 수 없습니다: " + page.address);
    }
    return result;
}

// The announcement date of a row. A cell that holds no date drops the row (a heading, a note); one
// that is written as a date but names a day that does not exist is the page's fault, reported.
std::optional<Date> announcement_date(std::string_view cell, std::string_view table, int year, std::string_view half) {
    const std::optional<Date> date = _parse_date(cell);
    if (date) return date;
    for (std::size_t at = 0; at < cell.size(); ++at) {
        if (date_digits_at(cell, at)) {
            throw InstitutePageError("건설계약관리연구소 " + std::string(table) + "의 " + std::to_string(year) + "년 " +
                                     std::string(half) + " 발표일이 존재하지 않는 날짜입니다: '" + std::string(cell) +
                                     "'");
        }
    }
    return std::nullopt;
}

}  // namespace

const std::filesystem::path& INSTITUTE_SETTINGS_PATH() {
    static const std::filesystem::path file = app_settings_folder() / std::filesystem::path(u8"연구소_설정.json");
    return file;
}

std::optional<std::string> load_institute_address(const std::filesystem::path& settings_file) {
    return load_setting(settings_file, "base_url");
}

void save_institute_address(const std::string& address, const std::filesystem::path& settings_file) {
    save_setting(settings_file, "base_url", address);
}

const std::vector<MarketPriceNotice>& MarketPriceSchedule::notices_of(std::string_view label) const {
    static const std::vector<MarketPriceNotice> none;
    for (const MarketPriceGroup& group : groups) {
        if (group.label == label) return group.notices;
    }
    return none;
}

std::optional<Date> _parse_date(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::optional<DateDigits> digits = date_digits_at(text, at);
        if (!digits) continue;
        // Only the first place that looks like a date counts, valid or not.
        const Date date{std::chrono::year{digits->year}, std::chrono::month{digits->month},
                        std::chrono::day{digits->day}};
        if (digits->year < 1 || !date.ok()) return std::nullopt;
        return date;
    }
    return std::nullopt;
}

std::optional<Decimal> _clean_number(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    std::string compact;
    for (const char c : *text) {
        if (c != ' ') compact += c;
    }
    // A leading "(132)" counts the occupations averaged, not the wage.
    std::string_view rest = compact;
    if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        if (close != std::string_view::npos) rest.remove_prefix(close + 1);
    }
    const auto first_digit = std::find_if(rest.begin(), rest.end(), is_digit);
    if (first_digit == rest.end()) return std::nullopt;
    std::string digits;
    for (auto it = first_digit; it != rest.end() && (is_digit(*it) || *it == ','); ++it) {
        if (*it != ',') digits += *it;
    }
    // One absurd cell leaves its own group without a wage; it never fails the page.
    return Decimal::try_parse(digits);
}

std::optional<std::string_view> _classify_notice_group(std::string_view notice_text) {
    for (const MarketPriceGroupKeywords& group : MARKET_PRICE_GROUP_KEYWORDS) {
        for (const std::string_view keyword : group.keywords) {
            if (!keyword.empty() && notice_text.find(keyword) != std::string_view::npos) return group.label;
        }
    }
    return std::nullopt;
}

std::vector<LaborWageEntry> parse_labor_wage_html(std::string_view page_text) {
    const HtmlDocument document = HtmlDocument::parse(page_text);
    std::optional<HtmlElement> wage_table;
    for (const HtmlElement& table : document.elements("table")) {
        if (table_text_contains_all(table, {"년도", "분기", "발표일", "전체", "공사"})) {
            wage_table = table;
            break;
        }
    }
    std::vector<LaborWageEntry> entries;
    if (!wage_table) return entries;

    std::optional<int> remembered_year;
    std::set<std::pair<int, std::string>> taken;  // (year, half): the first row on the page counts
    for (const HtmlElement& row : wage_table->descendants("tr")) {
        const std::vector<std::string> cells = cell_texts(row);
        int year = 0;
        std::size_t first_field = 0;  // index of the half cell
        if (cells.size() == 9 && whole_number(cells[0])) {
            year = *whole_number(cells[0]);
            remembered_year = year;
            first_field = 1;
        } else if (cells.size() == 8 && remembered_year) {
            year = *remembered_year;
            first_field = 0;
        } else {
            continue;
        }
        const std::string half(trim_unicode_space(cells[first_field]));
        if (!is_half(half) || taken.count({year, half}) != 0) continue;
        const std::optional<Date> announce_date = announcement_date(cells[first_field + 1], "노임 표", year, half);
        if (!announce_date) continue;

        LaborWageEntry entry{year, half, *announce_date, {}};
        for (std::size_t group = 0; group < CATEGORY_COLUMNS.size(); ++group) {
            entry.values.emplace_back(std::string(CATEGORY_COLUMNS[group]),
                                      _clean_number(cells[first_field + 2 + group]));
        }
        entries.push_back(std::move(entry));
        taken.insert({year, half});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const LaborWageEntry& a, const LaborWageEntry& b) {
        return a.announce_date < b.announce_date;
    });
    return entries;
}

MarketPriceSchedule parse_standard_market_price_html(std::string_view page_text) {
    MarketPriceSchedule schedule;
    for (const MarketPriceGroupKeywords& group : MARKET_PRICE_GROUP_KEYWORDS) {
        schedule.groups.push_back(MarketPriceGroup{std::string(group.label), {}});
    }
    const HtmlDocument document = HtmlDocument::parse(page_text);
    std::optional<int> remembered_year;  // carries over from one notice table to the next
    for (const HtmlElement& table : document.elements("table")) {
        // Layout tables wrap the notice tables; only the innermost tables hold the rows.
        if (table.has_descendant("table")) continue;
        if (!table_text_contains_all(table, {"년도", "표준시장단가집", "발표일"})) continue;

        for (const HtmlElement& row : table.descendants("tr")) {
            const std::vector<std::string> cells = cell_texts(row);
            std::size_t first_field = 0;  // index of the half cell
            if (cells.size() == 4) {
                std::string digits;
                std::copy_if(cells[0].begin(), cells[0].end(), std::back_inserter(digits), is_digit);
                const std::optional<int> year = whole_number(digits);
                if (!year) continue;
                remembered_year = year;
                first_field = 1;
            } else if (cells.size() == 3 && remembered_year) {
                first_field = 0;
            } else {
                continue;
            }
            const std::string half(trim_unicode_space(cells[first_field]));
            if (!is_half(half)) continue;
            const std::optional<Date> announce_date =
                announcement_date(cells[first_field + 1], "표준시장단가 공고 표", *remembered_year, half);
            if (!announce_date) continue;
            const std::string& notice_text = cells[first_field + 2];
            const std::optional<std::string_view> label = _classify_notice_group(notice_text);
            if (!label) continue;
            for (MarketPriceGroup& group : schedule.groups) {
                if (group.label == *label) {
                    group.notices.push_back(MarketPriceNotice{*remembered_year, half, *announce_date,
                                                              std::string(trim_unicode_space(notice_text))});
                }
            }
        }
    }
    for (MarketPriceGroup& group : schedule.groups) {
        std::stable_sort(
            group.notices.begin(), group.notices.end(),
            [](const MarketPriceNotice& a, const MarketPriceNotice& b) { return a.announce_date < b.announce_date; });
    }
    return schedule;
}

std::vector<LaborWageEntry> fetch_labor_wage_table(const InstituteTransport& transport) {
    return read_page<std::vector<LaborWageEntry>>(
        fetch_page(LABOR_WAGE_URL, transport), parse_labor_wage_html,
        [](const std::vector<LaborWageEntry>& entries) { return entries.empty(); });
}

MarketPriceSchedule fetch_standard_market_price_schedule(const InstituteTransport& transport) {
    return read_page<MarketPriceSchedule>(fetch_page(STANDARD_MARKET_PRICE_URL, transport),
                                          parse_standard_market_price_html, [](const MarketPriceSchedule& schedule) {
                                              return std::all_of(
                                                  schedule.groups.begin(), schedule.groups.end(),
                                                  [](const MarketPriceGroup& group) { return group.notices.empty(); });
                                          });
}

std::optional<Decimal> get_labor_wage(Date date, std::string_view group) {
    return get_labor_wage(date, group, fetch_labor_wage_table());
}

std::optional<MarketPriceNotice> get_applicable_notice(std::string_view label, Date date,
                                                       const MarketPriceSchedule& schedule) {
    const MarketPriceNotice* notice = latest_on_or_before(schedule.notices_of(label), date);
    if (notice == nullptr) return std::nullopt;
    return *notice;
}

std::optional<MarketPriceNotice> get_applicable_notice(std::string_view label, Date date) {
    return get_applicable_notice(label, date, fetch_standard_market_price_schedule());
}

}  // namespace semir
