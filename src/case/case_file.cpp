#include "case/case_file.h"

#include "case/case_rounds.h"
#include "case/json_blank_squeezer.h"
#include "case/plain_record.h"
#include "platform/documents/atomic_file.h"
#include "platform/text/korean_particle.h"
#include "platform/text/utf8_text.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace semir {
namespace {

using Element = simdjson::dom::element;

// Where a value sits in the case file, spelt out (item.rows[2].bid_unit_price) only for a message:
// a file of a hundred thousand rows is read without building a path for every row.
struct Location {
    const Location* parent = nullptr;
    std::string_view key;   // a member's name; empty for an element of a list
    std::size_t index = 0;  // the element's position in its list, from 0

    [[nodiscard]] std::string text() const {
        if (parent == nullptr && key.empty()) return {};  // the document itself
        std::string path = parent != nullptr ? parent->text() : std::string();
        if (key.empty()) return path + "[" + std::to_string(index) + "]";
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
};

// What the reader knows of the document as a whole: the name its messages give it.
struct Document {
    std::string_view label;

    [[noreturn]] void fail(const Location& where, std::string_view problem) const {
        throw CaseFileError(std::string(label) + " 항목 '" + where.text() + "': " + std::string(problem));
    }
};

// What kind of text a member holds, for the message when it holds something else.
enum class Kind { TEXT, NUMBER, DATE };

// One JSON object of the case with its path, refusing members it does not know and members given
// twice. A member that is null counts as absent: optional members take their default, required
// ones are reported missing.
class ObjectReader {
public:
    static constexpr std::size_t MAX_MEMBERS = 16;

    // `known` holds string literals (they outlive the reader).
    ObjectReader(const Document& document, Element value, const Location& where,
                 std::initializer_list<std::string_view> known)
        : ObjectReader(document, value, where, std::span(known.begin(), known.size())) {}

    ObjectReader(const Document& document, Element value, const Location& where,
                 std::span<const std::string_view> known)
        : document_(document), where_(where), known_count_(std::min(known.size(), MAX_MEMBERS)) {
        if (known.size() > MAX_MEMBERS) throw std::logic_error("ObjectReader: too many member names");
        std::copy(known.begin(), known.end(), known_.begin());
        simdjson::dom::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) document_.fail(where_, "객체({ ... })여야 합니다");
        // One pass over the members files each under its name, so that reading a field is a look-up
        // among the few names of the record rather than a search of the object.
        for (const auto member : object) {
            const std::size_t slot = slot_of(member.key);
            if (slot == known_count_) document_.fail(child(member.key), "알 수 없는 항목입니다");
            if (present_[slot]) document_.fail(child(member.key), "같은 항목이 두 번 나옵니다");
            present_[slot] = true;
            if (!member.value.is_null()) values_[slot] = member.value;
        }
    }

    // The location of a member; it refers to this reader and must not outlive it.
    [[nodiscard]] Location child(std::string_view key) const { return Location{&where_, key}; }

    // The member, or nothing when it is absent or null.
    [[nodiscard]] const std::optional<Element>& find(std::string_view key) const { return values_[slot_of(key)]; }

    [[nodiscard]] Element require(std::string_view key) const {
        const auto& member = find(key);
        if (!member) document_.fail(child(key), "필수 항목이 없습니다");
        return *member;
    }

    // A required text member, as written.
    [[nodiscard]] std::string text(std::string_view key, Kind kind) const {
        return to_text(require(key), child(key), kind);
    }

    // An optional text member; absent or null gives `fallback`.
    [[nodiscard]] std::string text_or(std::string_view key, Kind kind, std::string_view fallback) const {
        const auto& member = find(key);
        return member ? to_text(*member, child(key), kind) : std::string(fallback);
    }

    [[nodiscard]] bool flag_or(std::string_view key, bool fallback) const {
        const auto& member = find(key);
        if (!member) return fallback;
        bool flag = false;
        if (member->get_bool().get(flag) != simdjson::SUCCESS) {
            document_.fail(child(key), "true 또는 false여야 합니다");
        }
        return flag;
    }

    // A list member; absent gives nothing.
    [[nodiscard]] std::optional<simdjson::dom::array> list_or_none(std::string_view key) const {
        const auto& member = find(key);
        if (!member) return std::nullopt;
        simdjson::dom::array list;
        if (member->get_array().get(list) != simdjson::SUCCESS)
            document_.fail(child(key), "목록([ ... ])이어야 합니다");
        return list;
    }

