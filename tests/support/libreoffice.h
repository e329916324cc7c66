#pragma once
// LibreOffice headless as the real office client of the tests: it opens what our writers produce,
// evaluates it and converts it, so that a test reads back what a user's office program would show.
// Every run gets a profile of its own, so tests can run in parallel. A run costs seconds: convert
// several files in one run where a test can.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace semir::test {

// Evaluates a workbook and writes every sheet as UTF-8 CSV with the cells' values (not as shown):
// OUTDIR/<input stem>-<sheet name>.csv.
inline constexpr const char* CSV_ALL_SHEETS_FILTER =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";

// `soffice --headless --convert-to FILTER --outdir OUTDIR INPUT`. `filter` is what --convert-to
// takes ("txt", "pdf", "xls", CSV_ALL_SHEETS_FILTER, ...). Returns OUTDIR/<input stem>.<extension of
// the filter>; filters that write several files (one CSV per sheet) name them after that stem.
// Throws std::runtime_error with LibreOffice's output when it fails, hangs or writes nothing.
std::filesystem::path convert_with_libreoffice(const std::filesystem::path& input, const std::string& filter,
                                               const std::filesystem::path& outdir);

// The same for several inputs in one run; their stems must differ.
void convert_with_libreoffice(const std::vector<std::filesystem::path>& inputs, const std::string& filter,
                              const std::filesystem::path& outdir);

// The CSV file of one sheet written by CSV_ALL_SHEETS_FILTER.
[[nodiscard]] std::filesystem::path sheet_csv_path(const std::filesystem::path& outdir,
                                                   const std::filesystem::path& input, std::string_view sheet);

// A CSV file as LibreOffice writes it (comma, double quotes doubled inside quoted fields), rows of
// fields. Throws std::runtime_error when the file cannot be read.
using CsvTable = std::vector<std::vector<std::string>>;
[[nodiscard]] CsvTable read_csv(const std::filesystem::path& file);

// The field at a cell reference such as "B14"; empty when the row or column lies beyond the table.
[[nodiscard]] std::string csv_cell(const CsvTable& table, std::string_view reference);

}  // namespace semir::test
