#include "platform/documents/xls/xls_reader.h"

#include "platform/documents/workbook_reader.h"
#include "platform/documents/xls/biff_records.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace semir {
namespace {

constexpr std::string_view kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::string open_failure_reason(biff::OpenFailure failure) {
    switch (failure) {
        case biff::OpenFailure::unreadable: return "파일이 없거나 읽을 수 없습니다.";
        case biff::OpenFailure::no_workbook_stream: return "엑셀 통합 문서가 들어 있지 않습니다.";
        case biff::OpenFailure::unsupported_version:
            return "지원하지 않는 옛 xls 형식입니다. 엑셀 97-2003 형식(.xls)이나 .xlsx로 저장한 뒤 다시 시도해주세요.";
        case biff::OpenFailure::encrypted:
            return "암호가 걸린 파일은 읽을 수 없습니다. 암호를 풀고 저장한 뒤 다시 시도해주세요.";
        case biff::OpenFailure::too_large:
            return "통합 문서가 " + std::to_string(biff::WorkbookStream::MAX_STREAM_BYTES / (1024 * 1024)) +
                   "MB를 넘어 읽지 않았습니다.";
        case biff::OpenFailure::not_compound_file:
        case biff::OpenFailure::none: break;
    }
    return "xls 파일이 손상되었습니다.";
}

}  // namespace

XlsWorkbook::XlsWorkbook(const std::filesystem::path& path, XlsLimits limits) : path_(path), limits_(limits) {
    // A legacy workbook is a compound document; its first bytes say so.
    std::array<char, 8> signature{};
    std::ifstream file(path, std::ios::binary);
    if (!file) throw WorkbookError(workbook_failure(path, "파일이 없거나 읽을 수 없습니다."));
    file.read(signature.data(), static_cast<std::streamsize>(signature.size()));
    const std::string_view head(signature.data(), static_cast<std::size_t>(file.gcount()));
    if (head != kCompoundFileSignature) {
        const bool zip = head.substr(0, 4) == std::string_view("PK\x03\x04", 4);
        throw WorkbookError(workbook_failure(
            path, zip ? "xls(엑셀 97-2003) 형식이 아닙니다. xlsx 파일로 보이니 확장자를 .xlsx로 바꿔 주세요."
                      : "xls(엑셀 97-2003) 형식이 아닙니다."));
    }
    file.close();

    stream_ = std::make_unique<biff::WorkbookStream>(path);
    const biff::Globals& globals = stream_->globals();
    if (globals.failure != biff::OpenFailure::none) {
        throw WorkbookError(workbook_failure(path, open_failure_reason(globals.failure)));
    }
    if (globals.sheets.empty()) {
        throw WorkbookError(
            workbook_failure(path, globals.damaged ? "xls 파일이 손상되었습니다." : "시트가 하나도 없습니다."));
    }
    for (const biff::SheetEntry& sheet : globals.sheets) sheet_names_.push_back(sheet.name);
    if (globals.damaged) warn("통합 문서 정보가 손상되어 일부만 읽었습니다.");
}

XlsWorkbook::~XlsWorkbook() = default;

namespace {

// Gathers a sheet's cells row by row and hands each row out whole, with the sheet's width. Cells must
// come in row order; within a row they may come in any order, and a later one for the same position
// replaces an earlier one. They nearly always come in column order: each is written straight into
// the row, whose cells and their texts keep their room from row to row, and only a row that came
// otherwise is sorted.
class RowAssembler {
public:
    RowAssembler(std::uint32_t width, std::uint64_t max_text_bytes, const SheetRowHandler& handler)
        : width_(width), max_text_bytes_(max_text_bytes), handler_(handler) {}

    // Throws SheetTextLimit when the texts handed out pass the limit.
    void add(const biff::Cell& cell) {
        // Both passes see the same records; should the file change between them, what no longer fits
        // is left out rather than break the row order or the width.
        if (cell.row < next_row_ || cell.column >= width_) return;
        while (next_row_ < cell.row) flush();
        if (count_ == cells_.size()) cells_.emplace_back();
        SheetCell& out = cells_[count_];
        if (count_ > 0 && cell.column <= cells_[count_ - 1].column) in_column_order_ = false;
        ++count_;
        out.column = cell.column;
        out.kind = kind_of(cell.kind);
        out.number = cell.kind == biff::CellKind::error ? 0.0 : cell.number;
        if (cell.kind == biff::CellKind::error) {
            out.text = biff::error_text(static_cast<std::uint8_t>(cell.number));
        } else {
            out.text.assign(cell.text);
        }
        text_bytes_ += out.text.size();
        if (text_bytes_ > max_text_bytes_) throw SheetTextLimit{};
    }
    // Hands out the rows up to `rows` (the rows that have not been handed out yet).
    void finish(std::uint32_t rows) {
        while (next_row_ < rows) flush();
    }