    [[nodiscard]] simdjson::dom::array list(std::string_view key) const {
        const auto member = list_or_none(key);
        if (!member) document_.fail(child(key), "필수 항목이 없습니다");
        return *member;
    }

    [[nodiscard]] const Document& document() const { return document_; }

private:
    [[nodiscard]] std::string to_text(Element member, const Location& path, Kind kind) const {
        std::string_view text;
        if (member.get_string().get(text) == simdjson::SUCCESS) return std::string(text);
        switch (kind) {
            case Kind::NUMBER:
                if (member.is_number()) document_.fail(path, "숫자는 따옴표로 감싼 텍스트여야 합니다");
                document_.fail(path, "숫자를 담은 텍스트여야 합니다");
            case Kind::DATE: document_.fail(path, "날짜는 \"YYYY-MM-DD\" 형식의 텍스트 또는 null이어야 합니다");
            case Kind::TEXT: break;
        }
        document_.fail(path, "텍스트여야 합니다");
    }

    [[nodiscard]] std::size_t slot_of(std::string_view key) const {
        return static_cast<std::size_t>(std::find(known_.begin(), known_.begin() + known_count_, key) - known_.begin());
    }

    const Document& document_;
    Location where_;
    std::array<std::string_view, MAX_MEMBERS> known_{};
    std::size_t known_count_;
    std::array<bool, MAX_MEMBERS> present_{};
    std::array<std::optional<Element>, MAX_MEMBERS + 1> values_{};  // the last stays empty: unknown names
};

// A path as the user reads it: UTF-8 on every system (a Korean file name included, which the narrow
// string of a Windows path cannot always hold).
std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A document's squeezed text (json_blank_squeezer.h) followed by the padding simdjson may read past
// its end.
struct SqueezedText {
    std::string bytes;  // the text, then simdjson::SIMDJSON_PADDING zero bytes
    [[nodiscard]] std::size_t size() const { return bytes.size() - simdjson::SIMDJSON_PADDING; }

    void finish() { bytes.append(simdjson::SIMDJSON_PADDING, '\0'); }
};

SqueezedText squeezed(std::string_view text) {
    SqueezedText result;
    JsonBlankSqueezer().feed(text, result.bytes);
    result.finish();
    return result;
}

enum class FileReading { READ, UNREADABLE, TOO_LARGE };

// The whole file squeezed; nothing when it cannot be read. The stream takes the path in the system's
// own form, so that a Korean file name opens on Windows too. `size` gets the file's size.
FileReading read_whole_file(const std::filesystem::path& path, SqueezedText& text, std::uintmax_t& size) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return FileReading::UNREADABLE;
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(0, std::ios::end)) return FileReading::UNREADABLE;
    const std::streamoff length = in.tellg();
    if (length < 0 || !in.seekg(0, std::ios::beg)) return FileReading::UNREADABLE;
    size = static_cast<std::uintmax_t>(length);
    if (size > CASE_FILE_MAX_BYTES) return FileReading::TOO_LARGE;
    JsonBlankSqueezer squeezer;
    std::vector<char> block(1u << 20);
    std::uintmax_t total = 0;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        total += got;
        if (total > CASE_FILE_MAX_BYTES) {  // it grew while being read
            size = total;
            return FileReading::TOO_LARGE;
        }
        squeezer.feed(std::string_view(block.data(), got), text.bytes);
    }
    if (in.bad()) return FileReading::UNREADABLE;
    text.finish();
    return FileReading::READ;
}

// Counts nothing: only where the text stops being JSON matters (see json_error_byte).
class JsonSyntaxProbe final : public nlohmann::json::json_sax_t {
public:
    std::optional<std::size_t> error_byte;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) override {
        // A syntax error has a place; a number beyond the binary range (1e999) is valid syntax.
        if (dynamic_cast<const nlohmann::json::parse_error*>(&error) != nullptr) error_byte = position;
        return false;
    }
};

// Where the document stops being JSON (nlohmann counts bytes from 1 and points at the offending
// character), or nothing when it is JSON. nlohmann's event reader keeps no tree and follows any
// depth in constant stack, and is only asked after the fast parser has refused the text.
template <class Input>
std::optional<std::size_t> json_error_byte(Input&& input) {
    JsonSyntaxProbe probe;
    (void)nlohmann::json::sax_parse(std::forward<Input>(input), &probe);
    return probe.error_byte;
}

