#include "cli/case_json.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace semir::cli {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& path, std::string_view problem) {
    throw CaseError("CASE.json 항목 '" + path + "': " + std::string(problem));
}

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
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// One JSON object of the case with its path, refusing members it does not know. A member that is
// null counts as absent: optional members take their default, required ones are reported missing.
class ObjectReader {
public:
    ObjectReader(const json& value, std::string path, std::initializer_list<std::string_view> known)
        : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) fail(path_, "객체({ ... })여야 합니다");
        for (const auto& member : value_.items()) {
            if (std::find(known.begin(), known.end(), member.key()) == known.end()) {
                fail(child_path(member.key()), "알 수 없는 항목입니다");
            }
        }
    }

    [[nodiscard]] std::string child_path(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    // The member, or nullptr when it is absent or null.
    [[nodiscard]] const json* find(std::string_view key) const {
        const auto found = value_.find(key);
        if (found == value_.end() || found->is_null()) return nullptr;
        return &*found;
    }

    [[nodiscard]] const json& require(std::string_view key) const {
        const json* member = find(key);
        if (member == nullptr) fail(child_path(key), "필수 항목이 없습니다");
        return *member;
    }

    [[nodiscard]] Decimal decimal(std::string_view key) const { return to_decimal(require(key), child_path(key)); }

    [[nodiscard]] Decimal decimal_or(std::string_view key, const Decimal& fallback) const {
        const json* member = find(key);
        return member == nullptr ? fallback : to_decimal(*member, child_path(key));
    }

    [[nodiscard]] std::string text(std::string_view key) const { return to_text(require(key), child_path(key)); }

    [[nodiscard]] std::string text_or(std::string_view key, const std::string& fallback) const {
        const json* member = find(key);
        return member == nullptr ? fallback : to_text(*member, child_path(key));
    }

    [[nodiscard]] bool flag_or(std::string_view key, bool fallback) const {
        const json* member = find(key);
        if (member == nullptr) return fallback;
        if (!member->is_boolean()) fail(child_path(key), "true 또는 false여야 합니다");
        return member->get<bool>();
    }

    [[nodiscard]] std::optional<Date> date(std::string_view key) const {
        const json* member = find(key);
        if (member == nullptr) return std::nullopt;
        const std::string path = child_path(key);
        if (!member->is_string()) fail(path, "날짜는 \"YYYY-MM-DD\" 형식의 텍스트 또는 null이어야 합니다");
        const auto& text = member->get_ref<const std::string&>();
        if (const auto parsed = parse_iso_date(text)) return parsed;
        if (looks_like_iso_date(text)) fail(path, "존재하지 않는 날짜입니다: '" + text + "'");
        fail(path, "날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '" + text + "'");
    }

    // A list member; absent gives nothing.
    [[nodiscard]] const json* list_or_null(std::string_view key) const {
        const json* member = find(key);
        if (member != nullptr && !member->is_array()) fail(child_path(key), "목록([ ... ])이어야 합니다");
        return member;
    }

    [[nodiscard]] const json& list(std::string_view key) const {
        const json* member = list_or_null(key);
        if (member == nullptr) fail(child_path(key), "필수 항목이 없습니다");
        return *member;
    }

    static Decimal to_decimal(const json& member, const std::string& path) {
        if (member.is_number()) fail(path, "숫자는 따옴표로 감싼 텍스트여야 합니다");
        if (!member.is_string()) fail(path, "숫자를 담은 텍스트여야 합니다");
        try {
            return Decimal::parse(member.get_ref<const std::string&>());
        } catch (const DecimalError& error) {
            fail(path, error.what());  // "숫자가 아닙니다: '...'", or why the number is out of range
        }
    }

    static std::string to_text(const json& member, const std::string& path) {
        if (!member.is_string()) fail(path, "텍스트여야 합니다");
        return trimmed(member.get_ref<const std::string&>());
    }

private:
    const json& value_;
    std::string path_;
};

std::string element_path(const std::string& list_path, std::size_t index) {
    return list_path + "[" + std::to_string(index) + "]";
}

ObjectReader section(const json& case_json, const char* name, std::initializer_list<std::string_view> known) {
    const auto found = case_json.find(name);
    if (found == case_json.end() || found->is_null()) fail(name, "필수 항목이 없습니다");
    return ObjectReader(*found, name, known);
}

