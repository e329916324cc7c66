#pragma once
// Reader of a priced bill of quantities (도급내역서 / 단가산출서): the "내역서" sheet of an .xls or
// .xlsx workbook as estimating software lays it out.
//
//   title row
//   공종명 | 규격 | 수량 | 단위 | 재료비 | 노무비 | 경비 | 합계 | 비고         first header row
//                           단가 금액 | 단가 금액 | 단가 금액 | 단가 금액           second header row
//   grand total of the whole work (1 식, amounts only)
//   summary rows of districts and work types (식, no unit prices) mixed with priced items
//
// The columns are fixed by position (see the column constants below), not found by their headings.
// What is returned: the grand totals by cost kind and every priced item with its unit prices. The
// row parser works on any two-dimensional array of cells, apart from the file access.
//
// Content never fails: what is not found is left absent and explained in `parse_warnings`. Only a
// file that cannot be opened as a workbook fails (WorkbookError, with the reader's message).

#include "platform/documents/workbook_reader.h"
#include "platform/text/decimal.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// One cell as the row parser sees it: absent (an empty cell), a text, or a number. A number keeps
// its text form, which is what number reading and text reading both start from: a whole number held
// exactly is its digits ("12"); a floating-point value is the shortest text that reads back as the
// same double, an integral one keeping one decimal place ("12.0", "0.1", "1e+16").
struct BreakdownCell {
    enum class Kind : std::uint8_t { absent, text, number };

    Kind kind = Kind::absent;
    // The text, or the number's text form. Reading a workbook, the parser leaves it empty for a
    // number in a column it reads only as a number (see `binary`).
    std::string text;
    // A number that came as a double keeps it: it reads as a decimal faster than its text does,
    // and to the same value.
    std::optional<double> binary;

    [[nodiscard]] static BreakdownCell of_text(std::string text);
    [[nodiscard]] static BreakdownCell of_double(double value);
    // A whole number written in decimal digits with an optional sign; leading zeros are dropped.
    [[nodiscard]] static BreakdownCell of_whole_number(std::string_view digits);
};

// A row is as long as the sheet says; a cell beyond its end counts as missing.
using BreakdownRow = std::vector<BreakdownCell>;

// Column positions, from 0 (the sheet's first column).
inline constexpr std::size_t COL_NAME = 0;             // 공종명
inline constexpr std::size_t COL_SIZE_GRADE = 1;       // 규격
inline constexpr std::size_t COL_QUANTITY = 2;         // 수량
inline constexpr std::size_t COL_UNIT = 3;             // 단위
inline constexpr std::size_t COL_MATERIAL_PRICE = 4;   // 재료비 단가
inline constexpr std::size_t COL_MATERIAL_AMOUNT = 5;  // 재료비 금액
inline constexpr std::size_t COL_LABOR_PRICE = 6;      // 노무비 단가
inline constexpr std::size_t COL_LABOR_AMOUNT = 7;     // 노무비 금액
inline constexpr std::size_t COL_EXPENSE_PRICE = 8;    // 경비 단가
inline constexpr std::size_t COL_EXPENSE_AMOUNT = 9;   // 경비 금액
inline constexpr std::size_t COL_TOTAL_PRICE = 10;     // 합계 단가
inline constexpr std::size_t COL_TOTAL_AMOUNT = 11;    // 합계 금액
inline constexpr std::size_t COL_REMARKS = 12;         // 비고, never read
// A priced item fills every column up to the total amount.
inline constexpr std::size_t MIN_LEAF_CELLS = 12;

inline constexpr std::string_view HEADER_LABEL = "공종명";
inline constexpr std::string_view SUMMARY_UNIT = "식";
inline constexpr std::string_view BREAKDOWN_SHEET_NAME = "내역서";

inline constexpr std::string_view WARNING_NO_HEADER =
    "'공종명' 헤더 행을 찾지 못했습니다 — 예상한 내역서 형식이 아닌 것 같습니다. 다른 형식의 파일이거나 "
    "시트 구조가 다를 수 있습니다.";