// Line and column of byte `byte` (from 1, as nlohmann counts) of the text read from `in`.
std::string line_and_column(std::istream& in, std::size_t byte) {
    const std::size_t end = byte == 0 ? 0 : byte - 1;
    std::size_t line = 1;
    std::size_t column = 1;
    std::vector<char> block(1u << 16);
    std::size_t seen = 0;
    while (seen < end && in) {
        in.read(block.data(), static_cast<std::streamsize>(std::min<std::size_t>(block.size(), end - seen)));
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        seen += got;
    }
    return std::to_string(line) + "행 " + std::to_string(column) + "열";
}

// ---------------------------------------------------------------------------------------------
// The members of each record, each named once. The reader, the writer and the list of names the
// reader accepts all walk these functions, in the order in which the file holds the members.

// An optional member that is absent or null reads as the fresh record's value.
// OMITTED_WHEN_EMPTY: an optional member that later versions added to a record; left out when empty, so
// that a file written before it saves back as it was.
enum class Need { REQUIRED, OPTIONAL, OMITTED_WHEN_EMPTY };

// `Record` is `Plain` or `const Plain`: the reader fills a record, the writer reads one.
template <class Record, class Plain>
concept record_of = std::same_as<std::remove_const_t<Record>, Plain>;

template <record_of<CaseContext> Record, class Visitor>
void members(Record& context, Visitor& visit) {
    visit.text("project_name", context.project_name, Kind::TEXT, Need::OPTIONAL);
    visit.text("contractor_name", context.contractor_name, Kind::TEXT, Need::OPTIONAL);
    visit.text("law_mode", context.law_mode, Kind::TEXT, Need::OPTIONAL);
    visit.text("contract_kind", context.contract_kind, Kind::TEXT, Need::OPTIONAL);
    visit.text("bid_date", context.bid_date, Kind::DATE, Need::OPTIONAL);
    visit.text("contract_date", context.contract_date, Kind::DATE, Need::OPTIONAL);
    visit.text("contract_amount", context.contract_amount, Kind::NUMBER, Need::OPTIONAL);
    visit.text("last_adjustment_date", context.last_adjustment_date, Kind::DATE, Need::OPTIONAL);
    visit.text("adjustment_base_date", context.adjustment_base_date, Kind::DATE, Need::OPTIONAL);
    visit.text("completion_date", context.completion_date, Kind::DATE, Need::OMITTED_WHEN_EMPTY);
    visit.text("advance_payment_rate", context.advance_payment_rate, Kind::NUMBER, Need::OPTIONAL);
    visit.text("advance_payment_amount", context.advance_payment_amount, Kind::NUMBER, Need::OPTIONAL);
    visit.flag("is_disaster_exception", context.is_disaster_exception);
    visit.text("reviewer_title", context.reviewer_title, Kind::TEXT, Need::OPTIONAL);
    visit.text("reviewer_name", context.reviewer_name, Kind::TEXT, Need::OPTIONAL);
}

