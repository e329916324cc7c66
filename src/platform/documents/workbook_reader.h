#pragma once
// What the two spreadsheet readers (xlsx and legacy .xls) have in common: the sheets of a workbook,
// read row by row as stored values. A formula cell gives the value the spreadsheet program last saved
// with it, never the formula.
//
// Reading is streamed: a sheet is handed to the caller one row at a time, so that memory follows what
// the caller keeps, not the size of the file. Both readers are bounded (see the limits of each); a
// file that cannot be opened as a workbook fails with WorkbookError, while damage found part-way
// through a sheet ends the sheet early with a warning, keeping the rows read before it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// A workbook that cannot be read at all. what() is a Korean sentence naming the file and the reason.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "엑셀 파일을 읽을 수 없습니다: {path} — {reason}"
[[nodiscard]] std::string workbook_failure(const std::filesystem::path& path, std::string_view reason);

enum class SheetCellKind {
    number,   // `number`; for xlsx `text` also holds the number as written in the file ("12", "0.1")
    text,     // `text`, UTF-8
    boolean,  // `number` is 1 or 0
    error,    // `text` is the error code as the spreadsheet shows it ("#DIV/0!")
};

// A cell that holds a value. Empty cells are not delivered.
struct SheetCell {
    std::uint32_t column = 0;  // from 0 (column A)
    SheetCellKind kind = SheetCellKind::text;
    std::string text;
    double number = 0.0;
};

struct SheetRow {
    std::uint32_t index = 0;  // from 0 (row 1); strictly increasing within a sheet
    // Cells in the row counting empty ones up to the last cell the file declares for it
    // (xlsx: the last <c> element, valued or not; .xls: the sheet's width).
    std::uint32_t width = 0;
    std::span<const SheetCell> cells;  // the valued cells, columns strictly increasing, all < width
};

using SheetRowHandler = std::function<void(const SheetRow& row)>;

// The largest sheet either format can hold; positions beyond it are damage.
inline constexpr std::uint32_t MAX_SHEET_ROWS = 1048576;
inline constexpr std::uint32_t MAX_SHEET_COLUMNS = 16384;

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;

    // Sheet names in the workbook's order.
    [[nodiscard]] virtual const std::vector<std::string>& sheet_names() const = 0;
    // Streams the rows of sheet `index` (into sheet_names()) to `handler`, top to bottom. Rows that the
    // file does not mention at all may be skipped; the caller counts positions by SheetRow::index.
    // Throws WorkbookError when the sheet cannot be reached at all.
    virtual void read_sheet(std::size_t index, const SheetRowHandler& handler) = 0;
    // Korean sentences about damage met while opening or reading, in the order met.
    [[nodiscard]] const std::vector<std::string>& warnings() const { return warnings_; }
    // The rows of the sheet being read, when the reader knows them before it hands out the first row
    // (0 when it does not): a hint for the caller's memory, never a limit.
    [[nodiscard]] std::uint32_t announced_rows() const { return announced_rows_; }

protected:
    void warn(std::string message) { warnings_.push_back(std::move(message)); }
    void announce_rows(std::uint32_t rows) { announced_rows_ = rows; }

private:
    std::vector<std::string> warnings_;
    std::uint32_t announced_rows_ = 0;
};

}  // namespace semir
