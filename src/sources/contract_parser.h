#pragma once
// Reader of the electronic construction contract (공사계약서) that the national e-procurement
// service (나라장터) prints as a PDF.
//
// Once its text is extracted, such a contract reads as alternating lines: a label, its value, the next
// label, its value. Known labels serve as anchors and the value is read from the line after the label,
// or from one of the next few lines that has the expected shape. A contract scanned from paper has no
// text layer; its result is flagged so that the caller fills nothing from it.

#include "calc_engine/common.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// Below this many characters of cleaned text the PDF is taken for a scan without a text layer.
inline constexpr std::size_t MIN_TEXT_CHARS_FOR_PARSING = 200;

// What the reader found; a field stays absent when its label or a usable value is missing.
struct ParsedContract {
    std::optional<std::string> project_name;           // 공사명
    std::optional<std::string> ordering_agency;        // 수요기관명(발주처)
    std::optional<std::string> contractor_name;        // 대표계약자
    std::optional<std::string> contract_number;        // 계약번호
    std::optional<Date> bid_date;                      // 입찰일 (입찰일자)
    std::optional<Date> contract_date;                 // 계약일자
    std::optional<Date> commencement_date;             // 착공일자
    std::optional<Date> completion_date;               // 금차준공일자
    std::optional<Decimal> contract_amount;            // 금차계약금액, won
    std::optional<Decimal> contract_guarantee_amount;  // 계약보증금, won
    std::optional<LawMode> law_mode;                   // 계약법구분
    // 수의계약 when the document says so anywhere; 경쟁입찰 when its 계약방법 names a bid (입찰) or it
    // gives a bid date; absent otherwise.
    std::optional<ContractKind> contract_kind;
    std::optional<std::string> adjustment_method_hint;  // 물가변동적용기준, as written
    std::size_t source_char_count = 0;                  // characters (code points) of all cleaned lines
    std::vector<std::string> parse_warnings;            // Korean sentences, in the order they arose

    // Too little text to be anything but a scan: the caller uses none of the fields.
    [[nodiscard]] bool looks_like_scanned_pdf() const { return source_char_count < MIN_TEXT_CHARS_FOR_PARSING; }
};

// Opens the PDF, extracts the text of its pages in order (joined by one line feed, so that a label at
// the foot of a page finds its value at the top of the next) and parses it. A file that cannot be
// opened or read as a PDF throws PdfError (platform/pdf_text.h); the content itself never fails.
[[nodiscard]] ParsedContract parse_contract_pdf(const std::filesystem::path& path);

// Parses text lines (as _clean_lines gives them; other lines are trimmed and empty ones dropped
// first). Never fails: what is not found stays absent and may be named in parse_warnings.
[[nodiscard]] ParsedContract parse_contract_lines(const std::vector<std::string>& lines);

// The building blocks, exposed for tests.
namespace contract_parser_detail {

// A line pattern: returns the matched part of the line, or nothing.
struct LinePattern {
    std::optional<std::string_view> (*find)(std::string_view line);
};

// The whole line is a date: four digits, "." or "/", one or two digits, "." or "/", one or two digits.
// Each separator may be either kind. Hyphens, or a final point after the day, do not match.
extern const LinePattern DATE_RE;
// Anywhere in the line, a digit 0-9 followed by digits and commas, optional white space, then "원".
// The match is the run of digits and commas.
extern const LinePattern MONEY_RE;

// Splits at line feeds, trims each piece, drops the empty ones.
[[nodiscard]] std::vector<std::string> _clean_lines(std::string_view raw_text);

// The line after the first line equal to `label`; nothing when the label is missing or last.
[[nodiscard]] std::optional<std::string> _value_immediately_after(const std::vector<std::string>& lines,
                                                                  std::string_view label);

// Of the (at most `look_ahead`) lines after the first line equal to `label`, the first in which
// `pattern` is found.
[[nodiscard]] std::optional<std::string> _value_matching_after(const std::vector<std::string>& lines,
                                                               std::string_view label, const LinePattern& pattern,
                                                               std::size_t look_ahead = 3);

// The first money match with its commas removed, as an exact whole number of won.
[[nodiscard]] std::optional<Decimal> _parse_money(const std::optional<std::string>& text);

// The trimmed text as a whole must be a date of the pattern above and a real calendar day.
[[nodiscard]] std::optional<Date> _parse_date(const std::optional<std::string>& text);

}  // namespace contract_parser_detail

}  // namespace semir