std::string line_and_column(const std::string& text, std::size_t byte) {
    // nlohmann counts bytes from 1 and points just past the offending character.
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

ItemRow read_item_row(const json& value, const std::string& path) {
    const ObjectReader row(value, path,
                           {"name", "remaining_qty", "contract_unit_price", "bid_unit_price", "adjustment_unit_price"});
    return ItemRow{row.text("name"), row.decimal("remaining_qty"), row.decimal("contract_unit_price"),
                   row.decimal("bid_unit_price"), row.decimal("adjustment_unit_price")};
}

CostCategory read_category(const ObjectReader& entry) {
    const std::string path = entry.child_path("category");
    const std::string value = entry.text("category");
    const auto category = cost_category_from_value(value);
    if (!category) fail(path, "알 수 없는 비목군입니다: '" + value + "'");
    if (AUTO_CALCULATED_CATEGORIES.count(*category) != 0 || *category == RESIDUAL_CATEGORY) {
        fail(path, "'" + value + "'는 계산에서 자동 산출되는 비목군이라 입력할 수 없습니다");
    }
    return *category;
}

PersonnelTracking read_tracking(const json& value, const std::string& path) {
    const ObjectReader job(value, path,
                           {"name", "unit", "total_quantity", "contract_time_price", "contract_book_price",
                            "adjustment_time_price", "planned_quantity", "actual_quantity", "completed_quantity"});
    PersonnelTracking tracking;
    tracking.name = job.text("name");
    tracking.unit = job.text_or("unit", "");
    if (tracking.unit.empty()) tracking.unit = "개월";  // the job form's default unit
    tracking.total_quantity = job.decimal("total_quantity");
    tracking.contract_time_price = job.decimal("contract_time_price");
    tracking.contract_book_price = job.decimal("contract_book_price");
    tracking.adjustment_time_price = job.decimal("adjustment_time_price");
    tracking.planned_quantity = job.decimal_or("planned_quantity", Decimal{});
    tracking.actual_quantity = job.decimal_or("actual_quantity", Decimal{});
    tracking.completed_quantity = job.decimal_or("completed_quantity", Decimal{});
    return tracking;
}

}  // namespace

nlohmann::json parse_case_text(const std::string& text) {
    json case_json;
    try {
        case_json = json::parse(text);
    } catch (const json::parse_error& error) {
        throw CaseError("CASE.json이 올바른 JSON이 아닙니다 (" + line_and_column(text, error.byte) + ")");
    }
    if (!case_json.is_object()) throw CaseError("CASE.json의 최상위 값은 객체({ ... })여야 합니다");
    // Refuses unknown sections.
    (void)ObjectReader(case_json, "", {"context", "item", "index", "service"});
    return case_json;
}

nlohmann::json load_case_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = std::move(buffer).str();
    }
    std::error_code ignored;
    if (!in || std::filesystem::is_directory(path, ignored)) {
        throw CaseError("CASE.json 파일을 읽을 수 없습니다: '" + path.string() + "'");
    }
    return parse_case_text(text);
}

bool has_section(const nlohmann::json& case_json, const char* name) {
    const auto found = case_json.find(name);
    return found != case_json.end() && !found->is_null();
}

