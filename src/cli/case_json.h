#pragma once
// Reading a case file (CASE.json) into the engine's records.
//
// A case holds "context" (the fields of ContractContext) and one section per method: "item",
// "index", "service". Numbers are JSON strings of decimal text ("0.749"), never JSON numbers, so
// that no value passes through binary floating point; dates are "YYYY-MM-DD" or null; the regime
// and the cost categories are given by their value text. Each method's input is built the way its
// tab builds it: the rows and rates from the method's section, the advance-payment rate, regime,
// dates and force-majeure flag from the context.
//
// Every fault is reported as CaseError naming the member's path, e.g.
//   CASE.json 항목 'item.rows[2].bid_unit_price': 숫자는 따옴표로 감싼 텍스트여야 합니다
// Members that no record knows are refused too, so that a misspelt optional field never silently
// falls back to its default.

#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace semir::cli {

// An unreadable or malformed case file; what() is the whole Korean message.
class CaseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A parsed case file. The JSON is read with simdjson: a bill of quantities of a hundred thousand
// rows is some twenty megabytes of text, and the reading must not cost more than the calculation.
class CaseDocument {
public:
    struct Parsed;  // the parser and its document, opaque: only the readers of case_json.cpp use it
    explicit CaseDocument(std::unique_ptr<Parsed> parsed);
    CaseDocument(CaseDocument&&) noexcept;
    CaseDocument& operator=(CaseDocument&&) noexcept;
    ~CaseDocument();

    // Whether the case has the named section ("context", "item", "index", "service").
    [[nodiscard]] bool has_section(std::string_view name) const;

    [[nodiscard]] const Parsed& parsed() const { return *parsed_; }

private:
    std::unique_ptr<Parsed> parsed_;
};

// Reads and parses the file; the top level must be an object holding only known sections.
[[nodiscard]] CaseDocument load_case_file(const std::filesystem::path& path);

// The case from a text that is the whole document or its rest with a long list emptied (see
// cli/case_stream.h); nothing when the text is not JSON the parser accepts (the whole file, read by
// load_case_file, then says where it goes wrong).
[[nodiscard]] std::optional<CaseDocument> parse_case_text_if_json(std::string_view text);

// One element of the item rows or the service jobs, given as its own JSON text with the padding the
// parser reads beyond it (cli/json_list_stream.h). Nothing when the text is not JSON the parser
// accepts; CaseError for a member that cannot be used, named with the element's position.
class ListElementReader {
public:
    ListElementReader();
    ~ListElementReader();
    ListElementReader(const ListElementReader&) = delete;
    ListElementReader& operator=(const ListElementReader&) = delete;

    [[nodiscard]] bool is_json(std::string_view text);
    [[nodiscard]] std::optional<ItemRow> item_row(std::string_view text, std::size_t position);
    [[nodiscard]] std::optional<PersonnelTracking> tracking(std::string_view text, std::size_t position);

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

// The "context" section; an absent section is an empty context (every field has a default).
[[nodiscard]] ContractContext read_contract_context(const CaseDocument& case_file);

// "item": rows, incidental_expense_rate, applicable_price_base.
[[nodiscard]] ItemAdjustmentInput read_item_input(const CaseDocument& case_file, const ContractContext& context);

// "index": entries, net_construction_cost, applicable_price_base and the eight auxiliary fields
// (absent ones keep their defaults). As on the index tab, entries whose amount is zero take no part;
// H, I and Z are derived by the engine and cannot be entered; each category at most once.
[[nodiscard]] IndexAdjustmentInput read_index_input(const CaseDocument& case_file, const ContractContext& context);

// "service": trackings, and optionally overhead_rate, technical_fee_rate, vat_rate (absent ones take
// the engine's defaults) and direct_expense_items (absent means none).
struct ServiceCase {
    std::vector<PersonnelTracking> trackings;
    ServiceAdjustmentOptions options;
};
[[nodiscard]] ServiceCase read_service_case(const CaseDocument& case_file, const ContractContext& context);

}  // namespace semir::cli
