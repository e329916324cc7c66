#include "platform/xls_reader.h"

#include "platform/biff_records.h"
#include "platform/xlsx_package.h"

#include <array>
#include <fstream>
#include <string_view>

namespace semir {
namespace {

constexpr std::string_view kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::string open_failure_reason(biff::OpenFailure failure) {
    switch (failure) {
        case biff::OpenFailure::unreadable:
            return "파일이 없거나 읽을 수 없습니다.";
        case biff::OpenFailure::no_workbook_stream:
            return "엑셀 통합 문서가 들어 있지 않습니다.";
        case biff::OpenFailure::unsupported_version:
            return "지원하지 않는 옛 xls 형식입니다. 엑셀 97-2003 형식(.xls)이나 .xlsx로 저장한 뒤 다시 시도해주세요.";
        case biff::OpenFailure::encrypted:
            return "암호가 걸린 파일은 읽을 수 없습니다. 암호를 풀고 저장한 뒤 다시 시도해주세요.";
        case biff::OpenFailure::too_large:
            return "통합 문서가 " + std::to_string(biff::WorkbookStream::MAX_STREAM_BYTES / (1024 * 1024)) +
                   "MB를 넘어 읽지 않았습니다.";
        case biff::OpenFailure::not_compound_file:
        case biff::OpenFailure::none:
            break;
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
        throw WorkbookError(workbook_failure(path, globals.damaged ? "xls 파일이 손상되었습니다." : "시트가 하나도 없습니다."));
    }
    for (const biff::SheetEntry& sheet : globals.sheets) sheet_names_.push_back(sheet.name);
    if (globals.damaged) warn("통합 문서 정보가 손상되어 일부만 읽었습니다.");
}

XlsWorkbook::~XlsWorkbook() = default;

void XlsWorkbook::read_sheet(std::size_t index, const SheetRowHandler& handler) {
    if (index >= sheet_names_.size()) {
        throw WorkbookError(workbook_failure(path_, "시트 번호 " + std::to_string(index + 1) + "이(가) 없습니다."));
    }
    const std::string& name = sheet_names_[index];
    const biff::SheetCells sheet = stream_->read_sheet(index);
    if (sheet.damaged) warn("시트 '" + name + "'의 기록이 손상되어 일부만 읽었습니다.");
    if (sheet.missing_shared_strings > 0) {
        warn("시트 '" + name + "'에서 없는 공유 문자열을 가리키는 셀 " + std::to_string(sheet.missing_shared_strings) +
             "개를 빈 칸으로 읽었습니다.");
    }

    std::vector<SheetCell> cells;
    std::uint64_t text_bytes = 0;
    auto next = sheet.cells.begin();
    for (std::uint32_t row = 0; row < sheet.rows; ++row) {
        std::size_t count = 0;
        for (; next != sheet.cells.end() && next->row == row; ++next) {
            if (count == cells.size()) cells.emplace_back();
            SheetCell& cell = cells[count++];
            cell.column = next->column;
            cell.number = 0.0;
            cell.text.clear();
            switch (next->kind) {
                case biff::CellKind::number:
                    cell.kind = SheetCellKind::number;
                    cell.number = next->number;
                    break;
                case biff::CellKind::shared_text:
                case biff::CellKind::own_text:
                    cell.kind = SheetCellKind::text;
                    cell.text.assign(stream_->text_of(*next, sheet));
                    break;
                case biff::CellKind::boolean:
                    cell.kind = SheetCellKind::boolean;
                    cell.number = next->number;
                    break;
                case biff::CellKind::error:
                    cell.kind = SheetCellKind::error;
                    cell.text = biff::error_text(static_cast<std::uint8_t>(next->number));
                    break;
            }
            text_bytes += cell.text.size();
            if (text_bytes > limits_.max_sheet_text_bytes) {
                throw WorkbookError(workbook_failure(path_, "시트 '" + name + "'의 글자가 " +
                                                                std::to_string(limits_.max_sheet_text_bytes / (1024 * 1024)) +
                                                                "MB를 넘어 읽지 않았습니다."));
            }
        }
        handler(SheetRow{row, sheet.columns, std::span<const SheetCell>(cells.data(), count)});
    }
}

}  // namespace semir