    struct SheetTextLimit {};

private:
    static SheetCellKind kind_of(biff::CellKind kind) {
        switch (kind) {
            case biff::CellKind::number: return SheetCellKind::number;
            case biff::CellKind::text: return SheetCellKind::text;
            case biff::CellKind::boolean: return SheetCellKind::boolean;
            case biff::CellKind::error: return SheetCellKind::error;
        }
        return SheetCellKind::text;
    }

    // Sorts the row's cells by column, keeping the last of several for one position; returns how many
    // are kept.
    std::size_t put_in_column_order() {
        const auto first = cells_.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(count_);
        // Stable: of two cells for one position, the later record stays behind the earlier.
        std::stable_sort(first, last, [](const SheetCell& a, const SheetCell& b) { return a.column < b.column; });
        std::size_t kept = 0;
        for (std::size_t at = 0; at < count_; ++at) {
            if (kept > 0 && cells_[kept - 1].column == cells_[at].column) --kept;  // the later record wins
            if (kept != at) std::swap(cells_[kept], cells_[at]);
            ++kept;
        }
        return kept;
    }

    void flush() {
        const std::size_t kept = in_column_order_ ? count_ : put_in_column_order();
        handler_(SheetRow{next_row_, width_, std::span<const SheetCell>(cells_.data(), kept)});
        count_ = 0;
        in_column_order_ = true;
        ++next_row_;
    }

    std::uint32_t width_;
    std::uint64_t max_text_bytes_;
    const SheetRowHandler& handler_;
    std::vector<SheetCell> cells_;  // the current row's first count_ cells, in the order they came
    std::size_t count_ = 0;
    bool in_column_order_ = true;
    std::uint32_t next_row_ = 0;
    std::uint64_t text_bytes_ = 0;
};

// Where a sheet's cells are: found by a first pass over its records, which decodes no text.
struct SheetExtent {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    bool in_row_order = true;
};

}  // namespace

void XlsWorkbook::read_sheet(std::size_t index, const SheetRowHandler& handler) {
    if (index >= sheet_names_.size()) {
        throw WorkbookError(workbook_failure(path_, "시트 번호 " + std::to_string(index + 1) + "이(가) 없습니다."));
    }
    const std::string& name = sheet_names_[index];
    announce_rows(0);

    // Every row is as wide as the sheet's widest, which is known only after the last record: a first
    // pass finds the extent from the cells actually stored (the DIMENSIONS record often counts
    // formatted empty cells too), the second hands the rows out as they come.
    SheetExtent extent;
    std::uint32_t last_row = 0;
    stream_->walk_sheet(index, false, [&](const biff::Cell& cell) {
        extent.rows = std::max(extent.rows, cell.row + 1);
        extent.columns = std::max<std::uint32_t>(extent.columns, cell.column + 1u);
        if (cell.row < last_row) extent.in_row_order = false;
        last_row = cell.row;
    });

    announce_rows(extent.rows);
    RowAssembler rows(extent.columns, limits_.max_sheet_text_bytes, handler);
    biff::SheetWalk walk;
    try {
        if (extent.in_row_order) {
            walk = stream_->walk_sheet(index, true, [&](const biff::Cell& cell) { rows.add(cell); });
        } else {
            // Rows stored out of order, which Excel does not write but other programs may: this sheet
            // is held whole and put in order.
            struct Held {
                biff::Cell cell;
                std::uint32_t text;
            };
            std::vector<Held> held;
            biff::TextPool texts;
            std::uint64_t text_bytes = 0;
            walk = stream_->walk_sheet(index, true, [&](const biff::Cell& cell) {
                text_bytes += cell.text.size();
                if (text_bytes > limits_.max_sheet_text_bytes) throw RowAssembler::SheetTextLimit{};
                held.push_back({cell, texts.add(cell.text)});
            });
            std::stable_sort(held.begin(), held.end(),
                             [](const Held& a, const Held& b) { return a.cell.row < b.cell.row; });
            for (Held& entry : held) {
                entry.cell.text = texts.at(entry.text);
                rows.add(entry.cell);
            }
        }
        rows.finish(extent.rows);
    } catch (const RowAssembler::SheetTextLimit&) {
        throw WorkbookError(workbook_failure(path_, "시트 '" + name + "'의 글자가 " +
                                                        std::to_string(limits_.max_sheet_text_bytes / (1024 * 1024)) +
                                                        "MB를 넘어 읽지 않았습니다."));
    }
    if (walk.damaged) warn("시트 '" + name + "'의 기록이 손상되어 일부만 읽었습니다.");
    if (walk.missing_shared_strings > 0) {
        warn("시트 '" + name + "'에서 없는 공유 문자열을 가리키는 셀 " + std::to_string(walk.missing_shared_strings) +
             "개를 빈 칸으로 읽었습니다.");
    }
}

}  // namespace semir
