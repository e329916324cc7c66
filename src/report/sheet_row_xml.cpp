#include "report/sheet_row_xml.h"

#include <array>
#include <charconv>
#include <system_error>

namespace semir {
namespace {

void append_int(std::string& out, std::int64_t value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool SheetRowXml::is_plain_text(std::string_view text) {
    // A text longer than a cell holds is refused by libxlsxwriter, with its message.
    constexpr std::size_t kLongestCellText = 32767;
    if (text.empty() || text.size() > kLongestCellText || is_c_space(text.front()) || is_c_space(text.back()))
        return false;
    for (const char c : text) {
        if (c == '&' || c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SheetRowXml::begin(int row) {
    row_number_.clear();
    append_int(row_number_, row);
    xml_.clear();
    xml_ += "<row r=\"";
    xml_ += row_number_;
    xml_ += "\">";
}

void SheetRowXml::cell_start(char column, std::int32_t style) {
    xml_ += "<c r=\"";
    xml_ += column;
    xml_ += row_number_;
    xml_ += '"';
    if (style != 0) {
        xml_ += " s=\"";
        append_int(xml_, style);
        xml_ += '"';
    }
}

void SheetRowXml::blank(char column, std::int32_t style) {
    cell_start(column, style);
    xml_ += "/>";
}

// libxlsxwriter writes a number with printf's "%.16G"; to_chars with the same precision gives the
// same digits (the C++ standard defines it by printf), with a small 'e' for the exponent.
void SheetRowXml::number(char column, std::int32_t style, double value) {
    cell_start(column, style);
    xml_ += "><v>";
    std::array<char, 32> digits{};
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 16);
    for (char* at = digits.data(); at != result.ptr; ++at) {
        if (*at == 'e') *at = 'E';
    }
    xml_.append(digits.data(), result.ptr);
    xml_ += "</v></c>";
}

void SheetRowXml::text(char column, std::int32_t style, std::string_view plain_text) {
    cell_start(column, style);
    xml_ += " t=\"inlineStr\"><is><t>";
    xml_ += plain_text;
    xml_ += "</t></is></c>";
}

std::string_view SheetRowXml::finish() {
    xml_ += "</row>";
    return xml_;
}

}  // namespace semir
