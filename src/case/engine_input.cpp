/*
 * Turns the typed texts of a case into the inputs the engine computes with, and runs the item and
 * service calculations. Texts are read through a Fields object tied to one Place, and the first
 * one refused ends the reading with an exception, so the order of the reads is the order in which
 * errors are reported. The InputReading passed down the calls sets wording and strictness:
 * InputError with labels and row numbers for the desktop, CaseFileError with a member path for a
 * file. The contract context is built first, because the section builders copy their terms from
 * it.
 */
#include "case/engine_input.h"

#include "calc_engine/base_point.h"
#include "case/typed_text.h"
#include "platform/text/korean_particle.h"
#include "platform/text/utf8_text.h"
#include "platform/text/written_amount.h"

#include <string_view>

namespace semir {
namespace {

// When an empty text stands for a default rather than for a missing value.
enum class Empty {
    REFUSED,             // an empty or blank text is no number
    DEFAULT_WHEN_BLANK,  // empty or only white space reads as the default
    DEFAULT_WHEN_EMPTY,  // only exactly empty reads as the default; blanks alone are refused
};

// The values a number may take. The engine computes with any number; these are the ones no contract
// can have, refused before they reach it (an advance-payment rate of "30" meant as 30 % turned a rise
// into a negative final amount).
enum class Range {
    ANY,
    NOT_NEGATIVE,  // a quantity still to be performed, a rate of costs added on top
    // Both ends are allowed: 0 and 1 pass, 1.01 does not.
    FRACTION,      // a share of the contract amount: 0 to 1
};

// Where a group of texts sits, named only when a message needs it: a file of a hundred thousand rows
// is read without building a name for every row.
struct Place {
    // The names are views and own nothing; the builders here fill them with string literals, which
    // outlive the Place.
    std::string_view section;              // "item"
    std::string_view list;                 // "rows", or empty for the section's own members
    // Without a position the message names no row, as when the texts come from a form rather than
    // from a list.
    std::optional<std::size_t> position;   // the element of `list`, from 0
    std::string_view row_label;            // "품목": the desktop says "품목 3행 ..."
    std::optional<CostCategory> category;  // the desktop says "비목군 D ..."
};

// Reads the texts of one place and reports a refused one the way `reading` asks.
class Fields {
public:
    // Keeps references to both arguments, so the Place has to be a named variable that lives as
    // long as the Fields. A temporary Place given to a Fields that is used later would leave a
    // dangling reference.
    Fields(const InputReading& reading, const Place& place) : reading_(reading), place_(place) {}

    [[nodiscard]] bool desktop() const { return reading_.is_desktop(); }

    // The desktop's message, after the place ("품목 3행 ") when there is one.
    [[noreturn]] void refuse_on_desktop(std::string_view message) const {
        // Throws directly instead of going through InputReading::refuse, because the place has to
        // stand between the round and the message: "2회차: 품목 3행 ...".
        throw InputError(reading_.round_prefix() + desktop_prefix() + std::string(message));
    }

    // An empty member names the place itself, such as a whole row or a missing section.
    [[noreturn]] void refuse_in_file(std::string_view member, std::string_view problem) const {
        reading_.refuse(member_path(member), problem);
    }

    // Tries the text as it stands first and cleans it only when that fails, so a long list of
    // plain numbers needs no copies. The two kinds of default enter at different points:
    // DEFAULT_WHEN_EMPTY replaces the text before the first attempt, DEFAULT_WHEN_BLANK is handed
    // to the cleaning step. The range check gets the text as typed, not the cleaned one, so that
    // the message quotes what the user wrote.
    [[nodiscard]] Decimal number(std::string_view text, std::string_view member, std::string_view label,
                                 Empty empty = Empty::REFUSED, std::string_view default_text = {},
                                 Range range = Range::ANY) const {
        const std::string_view read = (empty == Empty::DEFAULT_WHEN_EMPTY && text.empty()) ? default_text : text;
        if (is_clean_number_text(read)) {  // read as it is, without a cleaned copy
            // A failure here is not reported yet; the text goes on to the cleaned attempt, which
            // ends in the shared error handling below.
            if (auto value = Decimal::try_parse(read)) {
                check_range(*value, range, text, member, label);
                return *std::move(value);
            }
        }
        const std::string cleaned =
            cleaned_number_text(read, empty == Empty::DEFAULT_WHEN_BLANK ? default_text : std::string_view{});
        if (auto value = Decimal::try_parse(cleaned)) {
            check_range(*value, range, text, member, label);
            return *std::move(value);
        }
        // try_parse has just failed without saying why, so the same text is parsed again for the
        // reason carried by the exception.
        try {
            (void)Decimal::parse(cleaned);
        } catch (const DecimalError& error) {
            // A number too long or too large to compute with is still a number: the desktop says so
            // rather than asking for digits only.
            const std::string_view problem = error.what();
            // The file reading passes on the reason as it is. On the desktop, a reason that begins
            // with NOT_A_NUMBER falls through to the request for digits, and other reasons are
            // shown after the label.
            if (!desktop()) refuse_in_file(member, problem);  // "숫자가 아닙니다: '...'", or why it is out of range
            if (!problem.starts_with(NOT_A_NUMBER)) refuse_on_desktop(std::string(label) + ": " + std::string(problem));
        }
        if (desktop()) refuse_on_desktop(std::string(label) + "에는 숫자만 입력해주세요");
        refuse_in_file(member, "숫자가 아닙니다: '" + cleaned + "'");
    }

