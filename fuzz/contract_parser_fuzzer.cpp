// Feeds arbitrary bytes, taken as the extracted text of a contract PDF, through the contract line
// parser, and checks what must hold for any input.
//   build-fuzz/fuzz/contract_parser_fuzzer fuzz/corpus/contract_parser -dict=fuzz/contract_parser.dict

#include "platform/text/utf8_text.h"
#include "sources/contract_parser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A trap stops the run on the offending input and, unlike assert, still fires when NDEBUG is
// defined.
void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace semir;
    using namespace semir::contract_parser_detail;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = _clean_lines(text);

    std::size_t characters = 0;
    for (const std::string& line : lines) {
        require(!line.empty() && line.find('\n') == std::string::npos);
        // Trimming can only shorten a line, so an equal size proves no space was left at either
        // end.
        require(trim_unicode_space(line).size() == line.size());
        // Counts code points, not bytes: a Hangul syllable is three bytes in UTF-8 but adds one
        // here.
        characters += count_code_points(line);
        // A line without an amount or date passes; only a value actually found is checked.
        if (const auto amount = _parse_money(line)) require(!amount->is_negative());
        if (const auto date = _parse_date(line)) require(date->ok());
    }

    const ParsedContract parsed = parse_contract_lines(lines);
    require(parsed.source_char_count == characters);
    // Each code point takes at least one input byte, so a larger count would mean cleaning had
    // added text.
    require(parsed.source_char_count <= size);
    require(parsed.looks_like_scanned_pdf() == (characters < MIN_TEXT_CHARS_FOR_PARSING));
    require(parsed.parse_warnings.size() <= 2);
    for (const auto* date : {&parsed.contract_date, &parsed.commencement_date, &parsed.completion_date}) {
        // A date may be absent, but a present one must exist in the calendar: 30 February fails
        // ok().
        if (*date) require((*date)->ok());
    }
    return 0;
}