template <record_of<ItemRowTexts> Record, class Visitor>
void members(Record& row, Visitor& visit) {
    visit.text("seq", row.seq, Kind::TEXT, Need::OPTIONAL);
    visit.text("name", row.name, Kind::TEXT, Need::REQUIRED);
    visit.text("spec", row.spec, Kind::TEXT, Need::OPTIONAL);
    visit.text("unit", row.unit, Kind::TEXT, Need::OPTIONAL);
    visit.text("remaining_qty", row.remaining_qty, Kind::NUMBER, Need::REQUIRED);
    visit.text("contract_unit_price", row.contract_unit_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("bid_unit_price", row.bid_unit_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("adjustment_unit_price", row.adjustment_unit_price, Kind::NUMBER, Need::REQUIRED);
}

template <record_of<ItemSection> Record, class Visitor>
void members(Record& item, Visitor& visit) {
    visit.text("applicable_price_base", item.applicable_price_base, Kind::NUMBER, Need::OPTIONAL);
    visit.text("incidental_expense_rate", item.incidental_expense_rate, Kind::NUMBER, Need::REQUIRED);
    visit.list("rows", item.rows, Need::REQUIRED);
}

template <record_of<CategoryTexts> Record, class Visitor>
void members(Record& entry, Visitor& visit) {
    visit.category("category", entry.category);
    visit.text("amount", entry.amount, Kind::NUMBER, Need::REQUIRED);
    visit.text("base_index", entry.base_index, Kind::NUMBER, Need::REQUIRED);
    visit.text("compare_index", entry.compare_index, Kind::NUMBER, Need::REQUIRED);
}

template <record_of<IndexSection> Record, class Visitor>
void members(Record& index, Visitor& visit) {
    visit.text("net_construction_cost", index.net_construction_cost, Kind::NUMBER, Need::REQUIRED);
    visit.text("applicable_price_base", index.applicable_price_base, Kind::NUMBER, Need::OPTIONAL);
    visit.text("labor_cost_amount", index.labor_cost_amount, Kind::NUMBER, Need::OPTIONAL);
    visit.text("direct_labor_cost", index.direct_labor_cost, Kind::NUMBER, Need::OPTIONAL);
    visit.text("material_cost", index.material_cost, Kind::NUMBER, Need::OPTIONAL);
    visit.text("standard_market_price_total", index.standard_market_price_total, Kind::NUMBER, Need::OPTIONAL);
    visit.text("industrial_accident_insurance_rate", index.industrial_accident_insurance_rate, Kind::NUMBER,
               Need::OPTIONAL);
    visit.text("industrial_safety_management_rate", index.industrial_safety_management_rate, Kind::NUMBER,
               Need::OPTIONAL);
    visit.text("labor_base_index", index.labor_base_index, Kind::NUMBER, Need::OPTIONAL);
    visit.text("labor_compare_index", index.labor_compare_index, Kind::NUMBER, Need::OPTIONAL);
    visit.flag("index_method_in_contract", index.index_method_in_contract);
    visit.list("entries", index.entries, Need::REQUIRED);
}

template <record_of<JobTexts> Record, class Visitor>
void members(Record& job, Visitor& visit) {
    visit.text("name", job.name, Kind::TEXT, Need::REQUIRED);
    visit.text("unit", job.unit, Kind::TEXT, Need::OPTIONAL);
    visit.text("total_quantity", job.total_quantity, Kind::NUMBER, Need::REQUIRED);
    visit.text("contract_time_price", job.contract_time_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("contract_book_price", job.contract_book_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("adjustment_time_price", job.adjustment_time_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("planned_quantity", job.planned_quantity, Kind::NUMBER, Need::OPTIONAL);
    visit.text("actual_quantity", job.actual_quantity, Kind::NUMBER, Need::OPTIONAL);
    visit.text("completed_quantity", job.completed_quantity, Kind::NUMBER, Need::OPTIONAL);
}

template <record_of<DirectExpenseTexts> Record, class Visitor>
void members(Record& item, Visitor& visit) {
    visit.text("name", item.name, Kind::TEXT, Need::REQUIRED);
    visit.text("rate", item.rate, Kind::NUMBER, Need::REQUIRED);
}

template <record_of<ServiceSection> Record, class Visitor>
void members(Record& service, Visitor& visit) {
    visit.text("overhead_rate", service.overhead_rate, Kind::NUMBER, Need::OPTIONAL);
    visit.text("technical_fee_rate", service.technical_fee_rate, Kind::NUMBER, Need::OPTIONAL);
    visit.text("vat_rate", service.vat_rate, Kind::NUMBER, Need::OPTIONAL);
    visit.list("trackings", service.trackings, Need::REQUIRED);
    visit.list("direct_expense_items", service.direct_expense_items, Need::OPTIONAL);
}

template <record_of<SingleItemMaterialTexts> Record, class Visitor>
void members(Record& material, Visitor& visit) {
    visit.text("name", material.name, Kind::TEXT, Need::REQUIRED);
    visit.text("spec", material.spec, Kind::TEXT, Need::OPTIONAL);
    visit.text("unit", material.unit, Kind::TEXT, Need::OPTIONAL);
    visit.text("remaining_qty", material.remaining_qty, Kind::NUMBER, Need::REQUIRED);
    visit.text("share_amount", material.share_amount, Kind::NUMBER, Need::REQUIRED);
    visit.text("contract_unit_price", material.contract_unit_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("bid_unit_price", material.bid_unit_price, Kind::NUMBER, Need::REQUIRED);
    visit.text("adjustment_unit_price", material.adjustment_unit_price, Kind::NUMBER, Need::REQUIRED);
}

template <record_of<SingleItemSection> Record, class Visitor>
void members(Record& single_item, Visitor& visit) {
    visit.text("works_cost_total", single_item.works_cost_total, Kind::NUMBER, Need::REQUIRED);
    visit.text("overhead_rate", single_item.overhead_rate, Kind::NUMBER, Need::OPTIONAL);
    visit.list("materials", single_item.materials, Need::REQUIRED);
}

template <record_of<PlannedProgressTexts> Record, class Visitor>
void members(Record& point, Visitor& visit) {
    visit.text("date", point.date, Kind::DATE, Need::REQUIRED);
    visit.text("amount", point.amount, Kind::NUMBER, Need::REQUIRED);
}

template <record_of<ProgressPaymentTexts> Record, class Visitor>
void members(Record& payment, Visitor& visit) {
    visit.text("date", payment.date, Kind::DATE, Need::REQUIRED);
    visit.text("amount", payment.amount, Kind::NUMBER, Need::REQUIRED);
    visit.flag("provisional", payment.provisional);
}

template <record_of<ProgressTexts> Record, class Visitor>
void members(Record& progress, Visitor& visit) {
    visit.text("contract_amount", progress.contract_amount, Kind::NUMBER, Need::OPTIONAL);
    visit.list("planned", progress.planned, Need::OPTIONAL);
    visit.text("actual_at_base_date", progress.actual_at_base_date, Kind::NUMBER, Need::OPTIONAL);
    visit.list("payments", progress.payments, Need::OPTIONAL);
    visit.flag("owner_delay", progress.owner_delay);
}

// One round of a version-2 file. Its method's section may leave applicable_price_base out: the
// progress records give it.
template <record_of<CaseRound> Record, class Visitor>
void members(Record& round, Visitor& visit) {
    visit.text("adjustment_base_date", round.adjustment_base_date, Kind::DATE, Need::OPTIONAL);
    visit.text("claim_date", round.claim_date, Kind::DATE, Need::OPTIONAL);
    visit.section("item", round.item);
    visit.section("index", round.index);
    visit.section("service", round.service);
    visit.section("single_item", round.single_item);
    visit.section("progress", round.progress);
}

// The version-2 document: the contract data and the rounds, oldest first.
struct RoundsDocument {
    CaseContext context;
    std::vector<CaseRound> rounds;
};

template <record_of<RoundsDocument> Record, class Visitor>
void members(Record& document, Visitor& visit) {
    visit.version("format_version", CASE_FORMAT_VERSION);
    visit.record("context", document.context);
    visit.list("rounds", document.rounds, Need::REQUIRED);
}

// The document of version 1: the version, the common data (written always, read as fresh when
// absent) and the sections the case holds.
template <record_of<AdjustmentCase> Record, class Visitor>
void members(Record& adjustment, Visitor& visit) {
    visit.version("format_version", 1);
    visit.record("context", adjustment.context);
    visit.section("item", adjustment.item);
    visit.section("index", adjustment.index);
    visit.section("service", adjustment.service);
    visit.section("single_item", adjustment.single_item);
}

// Collects the names of a record's members, and which of its texts must be given.
struct MemberNames {
    std::vector<std::string_view> names;
    std::uint32_t required_texts = 0;  // bit i: names[i] is a text the record needs

    void text(std::string_view name, const std::string&, Kind, Need need) {
        if (need == Need::REQUIRED && names.size() < 32) required_texts |= std::uint32_t{1} << names.size();
        names.push_back(name);
    }
    void flag(std::string_view name, bool) { names.push_back(name); }
    void category(std::string_view name, CostCategory) { names.push_back(name); }
    template <class Item>
    void list(std::string_view name, const std::vector<Item>&, Need) {
        names.push_back(name);
    }
    void version(std::string_view name, int) { names.push_back(name); }
    template <class Section>
    void record(std::string_view name, const Section&) {
        names.push_back(name);
    }
    template <class Section>
    void section(std::string_view name, const std::optional<Section>&) {
        names.push_back(name);
    }
};

// The names of `Record`'s members, in the file's order, and its needed texts; worked out once.
template <class Record>
const MemberNames& record_members() {
    static const MemberNames collected = [] {
        MemberNames collect;
        const Record record{};
        members(record, collect);
        return collect;
    }();
    return collected;
}

template <class Record>
std::span<const std::string_view> member_names() {
    return record_members<Record>().names;
}

// ---------------------------------------------------------------------------------------------
// Reading

// The category of an entry: one the user enters (not the derived H and I, not the residual Z), and
// not one an earlier entry already has.
CostCategory read_category(const ObjectReader& entry, std::string_view name, std::set<CostCategory>& seen) {
    const Location path = entry.child(name);
    const std::string value(trim_unicode_space(entry.text(name, Kind::TEXT)));
    const auto category = cost_category_from_value(value);
    if (!category) entry.document().fail(path, "알 수 없는 비목군입니다: '" + value + "'");
    if (is_auto_calculated_category(*category) || *category == RESIDUAL_CATEGORY) {
        entry.document().fail(path, "'" + value + "'는 계산에서 자동 산출되는 비목군이라 입력할 수 없습니다");
    }
    if (!seen.insert(*category).second) {
        entry.document().fail(path, "비목군 '" + value + "'가 두 번 입력되었습니다");
    }
    return *category;
}

// The document's format version: 1 for a file written before the member existed.
int format_version_of(const Document& document, Element root) {
    simdjson::dom::element member;
    if (root.at_key("format_version").get(member) != simdjson::SUCCESS || member.is_null()) return 1;
    const Location where{nullptr, "format_version"};
    std::int64_t version = 0;
    if (member.get_int64().get(version) != simdjson::SUCCESS) document.fail(where, "정수여야 합니다");
    if (version < 1 || version > CASE_FORMAT_VERSION) {
        document.fail(where, "지원하지 않는 형식 버전입니다: " + std::to_string(version) +
                                 " (이 프로그램이 읽는 버전은 1부터 " + std::to_string(CASE_FORMAT_VERSION) + "까지)");
    }
    return static_cast<int>(version);
}

// The record in the JSON object `value` at `where`, every member checked for its shape. `seen`
// holds the categories of the entries read before this one in the same list.
template <class Record>
Record read_record(const Document& document, Element value, const Location& where,
                   std::set<CostCategory>* seen = nullptr);

// A record is read in two passes: its lists first, then its other members, so that a file with a
// fault in a row and another in the section's own members names the row, as it always has.
enum class Pass { LISTS, OTHERS };

// Reads the members the record names from the object's reader into the record, those of one pass.
class MemberReader {
public:
    MemberReader(const ObjectReader& in, std::set<CostCategory>* seen, Pass pass)
        : in_(in), seen_(seen), others_(pass == Pass::OTHERS) {}

    void text(std::string_view name, std::string& field, Kind kind, Need need) {
        if (!others_) return;
        field = need == Need::REQUIRED ? in_.text(name, kind) : in_.text_or(name, kind, field);
    }
    void flag(std::string_view name, bool& field) {
        if (others_) field = in_.flag_or(name, field);
    }
    void category(std::string_view name, CostCategory& field) {
        if (!others_) return;
        if (seen_ == nullptr) throw std::logic_error("MemberReader: a category outside a list");
        field = read_category(in_, name, *seen_);
    }
    template <class Item>
    void list(std::string_view name, std::vector<Item>& items, Need need) {
        if (others_) return;
        const std::optional<simdjson::dom::array> elements =
            need == Need::REQUIRED ? std::optional(in_.list(name)) : in_.list_or_none(name);
        if (!elements) return;
        const Location path = in_.child(name);
        std::set<CostCategory> seen;
        items.reserve(elements->size());
        for (const Element element : *elements) {
            items.push_back(read_record<Item>(in_.document(), element, Location{&path, {}, items.size()}, &seen));
        }
    }
    void version(std::string_view, int) {}  // format_version_of reads it before the members
    template <class Section>
    void record(std::string_view name, Section& section) {
        if (!others_) return;
        if (const auto& value = in_.find(name)) section = read_record<Section>(in_.document(), *value, in_.child(name));
    }
    template <class Section>
    void section(std::string_view name, std::optional<Section>& section) {
        if (!others_) return;
        if (const auto& value = in_.find(name)) section = read_record<Section>(in_.document(), *value, in_.child(name));
    }

private:
    const ObjectReader& in_;
    std::set<CostCategory>* seen_;
    bool others_;
};

template <class Record>
Record read_record(const Document& document, Element value, const Location& where, std::set<CostCategory>* seen) {
    const ObjectReader in(document, value, where, member_names<Record>());
    Record record;
    MemberReader lists(in, seen, Pass::LISTS);
    members(record, lists);
    MemberReader others(in, seen, Pass::OTHERS);
    members(record, others);
    return record;
}

// The case from the parsed document: every section and member checked for its shape.
AdjustmentCase read_root(const Document& document, Element root) {
    if (!root.is_object()) throw CaseFileError(std::string(document.label) + "의 최상위 값은 객체({ ... })여야 합니다");
    if (format_version_of(document, root) == 1) return read_record<AdjustmentCase>(document, root, Location{});
    RoundsDocument rounds = read_record<RoundsDocument>(document, root, Location{});
    if (rounds.rounds.empty()) document.fail(Location{nullptr, "rounds"}, "회차가 하나 이상 있어야 합니다");
    return case_of_rounds(std::move(rounds.context), std::move(rounds.rounds));
}

// Fills a record whose members are all texts from the texts read_plain_record found, in the order of
// the record's members; a member not given keeps the record's default, as the full reading keeps it.
class PlainTexts {
public:
    explicit PlainTexts(std::span<const std::string_view> values) : values_(values) {}
    void text(std::string_view, std::string& field, Kind, Need) {
        const std::string_view value = values_[next_++];
        if (value.data() != nullptr) field.assign(value);
    }

private:
    std::span<const std::string_view> values_;
    std::size_t next_ = 0;
};

// Nearly every element of a long list is a record of plain strings with every member given: read
// without the parser's document and without the reader's checks, which it passes by its shape.
template <class Record>
std::optional<Record> read_plain(std::string_view text) {
    const MemberNames& layout = record_members<Record>();
    const std::span<const std::string_view> names = layout.names;
    std::array<std::string_view, ObjectReader::MAX_MEMBERS> values;
    const std::span<std::string_view> found = std::span(values).first(names.size());
    std::optional<Record> record;
    if (!read_plain_record(text, names, layout.required_texts, found)) return record;
    // Filled where it is returned: a long list reads hundreds of thousands of records, and moving
    // one is a copy of every short text in it.
    record.emplace();
    PlainTexts fill(found);
    members(*record, fill);
    return record;
}

// The case from its squeezed text. `syntax_error_at` reads the original text again, only when the
// fast parser refuses the squeezed one, and gives "2행 15열" where it stops being JSON, or nothing
// when it is JSON the fast parser does not take.
AdjustmentCase read_document(const SqueezedText& text, std::string_view label,
                             const std::function<std::optional<std::string>()>& syntax_error_at) {
    const Document document{label};
    simdjson::dom::parser parser;
    Element root;
    if (parser.parse(text.bytes.data(), text.size(), false).get(root) != simdjson::SUCCESS) {
        if (const auto where = syntax_error_at()) {
            throw CaseFileError(std::string(label) + particle_after(label, Particle::i_ga) +
                                " 올바른 JSON이 아닙니다 (" + *where + ")");
        }
        // Valid JSON beyond what the reader takes: nesting deeper than 1024 levels, a number out of range.
        throw CaseFileError(std::string(label) + particle_after(label, Particle::eul_reul) +
                            " 읽을 수 없습니다: 중첩이 너무 깊거나 범위를 벗어난 숫자가 있습니다");
    }
    return read_root(document, root);
}

// The element parsed in place (the caller leaves the padding simdjson reads beyond it), or nothing.
std::optional<Element> parse_element(simdjson::dom::parser& parser, std::string_view text) {
    Element element;
    if (parser.parse(text.data(), text.size(), false).get(element) != simdjson::SUCCESS) return std::nullopt;
    return element;
}

// ---------------------------------------------------------------------------------------------
// Writing

using Json = nlohmann::ordered_json;

// A date's text; an empty one is written as null, as the format documents an absent date.
Json date_json(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

template <class Record>
Json record_json(const Record& record);

// Adds each member the record names to a JSON object, in the record's order.
class MemberWriter {
public:
    explicit MemberWriter(Json& object) : object_(object) {}

    void text(std::string_view name, const std::string& field, Kind kind, Need need) {
        if (need == Need::OMITTED_WHEN_EMPTY && field.empty()) return;
        add(name, kind == Kind::DATE ? date_json(field) : Json(field));
    }
    void flag(std::string_view name, bool field) { add(name, Json(field)); }
    void category(std::string_view name, CostCategory field) {
        add(name, Json(std::string(cost_category_value(field))));
    }
    template <class Item>
    void list(std::string_view name, const std::vector<Item>& items, Need) {
        Json elements = Json::array();
        for (const Item& item : items) elements.push_back(record_json(item));
        add(name, std::move(elements));
    }
    void version(std::string_view name, int version) { add(name, Json(version)); }
    template <class Section>
    void record(std::string_view name, const Section& section) {
        add(name, record_json(section));
    }
    template <class Section>
    void section(std::string_view name, const std::optional<Section>& section) {
        if (section) add(name, record_json(*section));
    }

private:
    void add(std::string_view name, Json value) { object_[std::string(name)] = std::move(value); }
    Json& object_;
};

template <class Record>
Json record_json(const Record& record) {
    Json object = Json::object();
    MemberWriter writer(object);
    members(record, writer);
    return object;
}

}  // namespace

std::optional<AdjustmentCase> parse_case_text_if_json(std::string_view text, std::string_view document_label) {
    const simdjson::padded_string padded(text.data(), text.size());
    simdjson::dom::parser parser;
    Element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) return std::nullopt;
    return read_root(Document{document_label}, root);
}

struct ListElementReader::Parser {
    simdjson::dom::parser parser;
};

ListElementReader::ListElementReader(std::string document_label)
    : label_(std::move(document_label)), parser_(std::make_unique<Parser>()) {}
ListElementReader::~ListElementReader() = default;

bool ListElementReader::is_json(std::string_view text) { return parse_element(parser_->parser, text).has_value(); }

std::optional<ItemRowTexts> ListElementReader::item_row(std::string_view text, std::size_t position) {
    std::optional<ItemRowTexts> read = read_plain<ItemRowTexts>(text);  // one object throughout, never moved
    if (read) return read;
    static const Location rows_path{nullptr, "item.rows"};
    if (const auto element = parse_element(parser_->parser, text)) {
        read = read_record<ItemRowTexts>(Document{label_}, *element, Location{&rows_path, {}, position});
    }
    return read;
}

std::optional<JobTexts> ListElementReader::job(std::string_view text, std::size_t position) {
    std::optional<JobTexts> read = read_plain<JobTexts>(text);  // one object throughout, never moved
    if (read) return read;
    static const Location trackings_path{nullptr, "service.trackings"};
    if (const auto element = parse_element(parser_->parser, text)) {
        read = read_record<JobTexts>(Document{label_}, *element, Location{&trackings_path, {}, position});
    }
    return read;
}

AdjustmentCase parse_case_text(std::string_view text, std::string_view document_label) {
    if (text.size() > CASE_FILE_MAX_BYTES)
        throw CaseFileError(case_file_too_large_message(text.size(), document_label));
    return read_document(squeezed(text), document_label, [&]() -> std::optional<std::string> {
        const auto byte = json_error_byte(text);
        if (!byte) return std::nullopt;
        std::istringstream in{std::string(text.substr(0, *byte))};
        return line_and_column(in, *byte);
    });
}

std::string case_file_too_large_message(std::uintmax_t bytes, std::string_view document_label) {
    constexpr std::uintmax_t MIB = 1u << 20;
    return std::string(document_label) + " 파일이 너무 큽니다: " + std::to_string((bytes + MIB - 1) / MIB) +
           " MiB (읽을 수 있는 크기는 " + std::to_string(CASE_FILE_MAX_BYTES / MIB) + " MiB까지입니다)";
}

AdjustmentCase load_case_file(const std::filesystem::path& path, std::string_view document_label) {
    SqueezedText text;
    std::uintmax_t size = 0;
    switch (read_whole_file(path, text, size)) {
        case FileReading::READ: break;
        case FileReading::TOO_LARGE: throw CaseFileError(case_file_too_large_message(size, document_label));
        case FileReading::UNREADABLE:
            throw CaseFileError(std::string(document_label) + " 파일을 읽을 수 없습니다: '" + path_text(path) + "'");
    }
    return read_document(text, document_label, [&]() -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        const auto byte = json_error_byte(in);
        if (!byte) return std::nullopt;
        std::ifstream again(path, std::ios::binary);
        return line_and_column(again, *byte);
    });
}

std::string case_file_text(const AdjustmentCase& adjustment) {
    // A case of one round with nothing of the later version's is written as version 1, member for
    // member as before, so that a file the earlier program wrote saves back as it was.
    const Json document = written_with_rounds(adjustment)
                              ? record_json(RoundsDocument{file_context(adjustment), case_rounds(adjustment)})
                              : record_json(adjustment);
    try {
        return document.dump(2, ' ', /*ensure_ascii=*/false) + "\n";
    } catch (const nlohmann::json::type_error&) {
        // Every text comes from the keyboard or from a file read as UTF-8; a broken byte means a fault
        // upstream, and writing it would make a file nobody can open again.
        throw CaseFileError("저장할 수 없습니다: 올바른 UTF-8이 아닌 글자가 들어 있습니다");
    }
}

void save_case_file(const AdjustmentCase& adjustment, const std::filesystem::path& path, CaseFileAccess access) {
    const std::string text = case_file_text(adjustment);
    replace_file_atomically(path, [&](const std::filesystem::path& temporary) {
        if (access == CaseFileAccess::OWNER_ONLY) {
            // Before the texts go in, so that they are never readable by others.
            std::filesystem::permissions(temporary,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace);
        }
        write_file_contents(temporary, text, path);
    });
}

}  // namespace semir