    // An amount of money: a plain number as `number` reads it, or one written out in the Korean units
    // ("38억 5,000만", "3,500만원"), the way the desktop's hints write amounts and people type them.
    [[nodiscard]] Decimal amount(std::string_view text, std::string_view member, std::string_view label,
                                 Empty empty = Empty::REFUSED, std::string_view default_text = {},
                                 Range range = Range::ANY) const {
        // The form of the text decides the way on. An ordinary number goes to `number` together
        // with the default and the range. A written-out amount such as "3,500만원" is converted to
        // digits first and stands for 35,000,000. A text that starts out as a written amount but
        // cannot be read as one is refused here with its own message.
        const WrittenAmount written = read_written_amount(text);
        switch (written.shape) {
            case WrittenAmount::Shape::NOT_WRITTEN_OUT: return number(text, member, label, empty, default_text, range);
            case WrittenAmount::Shape::AMOUNT: break;
            case WrittenAmount::Shape::MALFORMED:
                if (desktop()) {
                    refuse_on_desktop(std::string(label) + particle_after(label, Particle::eul_reul) +
                                      " 금액으로 읽을 수 없습니다 (예: 1억 2,000만 또는 120,000,000)");
                }
                refuse_in_file(member, "금액이 아닙니다: '" + std::string(trim_unicode_space(text)) + "'");
        }
        // Digits only from here: an amount too large to compute with is reported as any number is.
        Decimal value = number(written.digits, member, label);
        // The range is checked here and not inside the call above, because that call sees the
        // converted digits; this way a refused amount is quoted as it was typed.
        check_range(value, range, text, member, label);
        return value;
    }

    // A fraction, which may also be typed as a percentage ("30%" is 0.3).
    [[nodiscard]] Decimal rate(std::string_view text, std::string_view member, std::string_view label,
                               Empty empty = Empty::REFUSED, std::string_view default_text = {},
                               Range range = Range::ANY) const {
        // Splits off a percent sign and divides by 100, so "30%" gives 0.3 and "150%" gives 1.5.
        // The range is left out of the inner `number` call: it would judge the 30 before the
        // division and refuse it as a fraction. Without a sign the text is taken as the fraction
        // itself, so "30" is 30 and fails a FRACTION check. The default applies only to a text
        // without a percent sign.
        const TypedRate typed = split_percent_sign(text);
        if (!typed.percent) return number(text, member, label, empty, default_text, range);
        Decimal value = number(typed.number, member, label) / Decimal(100);  // exact: a shift of the exponent
        check_range(value, range, text, member, label);
        return value;
    }

    // Returns nothing for an empty text, except where the desktop requires the field.
    // `required_on_desktop` has no effect on a file, so a caller that needs the date from a file
    // must test the result itself, as build_progress_records does.
    [[nodiscard]] std::optional<Date> date(std::string_view text, std::string_view member, std::string_view label,
                                           bool required_on_desktop) const {
        const TypedDate typed = read_typed_date(text);
        switch (typed.shape) {
            case TypedDate::Shape::DATE: return typed.date;
            case TypedDate::Shape::EMPTY:
                if (desktop() && required_on_desktop) {
                    refuse_on_desktop(std::string(label) + "을(를) 입력해주세요 (예: 2024-03-15)");
                }
                return std::nullopt;
            case TypedDate::Shape::NO_SUCH_DAY:
                if (!desktop()) refuse_in_file(member, "존재하지 않는 날짜입니다: '" + std::string(text) + "'");
                break;
            case TypedDate::Shape::MALFORMED:
                if (!desktop()) {
                    refuse_in_file(member, "날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '" + std::string(text) + "'");
                }
                break;
        }
        // Only the desktop gets here: for both kinds of bad date the file branches have already
        // thrown, while the desktop breaks out of the switch and gives one message for the two.
        refuse_on_desktop(std::string(label) + " 형식이 올바르지 않습니다 (예: 2024-03-15)");
    }

    // A name: trimmed; the desktop refuses an empty one with `missing`.
    [[nodiscard]] std::string name(std::string_view text, std::string_view missing_on_desktop = {}) const {
        // Trimming comes before the test, so a name of blanks counts as empty. A file's empty name
        // is returned as it is, and so is the desktop's when the caller gives no message.
        std::string name(trim_unicode_space(text));
        if (name.empty() && desktop() && !missing_on_desktop.empty()) refuse_on_desktop(missing_on_desktop);
        return name;
    }

private:
    // `number` compares this with the start of the DecimalError text, so it must match the
    // engine's wording. If the two drifted apart, the desktop would show the engine's reason
    // instead of asking for digits.
    static constexpr std::string_view NOT_A_NUMBER = "숫자가 아닙니다";

    void check_range(const Decimal& value, Range range, std::string_view text, std::string_view member,
                     std::string_view label) const {
        // A negative value fails both limited ranges, and FRACTION also refuses values above 1.
        // For FRACTION, 0.3 and 1 pass while 1.5 goes on to the last message; for NOT_NEGATIVE,
        // 1.5 passes.
        if (range == Range::ANY || (!value.is_negative() && (range != Range::FRACTION || value <= Decimal(1)))) return;
        const std::string typed(trim_unicode_space(text));
        if (range == Range::NOT_NEGATIVE) {
            if (desktop()) refuse_on_desktop(std::string(label) + "에는 0 이상의 값을 입력해주세요");
            refuse_in_file(member, "0 이상이어야 합니다: '" + typed + "'");
        }
        if (desktop()) refuse_on_desktop(std::string(label) + "은(는) 0에서 1 사이로 입력해주세요 (예: 0.3 또는 30%)");
        refuse_in_file(member, "0에서 1 사이의 비율이어야 합니다 (30%는 \"0.3\" 또는 \"30%\"): '" + typed + "'");
    }