ContractContext read_contract_context(const nlohmann::json& case_json) {
    ContractContext context;
    if (!has_section(case_json, "context")) return context;
    const ObjectReader in(case_json.at("context"), "context",
                          {"project_name", "contractor_name", "law_mode", "contract_date", "contract_amount",
                           "last_adjustment_date", "adjustment_base_date", "advance_payment_rate",
                           "advance_payment_amount", "is_disaster_exception", "reviewer_title", "reviewer_name"});
    context.project_name = in.text_or("project_name", "");
    context.contractor_name = in.text_or("contractor_name", "");
    if (in.find("law_mode") != nullptr) {
        const std::string value = in.text("law_mode");
        const auto mode = law_mode_from_value(value);
        if (!mode) {
            fail(in.child_path("law_mode"),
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
    context.reviewer_title = in.text_or("reviewer_title", context.reviewer_title);
    context.reviewer_name = in.text_or("reviewer_name", "");
    return context;
}

ItemAdjustmentInput read_item_input(const nlohmann::json& case_json, const ContractContext& context) {
    const ObjectReader in = section(case_json, "item", {"rows", "incidental_expense_rate", "applicable_price_base"});
    ItemAdjustmentInput input;
    const json& rows = in.list("rows");
    const std::string rows_path = in.child_path("rows");
    input.rows.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        input.rows.push_back(read_item_row(rows[i], element_path(rows_path, i)));
    }
    input.incidental_expense_rate = in.decimal("incidental_expense_rate");
    input.applicable_price_base = in.decimal("applicable_price_base");
    input.advance_payment_rate = context.advance_payment_rate;
    input.law_mode = context.law_mode;
    input.contract_date = context.contract_date;
    input.last_adjustment_date = context.last_adjustment_date;
    input.adjustment_base_date = context.adjustment_base_date;
    input.is_disaster_exception = context.is_disaster_exception;
    return input;
}

IndexAdjustmentInput read_index_input(const nlohmann::json& case_json, const ContractContext& context) {
    const ObjectReader in = section(
        case_json, "index",
        {"entries", "net_construction_cost", "applicable_price_base", "direct_labor_cost", "material_cost",
         "standard_market_price_total", "industrial_accident_insurance_rate", "industrial_safety_management_rate",
         "labor_cost_amount", "labor_base_index", "labor_compare_index"});
    IndexAdjustmentInput input;
    const json& entries = in.list("entries");
    const std::string entries_path = in.child_path("entries");
    std::set<CostCategory> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ObjectReader entry(entries[i], element_path(entries_path, i),
                                 {"category", "amount", "base_index", "compare_index"});
        const CostCategory category = read_category(entry);
        if (!seen.insert(category).second) {
            fail(entry.child_path("category"),
                 "비목군 '" + std::string(cost_category_value(category)) + "'가 두 번 입력되었습니다");
        }
        CostCategoryEntry read{category, entry.decimal("amount"), entry.decimal("base_index"),
                               entry.decimal("compare_index")};
        // A category whose amount is zero has no share of the cost and is left out, as on the tab.
        if (!read.amount.is_zero()) input.entries.push_back(std::move(read));
    }
    input.net_construction_cost = in.decimal("net_construction_cost");
    input.applicable_price_base = in.decimal("applicable_price_base");
    input.advance_payment_rate = context.advance_payment_rate;
    input.law_mode = context.law_mode;
    input.contract_date = context.contract_date;
    input.last_adjustment_date = context.last_adjustment_date;
    input.adjustment_base_date = context.adjustment_base_date;
    input.is_disaster_exception = context.is_disaster_exception;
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

ServiceCase read_service_case(const nlohmann::json& case_json, const ContractContext& context) {
    const ObjectReader in = section(case_json, "service",
                                    {"trackings", "overhead_rate", "technical_fee_rate", "vat_rate",
                                     "direct_expense_items"});
    ServiceCase result;
    const json& trackings = in.list("trackings");
    const std::string trackings_path = in.child_path("trackings");
    result.trackings.reserve(trackings.size());
    for (std::size_t i = 0; i < trackings.size(); ++i) {
        result.trackings.push_back(read_tracking(trackings[i], element_path(trackings_path, i)));
    }
    ServiceAdjustmentOptions& options = result.options;
    options.overhead_rate = in.decimal_or("overhead_rate", options.overhead_rate);
    options.technical_fee_rate = in.decimal_or("technical_fee_rate", options.technical_fee_rate);
    options.vat_rate = in.decimal_or("vat_rate", options.vat_rate);
    if (const json* items = in.list_or_null("direct_expense_items")) {
        const std::string items_path = in.child_path("direct_expense_items");
        std::vector<DirectExpenseItem> read;
        read.reserve(items->size());
        for (std::size_t i = 0; i < items->size(); ++i) {
            const ObjectReader item((*items)[i], element_path(items_path, i), {"name", "rate"});
            read.push_back(DirectExpenseItem{item.text("name"), item.decimal("rate")});
        }
        options.direct_expense_items = std::move(read);
    }
    options.advance_payment_rate = context.advance_payment_rate;
    options.law_mode = context.law_mode;
    options.contract_date = context.contract_date;
    options.last_adjustment_date = context.last_adjustment_date;
    options.adjustment_base_date = context.adjustment_base_date;
    options.is_disaster_exception = context.is_disaster_exception;
    return result;
}

}  // namespace semir::cli
