/*
 * Turns the extracted text of a contract PDF into a ParsedContract by looking up fixed labels and
 * reading the lines that follow them. parse_contract_pdf joins the page texts, _clean_lines cuts
 * them into trimmed lines, and parse_contract_lines fills the result field by field. Text values
 * are taken as they stand, while dates and amounts go through a LinePattern first and are then
 * converted, so a value can be found and still end up absent. The functions share no changing
 * state. Within parse_contract_lines the order matters: the character count and the bid date are
 * set before the scan check and the contract kind read them.
 */
#include "sources/contract_parser.h"

#include "platform/documents/pdf/pdf_text.h"
#include "platform/text/utf8_text.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace semir {

namespace contract_parser_detail {
namespace {

// Labels of the contract form, as printed.
constexpr std::string_view kProjectNameLabel = "공사명";
// Labels are compared with whole trimmed lines, so "계약일자:" or a label with its value on the same
// line is not recognised.
constexpr std::string_view kOrderingAgencyLabel = "수요기관명(발주처)";
constexpr std::string_view kContractorLabel = "대표계약자";
constexpr std::string_view kContractNumberLabel = "계약번호";
constexpr std::string_view kContractDateLabel = "계약일자";
// Tried in this order; the second is consulted only when the first yields no valid date.
constexpr std::string_view kBidDateLabels[] = {"입찰일", "입찰일자"};
constexpr std::string_view kContractMethodLabel = "계약방법";
// This word and the next are searched for inside a line, unlike the labels, which must equal it.
constexpr std::string_view kNegotiated = "수의계약";
constexpr std::string_view kBid = "입찰";
constexpr std::string_view kCommencementDateLabel = "착공일자";
constexpr std::string_view kCompletionDateLabel = "금차준공일자";
constexpr std::string_view kContractAmountLabel = "금차계약금액";
constexpr std::string_view kGuaranteeAmountLabel = "계약보증금";
constexpr std::string_view kLawModeLabel = "계약법구분";
constexpr std::string_view kAdjustmentMethodLabel = "물가변동적용기준";

constexpr std::string_view kWon = "원";

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one to `max_digits` ASCII digits at text[*offset] as a number; advances *offset.
std::optional<int> read_number(std::string_view text, std::size_t* offset, std::size_t min_digits,
                               std::size_t max_digits) {
    int value = 0;
    std::size_t count = 0;
    // Stops at max_digits even if more digits follow. The surplus digit is left at *offset, where
    // the caller's check for a separator or the end of the text rejects it: "2024.123.1" fails
    // because "3" stands where a separator is due.
    while (count < max_digits && *offset < text.size() && is_ascii_digit(text[*offset])) {
        value = value * 10 + (text[*offset] - '0');
        ++*offset;
        ++count;
    }
    if (count < min_digits) return std::nullopt;
    return value;
}

bool read_date_separator(std::string_view text, std::size_t* offset) {
    if (*offset < text.size() && (text[*offset] == '.' || text[*offset] == '/')) {
        ++*offset;
        return true;
    }
    return false;
}

// Numbers of the right shape only; 2024.13.45 passes here and is turned down by _parse_date.
struct DateParts {
    int year;
    int month;
    int day;
};

// The whole text is yyyy(./)m(./)d with one or two digits for month and day.
std::optional<DateParts> match_date(std::string_view text) {
    std::size_t offset = 0;
    const auto year = read_number(text, &offset, 4, 4);
    if (!year || !read_date_separator(text, &offset)) return std::nullopt;
    const auto month = read_number(text, &offset, 1, 2);
    if (!month || !read_date_separator(text, &offset)) return std::nullopt;
    const auto day = read_number(text, &offset, 1, 2);
    // Requiring the end of the text refuses anything after the day, such as a time or a closing
    // point.
    if (!day || offset != text.size()) return std::nullopt;
    return DateParts{*year, *month, *day};
}

// A match covers the whole line, so the line itself is returned. Nothing is trimmed here: a
// leading or trailing blank prevents the match, which is why callers pass cleaned lines.
std::optional<std::string_view> find_date(std::string_view line) {
    if (!match_date(line)) return std::nullopt;
    return line;
}

// The first run "digit, then digits and commas" that is followed by optional white space and "원".
// A shorter run cannot match where the whole run does not (it would end before a digit or comma), so
// each run is tried once.
std::optional<std::string_view> find_money(std::string_view line) {
    // In "제3차 1,234,000 원" the run "3" is followed by "차" and is given up; the scan goes on from
    // there and returns "1,234,000".
    std::size_t offset = 0;
    while (offset < line.size()) {
        if (!is_ascii_digit(line[offset])) {
            ++offset;
            continue;
        }
        const std::size_t begin = offset;
        while (offset < line.size() && (is_ascii_digit(line[offset]) || line[offset] == ',')) ++offset;
        // The end of the run is kept apart from `after`, so the white space skipped before "원"
        // stays out of the match.
        const std::size_t end = offset;
        std::size_t after = end;
        while (after < line.size()) {
            char32_t c = 0;
            const std::size_t length = decode_utf8_at(line, after, &c);
            if (!is_unicode_space(c)) break;
            after += length;
        }
        if (line.substr(after).starts_with(kWon)) return line.substr(begin, end - begin);
    }
    return std::nullopt;
}

// Index of the first line equal to the label, or lines.size().
std::size_t find_label(const std::vector<std::string>& lines, std::string_view label) {
    const auto found = std::find(lines.begin(), lines.end(), label);
    return static_cast<std::size_t>(std::distance(lines.begin(), found));
}

}  // namespace

// The patterns hold plain function pointers, which lets the finders stay private to this file
// while other files use them through the header.
const LinePattern DATE_RE{&find_date};
const LinePattern MONEY_RE{&find_money};

std::vector<std::string> _clean_lines(std::string_view raw_text) {
    std::vector<std::string> lines;
    while (!raw_text.empty()) {
        const std::size_t feed = raw_text.find('\n');
        const std::string_view piece = trim_unicode_space(raw_text.substr(0, feed));
        if (!piece.empty()) lines.emplace_back(piece);
        // Without a further line feed the piece just handled was the last one, and there is
        // nothing to remove from the front.
        if (feed == std::string_view::npos) break;
        raw_text.remove_prefix(feed + 1);
    }
    return lines;
}

std::optional<std::string> _value_immediately_after(const std::vector<std::string>& lines, std::string_view label) {
    const std::size_t at = find_label(lines, label);
    // Covers both failures at once: a missing label gives at == lines.size(), and a label on the
    // last line gives at + 1 == lines.size().
    if (at + 1 >= lines.size()) return std::nullopt;
    return lines[at + 1];
}

std::optional<std::string> _value_matching_after(const std::vector<std::string>& lines, std::string_view label,
                                                 const LinePattern& pattern, std::size_t look_ahead) {
    const std::size_t at = find_label(lines, label);
    if (at >= lines.size()) return std::nullopt;
    // The label exists here, so the subtraction cannot wrap. With 12 lines and the label at index
    // 10, one line remains and only index 11 is tried, even with a look-ahead of 3.
    const std::size_t count = std::min(look_ahead, lines.size() - at - 1);
    for (std::size_t i = at + 1; i <= at + count; ++i) {
        // The whole line is returned, not the matched part; _parse_money runs the pattern again to
        // cut out the amount.
        if (pattern.find(lines[i])) return lines[i];
    }
    return std::nullopt;
}

std::optional<Decimal> _parse_money(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const auto match = MONEY_RE.find(*text);
    if (!match) return std::nullopt;
    std::string digits;
    // Copying digits alone drops the commas: "1,234,000" becomes "1234000".
    std::copy_if(match->begin(), match->end(), std::back_inserter(digits), is_ascii_digit);
    return Decimal::try_parse(digits);
}

std::optional<Date> _parse_date(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto parts = match_date(trim_unicode_space(*text));
    // Year 0 exists in the proleptic calendar of <chrono> but in no contract.
    if (!parts || parts->year < 1) return std::nullopt;
    // Building the date does not check it; ok() below does, and refuses 2024.02.30 or month 13.
    // Two digits at most keep month and day within what the chrono types can hold.
    const Date date{std::chrono::year{parts->year}, std::chrono::month{static_cast<unsigned>(parts->month)},
                    std::chrono::day{static_cast<unsigned>(parts->day)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace contract_parser_detail

namespace {

using namespace contract_parser_detail;

std::vector<std::string> cleaned(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    result.reserve(lines.size());
    for (const std::string& line : lines) {
        const std::string_view trimmed = trim_unicode_space(line);
        if (!trimmed.empty()) result.emplace_back(trimmed);
    }
    return result;
}

std::string join_names(const std::vector<std::string_view>& names) {
    std::string joined;
    for (const std::string_view name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

}  // namespace

ParsedContract parse_contract_lines(const std::vector<std::string>& raw_lines) {
    const std::vector<std::string> lines = cleaned(raw_lines);
    ParsedContract result;

    // Counts characters rather than bytes: a Hangul syllable takes three bytes in UTF-8, so 70 of
    // them would already pass the 200 threshold if bytes were counted.
    for (const std::string& line : lines) result.source_char_count += count_code_points(line);

    result.project_name = _value_immediately_after(lines, kProjectNameLabel);
    result.ordering_agency = _value_immediately_after(lines, kOrderingAgencyLabel);
    result.contractor_name = _value_immediately_after(lines, kContractorLabel);
    result.contract_number = _value_immediately_after(lines, kContractNumberLabel);

    // Only the first line of date shape counts: an impossible date there is not passed over.
    result.contract_date = _parse_date(_value_matching_after(lines, kContractDateLabel, DATE_RE));
    for (const std::string_view label : kBidDateLabels) {
        // An impossible date under the first label leaves bid_date empty, so the second label
        // still gets its turn.
        if (!result.bid_date) result.bid_date = _parse_date(_value_matching_after(lines, label, DATE_RE));
    }
    result.commencement_date = _parse_date(_value_matching_after(lines, kCommencementDateLabel, DATE_RE));
    result.completion_date = _parse_date(_value_matching_after(lines, kCompletionDateLabel, DATE_RE));

    result.contract_amount = _parse_money(_value_matching_after(lines, kContractAmountLabel, MONEY_RE));
    result.contract_guarantee_amount = _parse_money(_value_matching_after(lines, kGuaranteeAmountLabel, MONEY_RE));

    if (const auto law_text = _value_immediately_after(lines, kLawModeLabel)) {
        result.law_mode = law_mode_from_value(*law_text);
        // The unknown value is quoted in the warning; a missing label leaves law_mode absent
        // without one.
        if (!result.law_mode) result.parse_warnings.push_back("알 수 없는 계약법구분 값: '" + *law_text + "'");
    }

    result.adjustment_method_hint = _value_immediately_after(lines, kAdjustmentMethodLabel);

    // A negotiated contract has no bid: its prices are measured from the contract date, so a mention
    // of 수의계약 anywhere wins over a bid date printed elsewhere on the form.
    const auto mentions = [](const std::string& line, std::string_view word) {
        return line.find(word) != std::string::npos;
    };
    // "입찰" is looked for in the value of this label only, because it is also part of the label
    // "입찰일" and a search of all lines would match a form that merely prints that label.
    const std::optional<std::string> method = _value_immediately_after(lines, kContractMethodLabel);
    if (std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return mentions(line, kNegotiated); })) {
        result.contract_kind = ContractKind::NEGOTIATED;
    } else if (result.bid_date || (method && mentions(*method, kBid))) {
        result.contract_kind = ContractKind::COMPETITIVE;
    }

    // A scan gets this single warning in place of the list of missing items. Whatever was read
    // above stays in the result, so callers have to ask looks_like_scanned_pdf() themselves.
    if (result.looks_like_scanned_pdf()) {
        result.parse_warnings.emplace_back(
            "이 PDF에서는 글자를 거의 추출하지 못했습니다. 스캔(이미지) 계약서로 보이며, 이 경우 자동 추출이 "
            "불가능합니다 — 공통 정보를 직접 입력해주세요.");
    } else {
        std::vector<std::string_view> missing;
        if (!result.project_name) missing.push_back(kProjectNameLabel);
        // Also reached when the label is there but its date or amount could not be converted; the
        // warning does not tell the two cases apart.
        if (!result.contract_date) missing.push_back(kContractDateLabel);
        if (!result.contract_amount) missing.push_back(kContractAmountLabel);
        if (!missing.empty()) {
            result.parse_warnings.push_back("다음 항목을 찾지 못했습니다: " + join_names(missing) +
                                            " — 계약서 양식이 다를 수 있습니다. 직접 확인해주세요.");
        }
    }
    return result;
}

ParsedContract parse_contract_pdf(const std::filesystem::path& path) {
    std::string text;
    const std::vector<std::string> pages = extract_pdf_page_texts(path);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Without the feed, the last line of one page and the first of the next could run
        // together, and neither would equal a label. Extra empty lines do no harm, since
        // _clean_lines drops them.
        if (i > 0) text += '\n';
        text += pages[i];
    }
    return parse_contract_lines(_clean_lines(text));
}

}  // namespace semir
