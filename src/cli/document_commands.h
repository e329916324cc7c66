#pragma once
// semir-cli contract-pdf FILE.pdf | breakdown FILE.xls|FILE.xlsx: read one of the user's documents
// and print what the reader finds in it as JSON.

#include "cli/commands.h"
#include "sources/breakdown_parser.h"

namespace semir::cli {

[[nodiscard]] int run_contract_pdf(Arguments arguments);
[[nodiscard]] int run_breakdown(Arguments arguments);

// Name and usage without the run function, for the table of a program that hands the command over.
inline constexpr Command CONTRACT_PDF_SYNTAX{"contract-pdf", "contract-pdf 계약서.pdf", nullptr};
inline constexpr Command CONTRACT_PDF_COMMAND{CONTRACT_PDF_SYNTAX.name, CONTRACT_PDF_SYNTAX.usage, run_contract_pdf};
inline constexpr Command BREAKDOWN_SYNTAX{"breakdown", "breakdown 내역서.xls|내역서.xlsx", nullptr};
inline constexpr Command BREAKDOWN_COMMAND{BREAKDOWN_SYNTAX.name, BREAKDOWN_SYNTAX.usage, run_breakdown};

// The bill of quantities as JSON on stdout.
void print_breakdown(const BreakdownParseResult& result);
// Reads the bill from `workbook` and prints it as print_breakdown does, each item as soon as it is
// found, so that no item is held. A failure part-way leaves the text printed before it on stdout.
void print_breakdown(WorkbookReader& workbook, WorkbookFormat format);

}  // namespace semir::cli
