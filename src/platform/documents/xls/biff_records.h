#pragma once
// The records of a legacy Excel workbook (BIFF8, Excel 97-2003, and BIFF5, Excel 5/95): the workbook
// stream read from its compound file as it is needed, the list of sheets, the shared strings, and the
// cells of one sheet.
//
// Every length and offset read from the file is checked against the stream before use, and no
// allocation is sized by a count the file declares: a record that does not fit ends the walk, keeping
// what was read before it.

#include "platform/documents/xls/compound_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace semir::biff {

struct Record {
    std::uint16_t type = 0;
    std::span<const std::uint8_t> data;  // valid until the next read from the RecordStream
};

// The records of a workbook stream, read in order through a buffer, so that the stream is never held
// whole. A record cut off by the end of the stream ends the records.
class RecordStream {
public:
    explicit RecordStream(CompoundStream stream);

    // Goes on reading at `offset` of the stream.
    void seek(std::uint64_t offset);
    // The next record, or nothing at the end of the stream.
    [[nodiscard]] std::optional<Record> next();
    // The next record if it is of type `type`; otherwise nothing, and that record is not consumed.
    [[nodiscard]] std::optional<Record> next_if(std::uint16_t type);

private:
    // At least `count` unread bytes buffered, if the stream has them.
    bool fill(std::size_t count);

    CompoundStream stream_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
};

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

enum class CellKind : std::uint8_t { number, text, boolean, error };

// One stored value of a sheet. An error keeps its BIFF code in `number`; `text` is valid during the
// call that hands the cell out.
struct Cell {
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    CellKind kind = CellKind::number;
    double number = 0.0;
    std::string_view text;
};

// What walking a sheet's records met besides cells.
struct SheetWalk {
    bool damaged = false;                    // the sheet's records ended before its EOF
    std::size_t missing_shared_strings = 0;  // cells pointing past the shared-string table
};

using CellHandler = std::function<void(const Cell& cell)>;

class WorkbookStream {
public:
    // Most bytes of workbook stream read; a larger stream is refused as unreadable.
    static constexpr std::uint64_t MAX_STREAM_BYTES = 128ULL * 1024 * 1024;

    // Opens the "Workbook" (or BIFF5 "Book") stream and reads the globals. Never throws on content;
    // see globals().failure.
    explicit WorkbookStream(const std::filesystem::path& path);

    [[nodiscard]] const Globals& globals() const { return globals_; }
    // Hands the valued cells of sheet `index` (into globals().sheets) to `handler` in the order of
    // their records, which is not always row order; cells beyond the largest BIFF8 sheet are dropped.
    // With `texts` false, texts are not decoded and come out empty: for a pass that needs only where
    // the cells are.
    SheetWalk walk_sheet(std::size_t index, bool texts, const CellHandler& handler);

private:
    void read_globals();

    std::optional<RecordStream> records_;
    Globals globals_;
};

// "#DIV/0!" and the other error values by their BIFF code.
[[nodiscard]] std::string error_text(std::uint8_t code);

}  // namespace semir::biff
