#include "platform/xls_reader.h"

#include "platform/xls_stored_values.h"
#include "platform/xlsx_package.h"

#include <freexl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace semir {
namespace {

constexpr std::string_view kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::string open_failure_reason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return "파일이 없거나 읽을 수 없습니다.";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "메모리가 부족합니다.";
        case FREEXL_INVALID_CFBF_HEADER:
            return "xls(엑셀 97-2003) 형식이 아닙니다.";
        default:
            return "xls 파일이 손상되었습니다 (FreeXL 오류 " + std::to_string(code) + ").";
    }
}

// The value FreeXL gives for a cell; false for an empty cell.
bool fill_cell(const FreeXL_CellValue& value, unsigned short column, SheetCell& cell) {
    cell.column = column;
    cell.text.clear();
    cell.number = 0.0;
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.kind = SheetCellKind::number;
            cell.number = value.value.int_value;
            return true;
        case FREEXL_CELL_DOUBLE:
            cell.kind = SheetCellKind::number;
            cell.number = value.value.double_value;
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (value.value.text_value == nullptr) return false;
            cell.kind = SheetCellKind::text;
            cell.text.assign(value.value.text_value);
            return true;
        default:
            return false;  // FREEXL_CELL_NULL
    }
}

}  // namespace

XlsWorkbook::XlsWorkbook(const std::filesystem::path& path, XlsLimits limits) : path_(path), limits_(limits) {
    // FreeXL tells a file that is not a compound document only by a read or signature error; the
    // first bytes tell it plainly.
    std::array<char, 8> signature{};
    std::ifstream file(path, std::ios::binary);
    if (!file) throw WorkbookError(workbook_failure(path, "파일이 없거나 읽을 수 없습니다."));
    file.read(signature.data(), static_cast<std::streamsize>(signature.size()));
    if (std::string_view(signature.data(), static_cast<std::size_t>(file.gcount())) != kCompoundFileSignature) {
        const bool zip = std::string_view(signature.data(), 4) == "PK\x03\x04";
        throw WorkbookError(workbook_failure(
            path, zip ? "xls(엑셀 97-2003) 형식이 아닙니다. xlsx 파일로 보이니 확장자를 .xlsx로 바꿔 주세요."
                      : "xls(엑셀 97-2003) 형식이 아닙니다."));
    }
    file.close();

    const int opened = freexl_open(path.c_str(), &handle_);
    if (opened != FREEXL_OK) {
        if (handle_ != nullptr) freexl_close(handle_);
        handle_ = nullptr;
        throw WorkbookError(workbook_failure(path, open_failure_reason(opened)));
    }
    unsigned int password = FREEXL_UNKNOWN;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle_);
        handle_ = nullptr;
        throw WorkbookError(workbook_failure(path, "암호가 걸린 파일은 읽을 수 없습니다. 암호를 풀고 저장한 뒤 다시 시도해주세요."));
    }
    unsigned int sheet_count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheet_count) != FREEXL_OK) sheet_count = 0;
    sheet_count = std::min<unsigned int>(sheet_count, 65535);
    for (unsigned int i = 0; i < sheet_count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK) break;
        sheet_names_.emplace_back(name == nullptr ? "" : name);
    }
    if (sheet_names_.empty()) {
        freexl_close(handle_);
        handle_ = nullptr;
        throw WorkbookError(workbook_failure(path, "시트가 하나도 없습니다."));
    }
    stored_values_ = std::make_unique<XlsStoredValues>(path);
}

XlsWorkbook::~XlsWorkbook() {
    if (handle_ != nullptr) freexl_close(handle_);
}

void XlsWorkbook::read_sheet(std::size_t index, const SheetRowHandler& handler) {
    if (index >= sheet_names_.size()) {
        throw WorkbookError(workbook_failure(path_, "시트 번호 " + std::to_string(index + 1) + "이(가) 없습니다."));
    }
    const std::string& name = sheet_names_[index];
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
        warn("시트 '" + name + "'을(를) 읽을 수 없어 빈 시트로 읽었습니다.");
        return;
    }
    if (rows > MAX_XLS_ROWS || columns > MAX_XLS_COLUMNS) {
        warn("시트 '" + name + "'의 크기 정보가 손상되어 " + std::to_string(MAX_XLS_ROWS) + "행, " +
             std::to_string(MAX_XLS_COLUMNS) + "열까지만 읽었습니다.");
        rows = std::min(rows, MAX_XLS_ROWS);
        columns = static_cast<unsigned short>(std::min<unsigned int>(columns, MAX_XLS_COLUMNS));
    }

    bool stored_damaged = false;
    const std::vector<XlsStoredValue> stored = stored_values_->of_sheet(index, name, stored_damaged);
    if (stored_damaged) warn("시트 '" + name + "'의 수식 결과 기록이 손상되어 일부 수식 셀을 빈 칸으로 읽었습니다.");
    auto next_stored = stored.begin();

    std::vector<SheetCell> cells;
    std::uint64_t text_bytes = 0;
    std::size_t unreadable = 0;
    for (unsigned int row = 0; row < rows; ++row) {
        std::size_t count = 0;
        for (unsigned short column = 0; column < columns; ++column) {
            while (next_stored != stored.end() &&
                   (next_stored->row < row || (next_stored->row == row && next_stored->cell.column < column))) {
                ++next_stored;
            }
            const XlsStoredValue* saved =
                next_stored != stored.end() && next_stored->row == row && next_stored->cell.column == column
                    ? &*next_stored
                    : nullptr;
            if (count == cells.size()) cells.emplace_back();
            SheetCell& cell = cells[count];
            FreeXL_CellValue value;
            const bool readable = freexl_get_cell_value(handle_, row, column, &value) == FREEXL_OK;
            if (readable && fill_cell(value, column, cell)) {
                // taken as FreeXL gives it
            } else if (saved != nullptr) {
                cell = saved->cell;  // a formula's saved value, or a truth or error value
            } else {
                if (!readable) ++unreadable;
                continue;
            }
            text_bytes += cell.text.size();
            if (text_bytes > limits_.max_sheet_text_bytes) {
                throw WorkbookError(workbook_failure(path_, "시트 '" + name + "'의 글자가 " +
                                                                std::to_string(limits_.max_sheet_text_bytes / (1024 * 1024)) +
                                                                "MB를 넘어 읽지 않았습니다."));
            }
            ++count;
        }
        handler(SheetRow{row, columns, std::span<const SheetCell>(cells.data(), count)});
    }
    if (unreadable > 0) {
        warn("시트 '" + name + "'에서 읽을 수 없는 셀 " + std::to_string(unreadable) + "개를 빈 칸으로 읽었습니다.");
    }
}

}  // namespace semir