inline constexpr std::string_view WARNING_NO_DATA_ROW = "헤더 다음에 데이터 행이 없습니다.";
inline constexpr std::string_view WARNING_NO_LEAF_ROW =
    "품목 라인(리프 행)을 하나도 찾지 못했습니다 — 내역서 구조가 예상과 다를 수 있습니다.";

struct BreakdownLineItem {
    std::string name;
    std::string size_grade;  // 규격, the size or grade ("25-24-150", "HD13"); empty when the cell is empty
    Decimal quantity;
    std::string unit;
    Decimal material_unit_price;  // won; 0 when the cell is empty or not a number
    Decimal labor_unit_price;
    Decimal expense_unit_price;
    Decimal total_unit_price;  // 합계 단가, greater than 0: the unit price the item method compares
    // The row of the sheet where the item stands, from 1 as a spreadsheet numbers it: how a line of
    // the adjustment is found again in the bill.
    std::size_t sheet_row = 0;
};

struct BreakdownParseResult {
    std::optional<Decimal> grand_material_cost;  // grand-total row, material amount
    std::optional<Decimal> grand_labor_cost;     // labour amount
    std::optional<Decimal> grand_expense_cost;   // expense amount
    std::optional<Decimal> grand_total;          // total amount
    std::vector<BreakdownLineItem> line_items;   // in sheet order
    std::vector<std::string> parse_warnings;     // Korean sentences
};

// Reads the sheet named "내역서", else the workbook's first sheet. A path ending in ".xls" (any
// case) is read as a legacy workbook, every other path as .xlsx. Throws WorkbookError when the
// file cannot be opened; damage met while reading becomes warnings ahead of the parser's own.
[[nodiscard]] BreakdownParseResult parse_breakdown_file(const std::filesystem::path& path);

// Whether parse_breakdown_file reads `path` as a legacy workbook: it ends in ".xls", in any case.
[[nodiscard]] bool is_legacy_workbook_path(const std::filesystem::path& path);

// How a reader hands out empty cells: a legacy sheet gives every cell of its width, an empty one as
// empty text; an xlsx sheet gives only the cells it stores.
enum class WorkbookFormat { legacy_xls, xlsx };

// parse_breakdown_file on a workbook already opened (a program that reads only one of the formats
// links only that reader).
[[nodiscard]] BreakdownParseResult parse_breakdown_workbook(WorkbookReader& workbook, WorkbookFormat format);

// Receives each priced item as it is found, in sheet order, with the result so far: its grand totals
// are final by the first item, since the grand-total row comes before the items.
using BreakdownItemHandler = std::function<void(const BreakdownParseResult& so_far, const BreakdownLineItem& item)>;

// parse_breakdown_workbook handing each item to `on_item` instead of keeping it (the result's
// line_items stays empty), so that a program that writes the items out as they come holds none of
// them. Without `on_item` the items are kept.
[[nodiscard]] BreakdownParseResult parse_breakdown_workbook(WorkbookReader& workbook, WorkbookFormat format,
                                                            const BreakdownItemHandler& on_item);

// Parses rows of cells. Never fails; problems become warnings.
[[nodiscard]] BreakdownParseResult parse_breakdown_rows(const std::vector<BreakdownRow>& rows);

// The first row that has a cell and whose first cell, with every space removed, is "공종명".
[[nodiscard]] std::optional<std::size_t> _find_header_row(const std::vector<BreakdownRow>& rows);

// Number reading: absent for an absent cell, an empty text or a text that is not a decimal number
// (white space around it allowed, no thousands separators).
[[nodiscard]] std::optional<Decimal> _to_decimal(const BreakdownCell& cell);

// Header test: the text form with every ordinary space removed and white space trimmed at both ends.
[[nodiscard]] std::string _norm(const BreakdownCell& cell);

}  // namespace semir
