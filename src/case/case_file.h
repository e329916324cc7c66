#pragma once
// The case file (suffix .semir; semir-cli takes any name): one UTF-8 JSON document holding a whole
// adjustment as typed, read and written by both the desktop and semir-cli.
//
//   {
//     "format_version": 1,
//     "context": { "project_name": "...", "law_mode": "국가계약법", "contract_date": "2024-01-01", ... },
//     "item":    { "applicable_price_base": "...", "incidental_expense_rate": "0", "rows": [ ... ] },
//     "index":   { "net_construction_cost": "...", ..., "entries": [ {"category": "B'", ...} ] },
//     "service": { "overhead_rate": "0.749", ..., "trackings": [ ... ], "direct_expense_items": [ ... ] }
//   }
//
// Member names are those of the engine's records (docs/case-file.md lists them). Every number is a
// JSON string holding the text as typed ("1,234,000" included), never a JSON number, so that nothing
// passes through binary floating point; an empty date is null. A method's section may be left out.
// Files written before the version member existed have none and read as version 1.
//
// Reading checks the file's shape, not its values: a member of the wrong JSON type, a member no record
// knows (so that a misspelt optional member never silently falls back to its default), a member
// given twice, a required member missing, an unknown or repeated cost category. Each is refused with
// CaseFileError naming the member:
//   CASE.json 항목 'item.rows[2].bid_unit_price': 숫자는 따옴표로 감싼 텍스트여야 합니다
// The values (a half-typed date, "5%" as a rate) are kept as they are and judged only by a
// calculation (case/engine_input.h). An optional member that is absent or null reads as the text a
// fresh window shows.

#include "case/adjustment_case.h"
#include "case/engine_input.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace semir {

// Version 2 holds the rounds of a contract adjusted more than once (case/case_rounds.h):
//   { "format_version": 2, "context": {...},
//     "rounds": [ { "adjustment_base_date", "claim_date", "item" | "index" | "service" | "single_item",
//                   "progress": { "contract_amount", "planned": [{"date", "amount"}], "actual_at_base_date",
//                                 "payments": [{"date", "amount", "provisional"}], "owner_delay" } } ] }
// A case of one round without a claim date or progress records is still written as version 1.
inline constexpr int CASE_FORMAT_VERSION = 2;
// The largest case file either program reads: a bill of a million rows is some 180 MiB. Reading
// needs memory in proportion to what a file holds (white space aside), so a bound on the file is a
// bound on the memory.
inline constexpr std::uintmax_t CASE_FILE_MAX_BYTES = 512u << 20;
inline constexpr std::string_view CASE_FILE_SUFFIX = ".semir";

// Reads the case file at `path`. `document_label` names the file in messages ("CASE.json" for
// semir-cli; the desktop may pass the file's name). A file that cannot be read at all:
// CaseFileError "{label} 파일을 읽을 수 없습니다: '{path}'"; one larger than CASE_FILE_MAX_BYTES:
// "{label} 파일이 너무 큽니다: 600 MiB (읽을 수 있는 크기는 512 MiB까지입니다)"; text that is not JSON:
// "{label}이 올바른 JSON이 아닙니다 (2행 15열)". A UTF-8 byte order mark at the start is skipped.
[[nodiscard]] AdjustmentCase load_case_file(const std::filesystem::path& path,
                                            std::string_view document_label = "CASE.json");

// The message for a case file of `bytes` bytes, larger than CASE_FILE_MAX_BYTES.
[[nodiscard]] std::string case_file_too_large_message(std::uintmax_t bytes, std::string_view document_label);

// The same from the document's text.
[[nodiscard]] AdjustmentCase parse_case_text(std::string_view text, std::string_view document_label = "CASE.json");

// The case from a text that is the whole document or its rest with a long list emptied (semir-cli
// reads the rows of a large case one at a time); nothing when the text is not JSON the parser takes
// (load_case_file on the whole file then says where it goes wrong).
[[nodiscard]] std::optional<AdjustmentCase> parse_case_text_if_json(std::string_view text,
                                                                    std::string_view document_label = "CASE.json");

// One element of the item rows or the service jobs given as its own JSON text, followed by the 64
// bytes of padding the parser may read beyond it. Nothing when the text is not JSON the parser
// takes; CaseFileError for a member of the wrong shape, named with the element's position.
class ListElementReader {
public:
    explicit ListElementReader(std::string document_label = "CASE.json");
    ~ListElementReader();
    ListElementReader(const ListElementReader&) = delete;
    ListElementReader& operator=(const ListElementReader&) = delete;

    [[nodiscard]] bool is_json(std::string_view text);
    [[nodiscard]] std::optional<ItemRowTexts> item_row(std::string_view text, std::size_t position);
    [[nodiscard]] std::optional<JobTexts> job(std::string_view text, std::size_t position);

private:
    struct Parser;
    std::string label_;
    std::unique_ptr<Parser> parser_;
};

// The document, pretty-printed with two-space indents and a final line break, members in a fixed
// order, so that two versions of a case can be compared line by line.
[[nodiscard]] std::string case_file_text(const AdjustmentCase& adjustment);

// Who may read a saved case: a file the user saves keeps the mode the earlier file had (or that of a
// new file); the recovery copy kept in the settings folder is the owner's alone.
enum class CaseFileAccess { AS_USUAL, OWNER_ONLY };

// Writes the document to a temporary file beside `path` and renames it over `path` only when complete:
// a failed save leaves the earlier file as it was. Throws FileWriteError (platform/atomic_file.h)
// "파일을 저장할 수 없습니다: ..." when the file cannot be written.
void save_case_file(const AdjustmentCase& adjustment, const std::filesystem::path& path,
                    CaseFileAccess access = CaseFileAccess::AS_USUAL);

}  // namespace semir