    [[nodiscard]] std::string desktop_prefix() const {
        // The category comes first because an index entry carries a position as well; its position
        // is used for the file's path, while the desktop names the category.
        if (place_.category) return "비목군 " + std::string(cost_category_value(*place_.category)) + " ";
        // Positions count from 0 and table rows from 1: position 2 reads "품목 3행 ".
        if (place_.position) return std::string(place_.row_label) + " " + std::to_string(*place_.position + 1) + "행 ";
        return {};
    }

    // Builds the path from whatever parts are set: section "item", list "rows", position 2 and
    // member "bid_unit_price" give "item.rows[2].bid_unit_price". An empty section adds no leading
    // dot, which is how "claim_date" stands alone.
    [[nodiscard]] std::string member_path(std::string_view member) const {
        std::string path(place_.section);
        if (!place_.list.empty()) {
            path += "." + std::string(place_.list);
            if (place_.position) path += "[" + std::to_string(*place_.position) + "]";
        }
        if (!member.empty()) path += (path.empty() ? "" : ".") + std::string(member);
        return path;
    }

    const InputReading& reading_;
    const Place& place_;
};

// Names the section itself, with an empty member, so the path is just "item" or "index". The
// section lookups at the end call it for file readings only.
[[noreturn]] void missing_section(const InputReading& reading, std::string_view name) {
    const Place place{name, {}, std::nullopt, {}, std::nullopt};
    Fields(reading, place).refuse_in_file({}, "필수 항목이 없습니다");
}

}  // namespace

// `number` counts from 1 and must not be 0, since the path uses number - 1: round 2 is labelled
// "2회차" and lies under "rounds[1]". The result is a copy, so the reading passed in can go on to
// serve other rounds.
InputReading InputReading::in_round(std::size_t number) const {
    InputReading round = *this;
    round.round_label = std::to_string(number) + "회차";
    round.round_path = "rounds[" + std::to_string(number - 1) + "]";
    return round;
}

std::string InputReading::round_prefix() const { return round_label.empty() ? std::string() : round_label + ": "; }

// Puts the round's path in front of a member path: "item" becomes "rounds[1].item" in the second
// round. An empty path names the round itself.
std::string InputReading::file_path(std::string_view path) const {
    if (round_path.empty()) return std::string(path);
    return path.empty() ? round_path : round_path + "." + std::string(path);
}

// The desktop drops the path, which means nothing on the screen. A file message has all parts: in
// round 2, with the label CASE.json, a missing item section reads "2회차: CASE.json 항목
// 'rounds[1].item': 필수 항목이 없습니다".
void InputReading::refuse(std::string_view path, std::string_view problem) const {
    if (is_desktop()) throw InputError(round_prefix() + std::string(problem));
    throw CaseFileError(round_prefix() + document_label + " 항목 '" + file_path(path) + "': " + std::string(problem));
}

// Reads the data shared by the adjustment methods; the section builders take the result as their
// `context`. Names are only trimmed and may be empty under either reading.
ContractContext build_contract_context(const CaseContext& texts, const InputReading& reading) {
    const Place place{"context", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    ContractContext context;
    // Dates first: the order in which the desktop tells the user about bad fields.
    context.bid_date = in.date(texts.bid_date, "bid_date", "입찰일", false);
    // The contract date and the adjustment base date are demanded on the desktop only. From a file
    // an empty one passes through without a value, and so do the other dates under both readings.
    context.contract_date = in.date(texts.contract_date, "contract_date", "계약체결일", true);
    context.last_adjustment_date = in.date(texts.last_adjustment_date, "last_adjustment_date", "직전조정기준일", false);
    context.adjustment_base_date = in.date(texts.adjustment_base_date, "adjustment_base_date", "조정기준일", true);
    context.completion_date = in.date(texts.completion_date, "completion_date", "준공예정일", false);
    context.project_name = in.name(texts.project_name);
    context.contractor_name = in.name(texts.contractor_name);
    // The law mode has no default for a file: an empty text is refused there just like an unknown
    // one.
    const std::string law_mode = in.name(texts.law_mode);
    if (const auto mode = law_mode_from_value(law_mode)) {
        context.law_mode = *mode;
    } else if (in.desktop()) {
        context.law_mode = LawMode::LOCAL;  // neither radio button selected
    } else {
        in.refuse_in_file("law_mode",
                          "알 수 없는 계약법 구분입니다: '" + law_mode + "' (\"국가계약법\" 또는 \"지방계약법\")");
    }
    // Unlike the law mode, an empty contract kind is accepted from a file and gives the default. A
    // text that is present but unknown is still refused there, while the desktop takes the default
    // for it too.
    const std::string contract_kind = in.name(texts.contract_kind);
    if (const auto kind = contract_kind_from_value(contract_kind)) {
        context.contract_kind = *kind;
    } else if (in.desktop() || contract_kind.empty()) {
        context.contract_kind = DEFAULT_CONTRACT_KIND;
    } else {
        in.refuse_in_file("contract_kind",
                          "알 수 없는 계약방법입니다: '" + contract_kind + "' (\"경쟁입찰\" 또는 \"수의계약\")");
    }
    // Blank means 0 for this amount and for the two advance-payment values below.
    context.contract_amount = in.amount(texts.contract_amount, "contract_amount", "원계약금액",
                                        Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    // A share of the contract amount paid in advance: never more than all of it.
    context.advance_payment_rate = in.rate(texts.advance_payment_rate, "advance_payment_rate", "선금율",
                                           Empty::DEFAULT_WHEN_BLANK, "0", Range::FRACTION);
    context.advance_payment_amount = in.amount(texts.advance_payment_amount, "advance_payment_amount", "선금액",
                                               Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    context.is_disaster_exception = texts.is_disaster_exception;
    context.reviewer_title = in.name(texts.reviewer_title);
    context.reviewer_name = in.name(texts.reviewer_name);
    return context;
}

// Builds one row, either from a list with its position or from a form without one. The position
// changes only how an error is named, not what is accepted. build_item_input calls this for the
// rows of a section.
ItemRow build_item_row(const ItemRowTexts& row, std::optional<std::size_t> position, const InputReading& reading) {
    const Place place{"item", "rows", position, "품목", std::nullopt};
    const Fields in(reading, place);
    ItemRow built;
    built.name = in.name(row.name, "품명을 입력해주세요");
    built.seq = in.name(row.seq);
    built.spec = in.name(row.spec);
    built.unit = in.name(row.unit);
    built.remaining_qty =
        in.number(row.remaining_qty, "remaining_qty", "잔여수량", Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    // The three unit prices have no range, so a negative one is read as typed; the remaining
    // quantity above may be 0 but not negative.
    built.contract_unit_price = in.amount(row.contract_unit_price, "contract_unit_price", "계약단가(a)");
    built.bid_unit_price = in.amount(row.bid_unit_price, "bid_unit_price", "입찰시단가(b)");
    built.adjustment_unit_price = in.amount(row.adjustment_unit_price, "adjustment_unit_price", "물가변동시단가(c)");
    // b divides the fluctuation rate: the desktop keeps a row that can never be computed out of its
    // table; a case file leaves it to the engine's own message.
    if (in.desktop() && built.bid_unit_price.is_zero()) in.refuse_on_desktop("입찰시단가(b)는 0이 될 수 없습니다");
    return built;
}

// The values are given by position and are all texts, so two swapped lines would still compile.
// The order is that of ItemRowTexts: name, quantity and prices first, then seq, spec and unit.
ItemRowTexts item_row_texts(const ItemRow& row) {
    return {row.name,
            row.remaining_qty.to_plain_string(),
            row.contract_unit_price.to_plain_string(),
            row.bid_unit_price.to_plain_string(),
            row.adjustment_unit_price.to_plain_string(),
            row.seq,
            row.spec,
            row.unit};
}

// Reads the section's own members before its rows, so a bad price base is reported ahead of a bad
// row. The first bad row ends the reading.
ItemAdjustmentInput build_item_input(const ItemSection& item, const ContractContext& context,
                                     const InputReading& reading) {
    const Place place{"item", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    ItemAdjustmentInput input;
    input.applicable_price_base = in.amount(item.applicable_price_base, "applicable_price_base", "물가변동적용대가",
                                            Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    // Zero passes the range check above, so the desktop refuses it separately as a value not
    // filled in; a file's zero goes through to the engine.
    if (in.desktop() && input.applicable_price_base.is_zero()) in.refuse_on_desktop("물가변동적용대가를 입력해주세요");
    // Only an exactly empty rate means 0 here. A rate of blanks is refused, unlike the blank
    // amounts of the index section.
    input.incidental_expense_rate = in.rate(item.incidental_expense_rate, "incidental_expense_rate", "제잡비율",
                                            Empty::DEFAULT_WHEN_EMPTY, "0", Range::NOT_NEGATIVE);
    input.rows.reserve(item.rows.size());
    for (std::size_t i = 0; i < item.rows.size(); ++i) input.rows.push_back(build_item_row(item.rows[i], i, reading));
    copy_contract_terms(context, input);
    copy_base_point_terms(context, input);
    return input;
}

// Used for a single entry from a form, without a position, and for the entries of a section. A
// refused amount in the second entry is reported under "index.entries[1].amount" in a file and
// after the name of its category on the desktop.
CostCategoryEntry build_category_entry(const CategoryTexts& entry, std::optional<std::size_t> position,
                                       const InputReading& reading) {
    // The form has no place to name; a calculation names the category, the file its element.
    const std::optional<CostCategory> named = position ? std::optional(entry.category) : std::nullopt;
    const Place place{"index", "entries", position, {}, named};
    const Fields in(reading, place);
    CostCategoryEntry built;
    built.category = entry.category;
    built.amount = in.amount(entry.amount, "amount", "금액", Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    // A blank index reads as 100, so an entry with both indices left blank has equal indices at
    // the two dates. Neither index has a range; a zero base index is refused below on the desktop
    // only.
    built.base_index = in.number(entry.base_index, "base_index", "기준시점지수", Empty::DEFAULT_WHEN_BLANK, "100");
    built.compare_index =
        in.number(entry.compare_index, "compare_index", "비교시점지수", Empty::DEFAULT_WHEN_BLANK, "100");
    if (in.desktop() && built.base_index.is_zero()) in.refuse_on_desktop("기준시점지수는 0이 될 수 없습니다");
    return built;
}

CategoryTexts category_texts(const CostCategoryEntry& entry) {
    return {entry.category, entry.amount.to_plain_string(), entry.base_index.to_plain_string(),
            entry.compare_index.to_plain_string()};
}

// Reads the two totals, the entries and then the auxiliary amounts, rates and indices. Most blanks
// stand for 0, and for 100 with an index.
IndexAdjustmentInput build_index_input(const IndexSection& index, const ContractContext& context,
                                       const InputReading& reading) {
    const Place place{"index", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    IndexAdjustmentInput input;
    input.net_construction_cost = in.amount(index.net_construction_cost, "net_construction_cost", "순공사금액",
                                            Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    input.applicable_price_base = in.amount(index.applicable_price_base, "applicable_price_base", "물가변동적용대가",
                                            Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    // One zero of the two is enough for the refusal, and a blank counts, having been read as 0.
    if (in.desktop() && (input.net_construction_cost.is_zero() || input.applicable_price_base.is_zero())) {
        in.refuse_on_desktop("순공사금액과 물가변동적용대가를 입력해주세요");
    }
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        // The entry is read in full before its amount is tested, so a bad index is refused even in
        // a category with no amount. The position is that in the section, not in the shortened
        // list, which keeps the file's path right after entries have been left out.
        CostCategoryEntry entry = build_category_entry(index.entries[i], i, reading);
        // A category whose amount is zero has no share of the cost and takes no part.
        if (!entry.amount.is_zero()) input.entries.push_back(std::move(entry));
    }
    // Tested after the zero amounts are gone, so a table of nothing but zeros is refused on the
    // desktop like an empty one. A file goes on with an empty list.
    if (in.desktop() && input.entries.empty()) {
        in.refuse_on_desktop("최소 1개 이상의 비목군에 금액을 입력해주세요 (표를 더블클릭)");
    }
    copy_contract_terms(context, input);
    copy_base_point_terms(context, input);
    input.index_method_in_contract = index.index_method_in_contract;
    // Two short forms for what follows: `aux` reads a plain number without a range and serves the
    // two labour indices, `aux_amount` reads money and refuses a negative value.
    const auto aux = [&](const std::string& text, std::string_view member, std::string_view label,
                         std::string_view default_text = "0") {
        return in.number(text, member, label, Empty::DEFAULT_WHEN_BLANK, default_text);
    };
    const auto aux_amount = [&](const std::string& text, std::string_view member, std::string_view label) {
        return in.amount(text, member, label, Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    };
    // In the order the desktop reports them.
    input.direct_labor_cost = aux_amount(index.direct_labor_cost, "direct_labor_cost", "직접노무비");
    input.material_cost = aux_amount(index.material_cost, "material_cost", "재료비 합");
    input.standard_market_price_total =
        aux_amount(index.standard_market_price_total, "standard_market_price_total", "표준시장단가 합");
    // The two rates are fractions, which may also be typed as percentages ("3.73%").
    input.industrial_accident_insurance_rate =
        in.rate(index.industrial_accident_insurance_rate, "industrial_accident_insurance_rate", "산재보험료율",
                Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    input.industrial_safety_management_rate =
        in.rate(index.industrial_safety_management_rate, "industrial_safety_management_rate", "산업안전보건관리비율",
                Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    input.labor_cost_amount = aux_amount(index.labor_cost_amount, "labor_cost_amount", "노무비 금액");
    input.labor_base_index = aux(index.labor_base_index, "labor_base_index", "노무비 기준지수", "100");
    input.labor_compare_index = aux(index.labor_compare_index, "labor_compare_index", "노무비 비교지수", "100");
    return input;
}

// Builds the index input for a search over base dates, where the field may still be empty. With a
// contract date of 2024-01-01 and no base date, the context is built with 2024-01-01 for both. If
// both are empty, the desktop asks for the contract date, which is read first.
IndexAdjustmentInput build_adjustment_date_input(const AdjustmentCase& adjustment, const InputReading& reading) {
    CaseContext texts = adjustment.context;
    // Each month of the search puts its own date in; until then the contract date stands in, so that
    // the desktop, which requires the field for a calculation, does not ask for what is being searched.
    if (trim_unicode_space(texts.adjustment_base_date).empty()) texts.adjustment_base_date = texts.contract_date;
    const ContractContext context = build_contract_context(texts, reading);
    return build_index_input(index_section_of(adjustment, reading), context, reading);
}

// Builds one job, from a list with its position or from a form without one. The quantities and
// prices have no range, so negative values are read as typed.
PersonnelTracking build_job(const JobTexts& job, std::optional<std::size_t> position, const InputReading& reading) {
    const Place place{"service", "trackings", position, "직종", std::nullopt};
    const Fields in(reading, place);
    PersonnelTracking built;
    built.name = in.name(job.name, "직종명을 입력해주세요");
    built.unit = in.name(job.unit);
    // Tested after trimming, so a unit of blanks becomes months too. job_texts then gives "개월"
    // back where the text was empty.
    if (built.unit.empty()) built.unit = "개월";
    built.total_quantity = in.number(job.total_quantity, "total_quantity", "전체 투입수량(D)");
    built.contract_time_price = in.amount(job.contract_time_price, "contract_time_price", "계약체결당시조사단가(A)");
    built.contract_book_price = in.amount(job.contract_book_price, "contract_book_price", "계약내역서단가(B)");
    built.adjustment_time_price =
        in.amount(job.adjustment_time_price, "adjustment_time_price", "조정기준일조사단가(C)");
    // A performed quantity left exactly empty means none performed yet.
    built.planned_quantity =
        in.number(job.planned_quantity, "planned_quantity", "계획투입수량", Empty::DEFAULT_WHEN_EMPTY, "0");
    built.actual_quantity =
        in.number(job.actual_quantity, "actual_quantity", "실투입수량", Empty::DEFAULT_WHEN_EMPTY, "0");
    built.completed_quantity =
        in.number(job.completed_quantity, "completed_quantity", "기성누계수량", Empty::DEFAULT_WHEN_EMPTY, "0");
    // Refused on the desktop only; a case file's zero is passed on to the calculation.
    if (in.desktop() && built.contract_time_price.is_zero()) {
        in.refuse_on_desktop("계약체결당시조사단가(A)는 0이 될 수 없습니다");
    }
    return built;
}

// Nine texts given by position, in the order of JobTexts. Swapping two quantities or two prices
// would compile and quietly exchange their values.
JobTexts job_texts(const PersonnelTracking& job) {
    return {job.name,
            job.unit,
            job.total_quantity.to_plain_string(),
            job.contract_time_price.to_plain_string(),
            job.contract_book_price.to_plain_string(),
            job.adjustment_time_price.to_plain_string(),
            job.planned_quantity.to_plain_string(),
            job.actual_quantity.to_plain_string(),
            job.completed_quantity.to_plain_string()};
}

// The rate has to be given: an empty text is refused under both readings, while an empty name is
// refused on the desktop only. "300%" and "3" read as the same rate.
DirectExpenseItem build_direct_expense(const DirectExpenseTexts& item, std::optional<std::size_t> position,
                                       const InputReading& reading) {
    const Place place{"service", "direct_expense_items", position, "직접경비", std::nullopt};
    const Fields in(reading, place);
    DirectExpenseItem built;
    built.name = in.name(item.name, "항목명을 입력해주세요");
    // Not capped: 3 is 300 % of the direct labour cost.
    built.rate = in.rate(item.rate, "rate", "비율", Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    return built;
}

// The rate comes back as a fraction however it was typed: "30%" returns as 0.3.
DirectExpenseTexts direct_expense_texts(const DirectExpenseItem& item) {
    return {item.name, item.rate.to_plain_string()};
}

// Reads the three rates, then the jobs, then the direct expenses, and errors are reported in that
// order. The rates and expenses go into `options`, which refers to the part inside `input`, so
// filling it fills the result.
ServiceInput build_service_input(const ServiceSection& service, const ContractContext& context,
                                 const InputReading& reading) {
    const Place place{"service", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    ServiceInput input;
    ServiceAdjustmentOptions& options = input.options;
    // These rates have no default: a blank one is refused under both readings, and a rate of no
    // cost must be typed as 0. Values above 1 are accepted.
    const auto cost_rate = [&](const std::string& text, std::string_view member, std::string_view label) {
        return in.rate(text, member, label, Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    };
    options.overhead_rate = cost_rate(service.overhead_rate, "overhead_rate", "제경비율");
    options.technical_fee_rate = cost_rate(service.technical_fee_rate, "technical_fee_rate", "기술료율");
    options.vat_rate = cost_rate(service.vat_rate, "vat_rate", "부가세율");
    input.trackings.reserve(service.trackings.size());
    for (std::size_t i = 0; i < service.trackings.size(); ++i) {
        input.trackings.push_back(build_job(service.trackings[i], i, reading));
    }
    std::vector<DirectExpenseItem> expenses;
    expenses.reserve(service.direct_expense_items.size());
    for (std::size_t i = 0; i < service.direct_expense_items.size(); ++i) {
        expenses.push_back(build_direct_expense(service.direct_expense_items[i], i, reading));
    }
    // The list is assigned even when it is empty, so the section's list replaces whatever the
    // options start out with.
    options.direct_expense_items = std::move(expenses);
    copy_contract_terms(context, options);
    return input;
}

namespace {

struct ListNames {
    std::string_view section;    // "item"
    std::string_view list;       // "rows"
    std::string_view row_label;  // "품목"
    std::string_view method;     // "품목조정률": the desktop's name of the totals
};

// Everything other than ITEM_ROWS gets the service names, so a further kind of list needs a case
// of its own here.
ListNames names_of(CaseList list) {
    if (list == CaseList::ITEM_ROWS) return {"item", "rows", "품목", "품목조정률"};
    return {"service", "trackings", "직종", "용역 조정"};
}

}  // namespace

// Reports a row whose texts were read well but whose calculation raised a DecimalError. For
// position 2 of the items, the desktop says "품목 3행을 계산할 수 없습니다: ..." and a file names
// "item.rows[2]".
void refuse_uncomputable_row(CaseList list, std::size_t position, const DecimalError& error,
                             const InputReading& reading) {
    const ListNames names = names_of(list);
    const Place place{names.section, names.list, position, names.row_label, std::nullopt};
    const Fields in(reading, place);
    if (in.desktop()) {
        // Put together by hand because the particle is joined to the row number ("3행을"), while the
        // prefix from Fields ends in a space.
        throw InputError(reading.round_prefix() + std::string(names.row_label) + " " + std::to_string(position + 1) +
                         "행을 계산할 수 없습니다: " + error.what());
    }
    in.refuse_in_file({}, std::string("계산할 수 없습니다: ") + error.what());
}

// The counterpart for an error in the totals, which belongs to no single row: the desktop names
// the method and a file the section alone, "item" or "service".
void refuse_uncomputable_totals(CaseList list, const DecimalError& error, const InputReading& reading) {
    const ListNames names = names_of(list);
    const Place place{names.section, {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    if (in.desktop()) {
        throw InputError(reading.round_prefix() + std::string(names.method) +
                         " 합계를 계산할 수 없습니다: " + error.what());
    }
    in.refuse_in_file({}, std::string("합계를 계산할 수 없습니다: ") + error.what());
}

// Computes the rows one at a time and adds up their amount changes on the way, so that an error
// can be tied to its row. The totals are then worked out from that sum and the input, not from the
// list of rows.
ItemAdjustmentResult calculate_item(const ItemAdjustmentInput& input, const InputReading& reading) {
    std::vector<ItemRowResult> rows;
    rows.reserve(input.rows.size());
    Decimal base_amount_change;
    for (std::size_t i = 0; i < input.rows.size(); ++i) {
        // The addition to the sum belongs inside as well: a sum that grows too large is then
        // reported with the row at which it happened, not as an error without a place.
        computing_row(CaseList::ITEM_ROWS, i, reading, [&] {
            rows.push_back(calc_item_row(input.rows[i]));
            base_amount_change += rows.back().amount_change;
        });
    }
    ItemAdjustmentResult result =
        computing_totals(CaseList::ITEM_ROWS, reading, [&] { return calc_item_totals(base_amount_change, input); });
    // The totals know only the sum, so the row results are put in afterwards, in the order of the
    // input rows.
    result.row_results = std::move(rows);
    return result;
}

// Each job passes through two steps: its applicable price is computed first, and the personnel
// item is built from the job and that price. The labour cost gathers the priced items as they
// come, and the totals are computed from it and the options at the end.
FullServiceAdjustmentResult calculate_service(const ServiceInput& input, const InputReading& reading) {
    std::vector<ApplicablePriceResult> tracked;
    std::vector<PersonnelItemResult> priced;
    tracked.reserve(input.trackings.size());
    priced.reserve(input.trackings.size());
    DirectLaborCost labor;
    for (std::size_t i = 0; i < input.trackings.size(); ++i) {
        computing_row(CaseList::SERVICE_JOBS, i, reading, [&] {
            const PersonnelTracking& job = input.trackings[i];
            // `tracked` and `priced` grow together, one element per job, so an index stands for
            // the same job in both lists and in the input. The next line relies on this push,
            // since it reads the price through tracked.back().
            tracked.push_back(calc_applicable_price(job));
            labor.add(priced.emplace_back(calc_personnel_item(personnel_item_of(job, tracked.back()))));
        });
    }
    FullServiceAdjustmentResult full = computing_totals(CaseList::SERVICE_JOBS, reading,
                                                        [&] { return calc_full_service_totals(labor, input.options); });
    // Filled in last, because the totals are computed from the labour cost without seeing the two
    // lists.
    full.tracking_results = std::move(tracked);
    full.service_result.personnel_results = std::move(priced);
    return full;
}

// Builds one material, with a position from a list or without one from a form. The quantity and
// the share amount may be 0 but not negative, and the unit prices have no range. A zero bid price
// is refused on the desktop only.
SingleItemMaterial build_single_item_material(const SingleItemMaterialTexts& material,
                                              std::optional<std::size_t> position, const InputReading& reading) {
    const Place place{"single_item", "materials", position, "자재", std::nullopt};
    const Fields in(reading, place);
    SingleItemMaterial built;
    built.name = in.name(material.name, "자재명을 입력해주세요");
    built.spec = in.name(material.spec);
    built.unit = in.name(material.unit);
    built.remaining_qty =
        in.number(material.remaining_qty, "remaining_qty", "잔여수량", Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    built.share_amount =
        in.amount(material.share_amount, "share_amount", "자재금액(M)", Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    built.contract_unit_price = in.amount(material.contract_unit_price, "contract_unit_price", "계약단가(a)");
    built.bid_unit_price = in.amount(material.bid_unit_price, "bid_unit_price", "입찰시단가(b)");
    built.adjustment_unit_price =
        in.amount(material.adjustment_unit_price, "adjustment_unit_price", "물가변동시단가(c)");
    if (in.desktop() && built.bid_unit_price.is_zero()) in.refuse_on_desktop("입찰시단가(b)는 0이 될 수 없습니다");
    return built;
}

// Given by position in the order of SingleItemMaterialTexts. Here spec and unit follow the name
// directly, unlike in item_row_texts, so the one list cannot be copied from the other.
SingleItemMaterialTexts single_item_material_texts(const SingleItemMaterial& material) {
    return {material.name,
            material.spec,
            material.unit,
            material.remaining_qty.to_plain_string(),
            material.share_amount.to_plain_string(),
            material.contract_unit_price.to_plain_string(),
            material.bid_unit_price.to_plain_string(),
            material.adjustment_unit_price.to_plain_string()};
}

// Follows build_item_input: own members first, then the materials, with a zero total refused on
// the desktop only. The overhead rate is 0 when exactly empty and refused when it is only blanks.
SingleItemInput build_single_item_input(const SingleItemSection& single_item, const ContractContext& context,
                                        const InputReading& reading) {
    const Place place{"single_item", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    SingleItemInput input;
    input.works_cost_total = in.amount(single_item.works_cost_total, "works_cost_total", "재료비·노무비·경비 합계",
                                       Empty::REFUSED, {}, Range::NOT_NEGATIVE);
    if (in.desktop() && input.works_cost_total.is_zero()) {
        in.refuse_on_desktop("재료비·노무비·경비 합계를 입력해주세요");
    }
    input.overhead_rate = in.rate(single_item.overhead_rate, "overhead_rate", "제경비율", Empty::DEFAULT_WHEN_EMPTY,
                                  "0", Range::NOT_NEGATIVE);
    input.materials.reserve(single_item.materials.size());
    for (std::size_t i = 0; i < single_item.materials.size(); ++i) {
        input.materials.push_back(build_single_item_material(single_item.materials[i], i, reading));
    }
    copy_contract_terms(context, input);
    return input;
}

std::optional<Date> build_claim_date(const std::string& claim_date, const InputReading& reading) {
    // The claim date lies directly in the case or round, not in a section, so the place is empty
    // and the path is "claim_date", or "rounds[1].claim_date" in the second round. An empty date
    // is accepted under both readings.
    const Place place{{}, {}, std::nullopt, {}, std::nullopt};
    return Fields(reading, place).date(claim_date, "claim_date", "조정신청일", false);
}

// Reads the planned progress and the payments in the order given, without sorting them or
// comparing their dates. The caller supplies the contract amount to use when the records name
// none.
ProgressRecords build_progress_records(const ProgressTexts& progress, const Decimal& contract_amount,
                                       const InputReading& reading) {
    const Place place{"progress", {}, std::nullopt, {}, std::nullopt};
    const Fields in(reading, place);
    ProgressRecords records;
    // Only an exactly empty text takes the caller's amount. Blanks alone go to `amount` and are
    // refused, and a typed 0 is kept as 0.
    records.contract_amount = progress.contract_amount.empty()
                                  ? contract_amount
                                  : in.amount(progress.contract_amount, "contract_amount", "계약금액", Empty::REFUSED,
                                              {}, Range::NOT_NEGATIVE);
    records.actual_at_base_date = in.amount(progress.actual_at_base_date, "actual_at_base_date", "조정기준일 실제 기성",
                                            Empty::DEFAULT_WHEN_BLANK, "0", Range::NOT_NEGATIVE);
    records.owner_delay = progress.owner_delay;
    for (std::size_t i = 0; i < progress.planned.size(); ++i) {
        // A named Place for this element, since the Fields below keeps a reference to it; it has
        // to last until the amount has been read as well.
        const Place point_place{"progress", "planned", i, "예정공정", std::nullopt};
        const Fields point(reading, point_place);
        const auto date = point.date(progress.planned[i].date, "date", "날짜", true);
        // On the desktop the call above has already refused an empty date. From a file it returns
        // nothing, so the check here keeps the dereference below valid and names, for the first
        // element, "progress.planned[0].date".
        if (!date) point.refuse_in_file("date", "필수 항목이 없습니다");
        records.planned.push_back({*date, point.amount(progress.planned[i].amount, "amount", "예정 누계금액",
                                                       Empty::REFUSED, {}, Range::NOT_NEGATIVE)});
    }
    for (std::size_t i = 0; i < progress.payments.size(); ++i) {
        const Place payment_place{"progress", "payments", i, "기성", std::nullopt};
        const Fields payment(reading, payment_place);
        const auto date = payment.date(progress.payments[i].date, "date", "지급일", true);
        // The same check as for the planned dates, needed for a file reading before the date is
        // dereferenced.
        if (!date) payment.refuse_in_file("date", "필수 항목이 없습니다");
        records.payments.push_back(
            {*date,
             payment.amount(progress.payments[i].amount, "amount", "기성금액", Empty::REFUSED, {}, Range::NOT_NEGATIVE),
             progress.payments[i].provisional});
    }
    return records;
}

// Returns a reference into the case when the section is there, so the case must outlive it. A
// missing section is refused for a file; the desktop gets a default-made one that is static, so
// the reference stays valid after the return. The three lookups below follow the same pattern.
const SingleItemSection& single_item_section_of(const AdjustmentCase& adjustment, const InputReading& reading) {
    static const SingleItemSection fresh;
    if (adjustment.single_item) return *adjustment.single_item;
    if (!reading.is_desktop()) missing_section(reading, "single_item");
    return fresh;
}

const ItemSection& item_section_of(const AdjustmentCase& adjustment, const InputReading& reading) {
    static const ItemSection fresh;
    if (adjustment.item) return *adjustment.item;
    if (!reading.is_desktop()) missing_section(reading, "item");
    return fresh;
}

const IndexSection& index_section_of(const AdjustmentCase& adjustment, const InputReading& reading) {
    static const IndexSection fresh;
    if (adjustment.index) return *adjustment.index;
    if (!reading.is_desktop()) missing_section(reading, "index");
    return fresh;
}

const ServiceSection& service_section_of(const AdjustmentCase& adjustment, const InputReading& reading) {
    static const ServiceSection fresh;
    if (adjustment.service) return *adjustment.service;
    if (!reading.is_desktop()) missing_section(reading, "service");
    return fresh;
}

}  // namespace semir
