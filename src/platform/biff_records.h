#pragma once
// The records of a legacy Excel workbook (BIFF8, Excel 97-2003, and BIFF5, Excel 5/95): the workbook
// stream taken out of its compound file by libgsf, the list of sheets, the shared strings, and the
// cells of one sheet.
//
// Every length and offset read from the file is checked against the stream before use, and no
// allocation is sized by a count the file declares: a record that does not fit ends the walk, keeping
// what was read before it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace semir::biff {

struct Record {
    std::uint16_t type = 0;
    std::span<const std::uint8_t> data;
    std::size_t next = 0;  // offset of the following record in the stream
};

// The record starting at `offset`, if a whole one fits in the stream.
[[nodiscard]] std::optional<Record> record_at(std::span<const std::uint8_t> stream, std::size_t offset);

// Texts of a workbook, each held once; cells refer to them by number.
class TextPool {
public:
    std::uint32_t add(std::string_view text);
    [[nodiscard]] std::string_view at(std::uint32_t index) const;
    [[nodiscard]] std::size_t size() const { return offsets_.size() - 1; }

private:
    std::string text_;
    std::vector<std::size_t> offsets_{0};
};

struct SheetEntry {
    std::string name;
    std::uint32_t offset = 0;  // of the sheet's BOF record in the stream
    bool worksheet = true;     // false for chart, macro and module sheets, which hold no cells here
};

enum class OpenFailure {
    none,
    unreadable,
    not_compound_file,
    no_workbook_stream,
    unsupported_version,
    encrypted,
    too_large,
};

// What the workbook-globals part of the stream holds.
struct Globals {
    OpenFailure failure = OpenFailure::none;
    bool biff8 = true;
    std::uint16_t codepage = 1252;  // of the 8-bit texts of BIFF5
    std::vector<SheetEntry> sheets;
    TextPool shared_strings;
    bool damaged = false;  // the globals ended before their EOF record
};

enum class CellKind : std::uint8_t { number, shared_text, own_text, boolean, error };

// One stored value. Texts point into the shared strings or the sheet's own pool; an error keeps its
// BIFF code in `number`.
struct Cell {
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    CellKind kind = CellKind::number;
    std::uint32_t text = 0;
    double number = 0.0;
};

struct SheetCells {
    std::vector<Cell> cells;  // sorted by row and column, one per position (the last record wins)
    TextPool own_texts;       // texts stored in the sheet itself (LABEL, formula results)
    std::uint32_t rows = 0;   // the sheet's extent: its DIMENSIONS record, widened to every cell
    std::uint32_t columns = 0;
    bool damaged = false;     // the sheet's records ended before its EOF
    std::size_t missing_shared_strings = 0;  // cells pointing past the shared-string table
};

class WorkbookStream {
public:
    // Most bytes of workbook stream read; a larger stream is refused as unreadable.
    static constexpr std::uint64_t MAX_STREAM_BYTES = 128ULL * 1024 * 1024;

    // Reads the "Workbook" (or BIFF5 "Book") stream and the globals. Never throws on content; see
    // globals().failure.
    explicit WorkbookStream(const std::filesystem::path& path);

    [[nodiscard]] const Globals& globals() const { return globals_; }
    // The cells of sheet `index` (into globals().sheets).
    [[nodiscard]] SheetCells read_sheet(std::size_t index) const;
    // The text of a cell of kind shared_text or own_text.
    [[nodiscard]] std::string_view text_of(const Cell& cell, const SheetCells& sheet) const;

private:
    void read_globals();

    std::vector<std::uint8_t> stream_;
    Globals globals_;
};

// "#DIV/0!" and the other error values by their BIFF code.
[[nodiscard]] std::string error_text(std::uint8_t code);

}  // namespace semir::biff
