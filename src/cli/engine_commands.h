#pragma once
// semir-cli item|index|service|combined|single-item CASE.json: one adjustment method on a case file, its result
// record as JSON on stdout, and on request the workbook and the draft review opinion.

#include "cli/commands.h"

#include <array>
#include <string_view>

namespace semir::cli {

[[nodiscard]] int run_item(Arguments arguments);
[[nodiscard]] int run_index(Arguments arguments);
[[nodiscard]] int run_service(Arguments arguments);
[[nodiscard]] int run_combined(Arguments arguments);
[[nodiscard]] int run_single_item(Arguments arguments);

// The files an engine command writes on request, each named after its option.
inline constexpr std::string_view XLSX_OPTION = "--xlsx";
inline constexpr std::string_view REVIEW_OPTION = "--review";
inline constexpr std::array<std::string_view, 2> XLSX_AND_REVIEW_OPTIONS{XLSX_OPTION, REVIEW_OPTION};
inline constexpr std::array<std::string_view, 1> XLSX_OPTIONS{XLSX_OPTION};

// Names and usages without the run functions, for the table of a program that hands them over.
inline constexpr Command ITEM_SYNTAX{"item", "item 사례파일 [--xlsx 내역.xlsx] [--review 검토의견서.docx]", nullptr};
inline constexpr Command INDEX_SYNTAX{"index", "index 사례파일 [--xlsx 내역.xlsx] [--review 검토의견서.docx]", nullptr};
inline constexpr Command SERVICE_SYNTAX{"service", "service 사례파일 [--xlsx 조정요구서.xlsx]", nullptr};
inline constexpr Command COMBINED_SYNTAX{"combined", "combined 사례파일 --xlsx 통합본.xlsx", nullptr};
inline constexpr Command SINGLE_ITEM_SYNTAX{
    "single-item", "single-item 사례파일 [--xlsx 단품조정.xlsx] [--review 검토의견서.docx]", nullptr};
inline constexpr Command ITEM_COMMAND{ITEM_SYNTAX.name, ITEM_SYNTAX.usage, run_item};
inline constexpr Command INDEX_COMMAND{INDEX_SYNTAX.name, INDEX_SYNTAX.usage, run_index};
inline constexpr Command SERVICE_COMMAND{SERVICE_SYNTAX.name, SERVICE_SYNTAX.usage, run_service};
inline constexpr Command COMBINED_COMMAND{COMBINED_SYNTAX.name, COMBINED_SYNTAX.usage, run_combined};
inline constexpr Command SINGLE_ITEM_COMMAND{SINGLE_ITEM_SYNTAX.name, SINGLE_ITEM_SYNTAX.usage, run_single_item};

}  // namespace semir::cli
