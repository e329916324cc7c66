/*
 * Turns the text of a case into the engine's input records and refuses what it cannot map.
 * simdjson parses the text into a CaseDocument, which owns the parser its elements point into;
 * each read function then takes one section and goes through it with ObjectReader, which checks
 * member names and converts values. Location objects, linked by pointer on the stack, carry the
 * path that fail puts into a CaseError. The context has to be read first, because the three method
 * readers copy contract terms from it. ListElementReader applies the same row and job readers to
 * single elements parsed on their own.
 */
#include "cli/case_json.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace semir::cli {

// Parser and root stay together because a simdjson element is a view into its parser's buffers:
// root is usable while this parser lives and has not parsed another text.
struct CaseDocument::Parsed {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

namespace {

using Element = simdjson::dom::element;

// Where a value sits in the case file, spelt out (item.rows[2].bid_unit_price) only for a message:
// a file of a hundred thousand rows is read without building a path for every row.
struct Location {
    // Borrowed, not owned: the parent must outlive this location. That is why the list readers
    // keep paths such as rows_path in named locals while their elements are read.
    const Location* parent = nullptr;
    std::string_view key;   // a member's name; empty for an element of a list
    std::size_t index = 0;  // the element's position in its list, from 0

    // Recursion writes the outermost part first. Key bid_unit_price, under index 2, under key
    // rows, under key item gives "item", "item.rows", "item.rows[2]" and at last
    // "item.rows[2].bid_unit_price".
    [[nodiscard]] std::string text() const {
        std::string path = parent != nullptr ? parent->text() : std::string();
        if (key.empty()) return path + "[" + std::to_string(index) + "]";
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
};

// Being noreturn, it lets callers carry on after a check without an else branch, and lets date()
// end in a call to it without a return value.
[[noreturn]] void fail(const Location& where, std::string_view problem) {
    throw CaseError("CASE.json 항목 '" + where.text() + "': " + std::string(problem));
}

// Blanks inside the text stay: " A B\n" becomes "A B". Text that is empty or all blanks gives an
// empty string.
std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// True for text shaped like a date (digits and hyphens at the right places) whatever its values, so
// that 2023-02-30 is reported as a day that does not exist rather than as a wrong format.
bool looks_like_iso_date(std::string_view text) {
    // The length is tested first so that positions 4 and 7 exist. "2023-02-30" gets past this
    // line, while "2023-2-30" stops here with its nine characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// One JSON object of the case with its path, refusing members it does not know and members given
// twice. A member that is null counts as absent: optional members take their default, required
// ones are reported missing.
class ObjectReader {
public:
    // Capacity of the fixed arrays below. The longest list of names in use, that of the context,
    // has twelve; a longer one than this needs the constant raised.
    static constexpr std::size_t MAX_MEMBERS = 16;

    // `known` holds string literals (they outlive the reader).
    ObjectReader(Element value, const Location& where, std::initializer_list<std::string_view> known)
        : where_(where), known_count_(std::min(known.size(), MAX_MEMBERS)) {
        // The initialiser clamps known_count_, but the copy below takes the whole list, so a
        // seventeenth name must be stopped before it would write past known_. A logic_error rather
        // than a CaseError, since the calling code causes it and not the case file.
        if (known.size() > MAX_MEMBERS) throw std::logic_error("ObjectReader: too many member names");
        std::copy(known.begin(), known.end(), known_.begin());
        simdjson::dom::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) fail(where_, "객체({ ... })여야 합니다");
        // One pass over the members files each under its name, so that reading a field is a look-up
        // among the few names of the record rather than a search of the object.
        for (const auto member : object) {
            const std::size_t slot = slot_of(member.key);
            if (slot == known_count_) fail(child(member.key), "알 수 없는 항목입니다");
            // Presence is tracked apart from the values so that a repeated name is caught even
            // when its first value was null and left no value behind.
            if (present_[slot]) fail(child(member.key), "같은 항목이 두 번 나옵니다");
            present_[slot] = true;
            if (!member.value.is_null()) values_[slot] = member.value;
        }
    }

    // The location of a member; it refers to this reader and must not outlive it.
    [[nodiscard]] Location child(std::string_view key) const { return Location{&where_, key}; }

    // The member, or nothing when it is absent or null.
    [[nodiscard]] const std::optional<Element>& find(std::string_view key) const { return values_[slot_of(key)]; }

    // Absent and null end in the same message, because find does not tell them apart.
    [[nodiscard]] Element require(std::string_view key) const {
        const auto member = find(key);
        if (!member) fail(child(key), "필수 항목이 없습니다");
        return *member;
    }

    [[nodiscard]] Decimal decimal(std::string_view key) const { return to_decimal(require(key), child(key)); }

    [[nodiscard]] Decimal decimal_or(std::string_view key, const Decimal& fallback) const {
        const auto member = find(key);
        return member ? to_decimal(*member, child(key)) : fallback;
    }

    // Only an absent or null member is missing here. An empty or blank text is accepted and comes
    // back empty, so a caller that needs content must test for it.
    [[nodiscard]] std::string text(std::string_view key) const { return to_text(require(key), child(key)); }

    [[nodiscard]] std::string text_or(std::string_view key, const std::string& fallback) const {
        const auto member = find(key);
        return member ? to_text(*member, child(key)) : fallback;
    }

    [[nodiscard]] bool flag_or(std::string_view key, bool fallback) const {
        const auto member = find(key);
        if (!member) return fallback;
        bool flag = false;
        // No conversion takes place: the text "true" and the number 1 are both refused.
        if (member->get_bool().get(flag) != simdjson::SUCCESS) fail(child(key), "true 또는 false여야 합니다");
        return flag;
    }

    // The text goes to parse_iso_date as it stands, without the trimming that text() does. Absent
    // and null give nothing; anything else either yields a date or throws.
    [[nodiscard]] std::optional<Date> date(std::string_view key) const {
        const auto member = find(key);
        if (!member) return std::nullopt;
        const Location path = child(key);
        std::string_view text;
        if (member->get_string().get(text) != simdjson::SUCCESS) {
            fail(path, "날짜는 \"YYYY-MM-DD\" 형식의 텍스트 또는 null이어야 합니다");
        }
        // The shape is looked at only after parsing has failed, to choose the message:
        // "2023-02-30" is reported as a day that does not exist, "2023/02/30" as a wrong format.
        if (const auto parsed = parse_iso_date(text)) return parsed;
        if (looks_like_iso_date(text)) fail(path, "존재하지 않는 날짜입니다: '" + std::string(text) + "'");
        fail(path, "날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '" + std::string(text) + "'");
    }

    // A list member; absent gives nothing.
    [[nodiscard]] std::optional<simdjson::dom::array> list_or_none(std::string_view key) const {
        const auto member = find(key);
        if (!member) return std::nullopt;
        simdjson::dom::array list;
        if (member->get_array().get(list) != simdjson::SUCCESS) fail(child(key), "목록([ ... ])이어야 합니다");
        return list;
    }

    // An empty list satisfies this; just an absent or null one is reported as missing.
    [[nodiscard]] simdjson::dom::array list(std::string_view key) const {
        const auto member = list_or_none(key);
        if (!member) fail(child(key), "필수 항목이 없습니다");
        return *member;
    }

private:
    // The member must be a JSON string: "3" is taken and a bare 3 refused. The test for a number
    // merely picks the message that tells the user to add quotation marks.
    static Decimal to_decimal(Element member, const Location& path) {
        std::string_view text;
        if (member.get_string().get(text) != simdjson::SUCCESS) {
            if (member.is_number()) fail(path, "숫자는 따옴표로 감싼 텍스트여야 합니다");
            fail(path, "숫자를 담은 텍스트여야 합니다");
        }
        try {
            return Decimal::parse(text);
        } catch (const DecimalError& error) {
            fail(path, error.what());  // "숫자가 아닙니다: '...'", or why the number is out of range
        }
    }

    static std::string to_text(Element member, const Location& path) {
        std::string_view text;
        if (member.get_string().get(text) != simdjson::SUCCESS) fail(path, "텍스트여야 합니다");
        // The result is a string of its own, so records built from it do not depend on the
        // parser's buffers.
        return trimmed(text);
    }

    // A name outside the list gives known_count_, one past the last slot in use. The constructor
    // takes that as an unknown member; in find it leads to an entry that is never filled, so the
    // name looks absent. A field added to a reader must therefore also be added to the list of
    // names given to the constructor, or its fallback is used silently.
    [[nodiscard]] std::size_t slot_of(std::string_view key) const {
        return static_cast<std::size_t>(std::find(known_.begin(), known_.begin() + known_count_, key) - known_.begin());
    }

    // A copy, since callers pass temporaries. Child locations point at this member, so the reader
    // has to stay in place while they are in use.
    Location where_;
    std::array<std::string_view, MAX_MEMBERS> known_{};
    std::size_t known_count_;
    std::array<bool, MAX_MEMBERS> present_{};
    std::array<std::optional<Element>, MAX_MEMBERS + 1> values_{};  // the last stays empty: unknown names
};

// The named section of the case; absent or null gives nothing.
std::optional<Element> find_section(const CaseDocument& case_file, std::string_view name) {
    Element member;
    // A missing name and a null value are treated alike, the same rule ObjectReader applies to
    // members.
    if (case_file.parsed().root.at_key(name).get(member) != simdjson::SUCCESS || member.is_null()) {
        return std::nullopt;
    }
    return member;
}

ObjectReader section(const CaseDocument& case_file, const char* name, std::initializer_list<std::string_view> known) {
    // The reader copies this location and its parent is null, so nothing in the returned reader
    // points back into this function's frame.
    const Location where{nullptr, name};
    const auto found = find_section(case_file, name);
    if (!found) fail(where, "필수 항목이 없습니다");
    return ObjectReader(*found, where, known);
}

std::string line_and_column(std::string_view text, std::size_t byte) {
    // nlohmann counts bytes from 1 and points at the offending character.
    const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return std::to_string(line) + "행 " + std::to_string(end - line_start + 1) + "열";
}

// Serves both the whole-file reader and ListElementReader, so a row obeys the same rules either
// way. All five members are required, and the braces evaluate in order, so the first one missing
// in the order written here is the one reported.
ItemRow read_item_row(Element value, const Location& path) {
    const ObjectReader row(value, path,
                           {"name", "remaining_qty", "contract_unit_price", "bid_unit_price", "adjustment_unit_price"});
    return ItemRow{row.text("name"), row.decimal("remaining_qty"), row.decimal("contract_unit_price"),
                   row.decimal("bid_unit_price"), row.decimal("adjustment_unit_price")};
}

CostCategory read_category(const ObjectReader& entry) {
    const Location path = entry.child("category");
    const std::string value = entry.text("category");
    const auto category = cost_category_from_value(value);
    if (!category) fail(path, "알 수 없는 비목군입니다: '" + value + "'");
    // Tested after the look-up so that a category which exists but is derived by the calculation
    // gets its own message instead of being called unknown.
    if (is_auto_calculated_category(*category) || *category == RESIDUAL_CATEGORY) {
        fail(path, "'" + value + "'는 계산에서 자동 산출되는 비목군이라 입력할 수 없습니다");
    }
    return *category;
}

PersonnelTracking read_tracking(Element value, const Location& path) {
    const ObjectReader job(value, path,
                           {"name", "unit", "total_quantity", "contract_time_price", "contract_book_price",
                            "adjustment_time_price", "planned_quantity", "actual_quantity", "completed_quantity"});
    PersonnelTracking tracking;
    tracking.name = job.text("name");
    // Falling back to an empty text first lets the single test below cover an absent, a null and a
    // blank unit, since a given text is trimmed.
    tracking.unit = job.text_or("unit", "");
    if (tracking.unit.empty()) tracking.unit = "개월";  // the job form's default unit
    tracking.total_quantity = job.decimal("total_quantity");
    tracking.contract_time_price = job.decimal("contract_time_price");
    tracking.contract_book_price = job.decimal("contract_book_price");
    tracking.adjustment_time_price = job.decimal("adjustment_time_price");
    // The planned, actual and completed quantities may be left out, unlike the total and the
    // prices above; each then takes a default-constructed Decimal.
    tracking.planned_quantity = job.decimal_or("planned_quantity", Decimal{});
    tracking.actual_quantity = job.decimal_or("actual_quantity", Decimal{});
    tracking.completed_quantity = job.decimal_or("completed_quantity", Decimal{});
    return tracking;
}

}  // namespace

// The special members are defined in this file because unique_ptr needs the complete Parsed to
// destroy it. Moving a document hands over just the pointer, so elements already taken from it
// stay valid, but parsed() must not be called on the document moved from.
CaseDocument::CaseDocument(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
CaseDocument::CaseDocument(CaseDocument&&) noexcept = default;
CaseDocument& CaseDocument::operator=(CaseDocument&&) noexcept = default;
CaseDocument::~CaseDocument() = default;

// A section given as null counts as not there.
bool CaseDocument::has_section(std::string_view name) const { return find_section(*this, name).has_value(); }

namespace {

// The parsed document, or nothing when the text is not JSON the parser accepts. The top level must
// be an object holding only known sections.
std::unique_ptr<CaseDocument::Parsed> parse_if_json(const simdjson::padded_string& text) {
    auto parsed = std::make_unique<CaseDocument::Parsed>();
    // Two kinds of failure part here: text the parser does not accept returns null and leaves the
    // explanation to the caller, while readable JSON of the wrong shape throws a CaseError at
    // once.
    if (parsed->parser.parse(text).get(parsed->root) != simdjson::SUCCESS) return nullptr;
    if (!parsed->root.is_object()) throw CaseError("CASE.json의 최상위 값은 객체({ ... })여야 합니다");
    (void)ObjectReader(parsed->root, Location{}, {"context", "item", "index", "service"});  // unknown sections
    return parsed;
}

// Parses in place: the document's elements point into the parser, which therefore never moves.
CaseDocument parse_padded(const simdjson::padded_string& text) {
    auto parsed = parse_if_json(text);
    if (!parsed) {
        // Only on failure: a second, slower parser that tells where the text goes wrong.
        const std::string_view view(text);
        try {
            // Run for its exception alone, whose byte offset becomes the line and column. Text
            // that this parser accepts although simdjson did not falls through to the last throw.
            // The parse_error handler must precede the one for its base class exception, or the
            // position would be lost.
            const auto ignored = nlohmann::json::parse(view.begin(), view.end());
        } catch (const nlohmann::json::parse_error& error) {
            throw CaseError("CASE.json이 올바른 JSON이 아닙니다 (" + line_and_column(view, error.byte) + ")");
        } catch (const nlohmann::json::exception&) {
            // A number beyond the binary range (1e999): reported below, never in the library's English.
        }
        // Valid JSON beyond what the reader takes: nesting deeper than 1024 levels, a number out of range.
        throw CaseError("CASE.json을 읽을 수 없습니다: 중첩이 너무 깊거나 범위를 벗어난 숫자가 있습니다");
    }
    return CaseDocument(std::move(parsed));
}

}  // namespace

CaseDocument load_case_file(const std::filesystem::path& path) {
    simdjson::padded_string text;
    std::error_code ignored;
    // Ruled out first because on Linux a directory can be opened for reading like a file. With the
    // error_code the test does not throw; if it fails it gives false, and the load then decides.
    if (std::filesystem::is_directory(path, ignored) ||
        simdjson::padded_string::load(path.string()).get(text) != simdjson::SUCCESS) {
        throw CaseError("CASE.json 파일을 읽을 수 없습니다: '" + path.string() + "'");
    }
    // The text may be released on return: simdjson's DOM keeps its strings in the parser's own
    // buffers, not in the input.
    return parse_padded(text);
}

std::optional<CaseDocument> parse_case_text_if_json(std::string_view text) {
    // The view is copied into a padded_string because simdjson reads beyond the end of its input
    // and a view promises no room there. A wrong top level or an unknown section still throws
    // CaseError; only unparsable text gives nothing.
    auto parsed = parse_if_json(simdjson::padded_string(text));
    if (!parsed) return std::nullopt;
    return CaseDocument(std::move(parsed));
}

// One parser serves every element so that its buffers are reused. Each parse replaces the previous
// document, so an element has to be turned into a record before the next call.
struct ListElementReader::Parser {
    simdjson::dom::parser parser;
};

ListElementReader::ListElementReader() : parser_(std::make_unique<Parser>()) {}
ListElementReader::~ListElementReader() = default;

namespace {

// The element parsed in place (the caller leaves the padding simdjson reads beyond it), or nothing.
std::optional<Element> parse_element(simdjson::dom::parser& parser, std::string_view text) {
    Element element;
    // The false tells simdjson not to make a padded copy of the text, which makes the padding a
    // precondition here rather than a matter of speed.
    if (parser.parse(text.data(), text.size(), false).get(element) != simdjson::SUCCESS) return std::nullopt;
    return element;
}

}  // namespace

// Judges syntax only: a bare "3" is JSON here, yet item_row would throw for it because it is not
// an object. The parsed element is dropped, so reading the row afterwards parses the text again.
bool ListElementReader::is_json(std::string_view text) { return parse_element(parser_->parser, text).has_value(); }

std::optional<ItemRow> ListElementReader::item_row(std::string_view text, std::size_t position) {
    // The whole prefix stands as one key, so that position 2 gives item.rows[2], the same path the
    // whole-file reader reports. The position counts from 0 in the full list, which the element's
    // own text cannot tell.
    static const Location rows_path{nullptr, "item.rows"};
    const auto element = parse_element(parser_->parser, text);
    if (!element) return std::nullopt;
    return read_item_row(*element, Location{&rows_path, {}, position});
}

// Works as item_row does, with the jobs' path and record.
std::optional<PersonnelTracking> ListElementReader::tracking(std::string_view text, std::size_t position) {
    static const Location trackings_path{nullptr, "service.trackings"};
    const auto element = parse_element(parser_->parser, text);
    if (!element) return std::nullopt;
    return read_tracking(*element, Location{&trackings_path, {}, position});
}

ContractContext read_contract_context(const CaseDocument& case_file) {
    ContractContext context;
    const auto found = find_section(case_file, "context");
    if (!found) return context;
    const ObjectReader in(*found, Location{nullptr, "context"},
                          {"project_name", "contractor_name", "law_mode", "contract_date", "contract_amount",
                           "last_adjustment_date", "adjustment_base_date", "advance_payment_rate",
                           "advance_payment_amount", "is_disaster_exception", "reviewer_title", "reviewer_name"});
    context.project_name = in.text_or("project_name", "");
    context.contractor_name = in.text_or("contractor_name", "");
    // The default mode of ContractContext stays when the member is absent or null; a value that is
    // given must be one that law_mode_from_value knows.
    if (in.find("law_mode")) {
        const std::string value = in.text("law_mode");
        const auto mode = law_mode_from_value(value);
        if (!mode) {
            fail(in.child("law_mode"),
                 "알 수 없는 계약법 구분입니다: '" + value + "' (\"국가계약법\" 또는 \"지방계약법\")");
        }
        context.law_mode = *mode;
    }
    context.contract_date = in.date("contract_date");
    context.contract_amount = in.decimal_or("contract_amount", Decimal{});
    context.last_adjustment_date = in.date("last_adjustment_date");
    context.adjustment_base_date = in.date("adjustment_base_date");
    context.advance_payment_rate = in.decimal_or("advance_payment_rate", Decimal{});
    context.advance_payment_amount = in.decimal_or("advance_payment_amount", Decimal{});
    context.is_disaster_exception = in.flag_or("is_disaster_exception", false);
    // The fallback is the title the new context already holds, so the default is kept in one
    // place, in ContractContext.
    context.reviewer_title = in.text_or("reviewer_title", context.reviewer_title);
    context.reviewer_name = in.text_or("reviewer_name", "");
    return context;
}

ItemAdjustmentInput read_item_input(const CaseDocument& case_file, const ContractContext& context) {
    const ObjectReader in = section(case_file, "item", {"rows", "incidental_expense_rate", "applicable_price_base"});
    ItemAdjustmentInput input;
    const auto rows = in.list("rows");
    // Has to be a named local that outlives the loop, since each row's location points to it.
    const Location rows_path = in.child("rows");
    input.rows.reserve(rows.size());
    for (const Element row : rows) {
        // The number of rows read so far is the index of the current one, so a fault in the third
        // row is reported under item.rows[2].
        input.rows.push_back(read_item_row(row, Location{&rows_path, {}, input.rows.size()}));
    }
    input.incidental_expense_rate = in.decimal("incidental_expense_rate");
    input.applicable_price_base = in.decimal("applicable_price_base");
    // These terms come from the context alone: a name such as advance_payment_rate inside "item"
    // is refused as unknown.
    copy_contract_terms(context, input);
    return input;
}

IndexAdjustmentInput read_index_input(const CaseDocument& case_file, const ContractContext& context) {
    const ObjectReader in = section(
        case_file, "index",
        {"entries", "net_construction_cost", "applicable_price_base", "direct_labor_cost", "material_cost",
         "standard_market_price_total", "industrial_accident_insurance_rate", "industrial_safety_management_rate",
         "labor_cost_amount", "labor_base_index", "labor_compare_index"});
    IndexAdjustmentInput input;
    const Location entries_path = in.child("entries");
    std::set<CostCategory> seen;
    // Counted apart from input.entries, whose size falls behind once a zero amount is left out:
    // after one such entry the third element is still reported as entries[2].
    std::size_t position = 0;
    for (const Element value : in.list("entries")) {
        const ObjectReader entry(value, Location{&entries_path, {}, position++},
                                 {"category", "amount", "base_index", "compare_index"});
        const CostCategory category = read_category(entry);
        // Checked before zero amounts are dropped, so a category given once with amount "0" and
        // once with "100" is still refused as a duplicate.
        if (!seen.insert(category).second) {
            fail(entry.child("category"),
                 "비목군 '" + std::string(cost_category_value(category)) + "'가 두 번 입력되었습니다");
        }
        // Both indices are read before the amount is tested, so even an entry that will be left
        // out needs valid numbers for them.
        CostCategoryEntry read{category, entry.decimal("amount"), entry.decimal("base_index"),
                               entry.decimal("compare_index")};
        // A category whose amount is zero has no share of the cost and is left out, as on the tab.
        if (!read.amount.is_zero()) input.entries.push_back(std::move(read));
    }
    input.net_construction_cost = in.decimal("net_construction_cost");
    input.applicable_price_base = in.decimal("applicable_price_base");
    copy_contract_terms(context, input);
    // Here and below, the fallback is the field's own present value, so an absent member leaves
    // the input as it was and no default is repeated in this file.
    input.direct_labor_cost = in.decimal_or("direct_labor_cost", input.direct_labor_cost);
    input.material_cost = in.decimal_or("material_cost", input.material_cost);
    input.standard_market_price_total = in.decimal_or("standard_market_price_total", input.standard_market_price_total);
    input.industrial_accident_insurance_rate =
        in.decimal_or("industrial_accident_insurance_rate", input.industrial_accident_insurance_rate);
    input.industrial_safety_management_rate =
        in.decimal_or("industrial_safety_management_rate", input.industrial_safety_management_rate);
    input.labor_cost_amount = in.decimal_or("labor_cost_amount", input.labor_cost_amount);
    input.labor_base_index = in.decimal_or("labor_base_index", input.labor_base_index);
    input.labor_compare_index = in.decimal_or("labor_compare_index", input.labor_compare_index);
    return input;
}

ServiceCase read_service_case(const CaseDocument& case_file, const ContractContext& context) {
    const ObjectReader in = section(case_file, "service",
                                    {"trackings", "overhead_rate", "technical_fee_rate", "vat_rate",
                                     "direct_expense_items"});
    ServiceCase result;
    const auto trackings = in.list("trackings");
    const Location trackings_path = in.child("trackings");
    result.trackings.reserve(trackings.size());
    for (const Element job : trackings) {
        result.trackings.push_back(read_tracking(job, Location{&trackings_path, {}, result.trackings.size()}));
    }
    // A reference, so that the rates below go straight into the result and an absent one keeps the
    // value ServiceAdjustmentOptions starts with.
    ServiceAdjustmentOptions& options = result.options;
    options.overhead_rate = in.decimal_or("overhead_rate", options.overhead_rate);
    options.technical_fee_rate = in.decimal_or("technical_fee_rate", options.technical_fee_rate);
    options.vat_rate = in.decimal_or("vat_rate", options.vat_rate);
    // An absent or null list leaves the options' own items alone, whereas a given list replaces
    // them entirely, even when it is empty.
    if (const auto items = in.list_or_none("direct_expense_items")) {
        const Location items_path = in.child("direct_expense_items");
        // Collected aside so that its size gives the index for the path, starting at 0 whatever
        // the options already hold.
        std::vector<DirectExpenseItem> read;
        for (const Element value : *items) {
            const ObjectReader item(value, Location{&items_path, {}, read.size()}, {"name", "rate"});
            read.push_back(DirectExpenseItem{item.text("name"), item.decimal("rate")});
        }
        options.direct_expense_items = std::move(read);
    }
    // The contract terms go into the options; the trackings take nothing from the context.
    copy_contract_terms(context, options);
    return result;
}

}  // namespace semir::cli
