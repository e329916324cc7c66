#pragma once
// Building each method's engine input from the texts of a case: the one place that says which texts a
// calculation needs, which may be left empty (and what they then mean), which entries take part and
// how a refused text is reported.
//
// Both programs read the same texts the same way (numbers: white space and thousands separators
// ignored, see case/typed_text.h). They differ in how they tell the user about a bad one:
// - the desktop names the field by its label and checks, before the engine does, what its forms
//   check: "원계약금액에는 숫자만 입력해주세요", "물가변동적용대가를 입력해주세요", a required
//   contract date, a row's name, a zero b (InputError);
// - semir-cli names the member of the case file and leaves the engine's own checks to the engine:
//   "CASE.json 항목 'item.rows[2].bid_unit_price': 숫자가 아닙니다: '5%'" (CaseFileError).
// Both refuse what no contract can hold: an advance-payment rate outside 0 to 1 ("30" meant as
// 30 %), a negative remaining quantity, a negative rate of costs. Either way the engine's own refusals
// (a zero denominator, no job) pass through unchanged; a number that grows beyond what can be
// computed is reported naming the row or the total it grew in (calculate_item, calculate_service).

#include "calc_engine/applicable_amount.h"
#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/adjustment_case.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace semir {

// Invalid typed input on the desktop; what() is the whole Korean message shown under "입력 오류".
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A case file that cannot be read or holds a value that cannot be used; what() is the whole Korean
// message and names the member, e.g. "CASE.json 항목 'context.contract_date': 존재하지 않는 날짜입니다:
// '2023-02-29'".
class CaseFileError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Who reads the case, and so how a refused text is reported (see above).
struct InputReading {
    enum class Reader { DESKTOP, CASE_FILE };
    Reader reader = Reader::CASE_FILE;
    // How the case file's messages name the file: "CASE.json" for semir-cli.
    std::string document_label = "CASE.json";

    // Within one round of a case of several: the round as the user reads it ("2회차") and its place in
    // the file ("rounds[1]"). Every message about the round starts with the one ("2회차: ...") and, in
    // a file, names the member under the other ("rounds[1].item.rows[3].remaining_qty").
    std::string round_label;
    std::string round_path;

    [[nodiscard]] static InputReading desktop() { return {Reader::DESKTOP, {}, {}, {}}; }
    [[nodiscard]] static InputReading case_file(std::string document_label = "CASE.json") {
        return {Reader::CASE_FILE, std::move(document_label), {}, {}};
    }
    [[nodiscard]] bool is_desktop() const { return reader == Reader::DESKTOP; }
    // The same reading within round `number` (from 1).
    [[nodiscard]] InputReading in_round(std::size_t number) const;
    // "2회차: ", or nothing outside a round.
    [[nodiscard]] std::string round_prefix() const;
    // A member's path in the file: "rounds[1]." before `path` within a round.
    [[nodiscard]] std::string file_path(std::string_view path) const;
    // The message of a refused member: "2회차: " and the desktop's `problem`, or in a file
    // "2회차: CASE.json 항목 'rounds[1].{path}': {problem}".
    [[noreturn]] void refuse(std::string_view path, std::string_view problem) const;
};

// The common contract data. Dates first, then numbers: the order in which the desktop tells the user
// about bad fields. Empty numbers read 0. On the desktop the contract date and the adjustment base
// date are required and a regime text that names none reads as 지방계약법; in a case file every date
// may be empty (the engine then says what it misses) and an unknown regime is refused.
[[nodiscard]] ContractContext build_contract_context(const CaseContext& texts, const InputReading& reading);

// One item row: the name trimmed, the four numbers required. `position` (from 0) is the row's place in
// the tab; the desktop's row form passes nothing and gets its own messages ("잔여수량에는 숫자만
// 입력해주세요"), a calculation passes the place ("품목 3행 잔여수량에는 ..."). The desktop also
// requires a name and a non-zero b. Kept apart so that a reader streaming rows from a file can call it
// row by row.
[[nodiscard]] ItemRow build_item_row(const ItemRowTexts& row, std::optional<std::size_t> position,
                                     const InputReading& reading);

// The texts that read back as `row`: the name and the numbers as plain decimal text ("1234.5").
[[nodiscard]] ItemRowTexts item_row_texts(const ItemRow& row);

// The item method: the applicable price base (required; the desktop refuses 0), the incidental-expense
// rate (exactly empty reads 0) and every row, with the contract terms of `context`.
[[nodiscard]] ItemAdjustmentInput build_item_input(const ItemSection& item, const ContractContext& context,
                                                   const InputReading& reading);

// One cost category: the amount (empty reads 0) and the two indices (empty read 100). `position` is
// the entry's place in the case file's list; the desktop's category form passes nothing and gets its
// own messages, a calculation names the category ("비목군 D 금액에는 ..."). The desktop refuses a zero
// base index.
[[nodiscard]] CostCategoryEntry build_category_entry(const CategoryTexts& entry, std::optional<std::size_t> position,
                                                     const InputReading& reading);

// The texts that read back as `entry`, the numbers as plain decimal text.
[[nodiscard]] CategoryTexts category_texts(const CostCategoryEntry& entry);

// The index method: the net construction cost and the applicable price base (the desktop reads empty
// as 0 and refuses 0 in either), the categories whose amount is not zero (a category without amount has
// no share of the cost and takes no part; the desktop needs at least one), and the eight auxiliary
// values (empty reads 0, or 100 for the two labour indices).
[[nodiscard]] IndexAdjustmentInput build_index_input(const IndexSection& index, const ContractContext& context,
                                                     const InputReading& reading);

// The index method's input for the search of the earliest adjustment base date
// (calc_engine/adjustment_date_finder.h): the common data and the index section as a calculation reads
// them, except that the adjustment base date may be left empty, since the search is what picks it.
[[nodiscard]] IndexAdjustmentInput build_adjustment_date_input(const AdjustmentCase& adjustment,
                                                               const InputReading& reading);

// One job: name, unit (empty reads 개월), D, A, B and C required, the performed quantities exactly
// empty read 0. The desktop's job form passes no position; the desktop requires a name and a
// non-zero A.
[[nodiscard]] PersonnelTracking build_job(const JobTexts& job, std::optional<std::size_t> position,
                                          const InputReading& reading);

// The texts that read back as `job`, the numbers as plain decimal text.
[[nodiscard]] JobTexts job_texts(const PersonnelTracking& job);

// One direct-expense line: name and rate (required; no range, 3 is 300 %). The desktop requires a name.
[[nodiscard]] DirectExpenseItem build_direct_expense(const DirectExpenseTexts& item,
                                                     std::optional<std::size_t> position, const InputReading& reading);

// The texts that read back as `item`: the name and the rate as a plain fraction ("0.03").
[[nodiscard]] DirectExpenseTexts direct_expense_texts(const DirectExpenseItem& item);

// The service method's two arguments of calc_full_service_adjustment.
struct ServiceInput {
    std::vector<PersonnelTracking> trackings;
    ServiceAdjustmentOptions options;
};
// The three rates (required), every job and every direct-expense line, with the contract terms.
[[nodiscard]] ServiceInput build_service_input(const ServiceSection& service, const ContractContext& context,
                                               const InputReading& reading);

// The single-item adjustment: T (required; the desktop refuses 0), the 제경비 rate (exactly empty reads
// 0) and every material (name, remaining quantity, M, a, b and c required; spec and unit as typed),
// with the contract terms of `context`. The desktop also requires a material's name and a non-zero b.
[[nodiscard]] SingleItemInput build_single_item_input(const SingleItemSection& single_item,
                                                      const ContractContext& context, const InputReading& reading);

// One material: name, remaining quantity, M, a, b and c required (the amounts also written out in
// Korean units, "2억 1,000만"), spec and unit as typed. The desktop's material form passes no position.
[[nodiscard]] SingleItemMaterial build_single_item_material(const SingleItemMaterialTexts& material,
                                                            std::optional<std::size_t> position,
                                                            const InputReading& reading);

// The texts that read back as `material`, the numbers as plain decimal text.
[[nodiscard]] SingleItemMaterialTexts single_item_material_texts(const SingleItemMaterial& material);

// The lists whose rows a calculation names when one of them cannot be computed.
enum class CaseList { ITEM_ROWS, SERVICE_JOBS };

// A row whose calculation failed because a number grew beyond what can be computed (DecimalError:
// "계산 결과가 너무 큽니다", "자릿수가 너무 많아 계산할 수 없습니다"), named as `reading` names rows:
// "품목 3행을 계산할 수 없습니다: ..." (InputError) or "CASE.json 항목 'item.rows[2]': 계산할 수 없습니다:
// ..." (CaseFileError).
[[noreturn]] void refuse_uncomputable_row(CaseList list, std::size_t position, const DecimalError& error,
                                          const InputReading& reading);

// The same for the totals of a method after its rows (K, the adjustment amount), naming the section.
[[noreturn]] void refuse_uncomputable_totals(CaseList list, const DecimalError& error, const InputReading& reading);

// Runs `step` for the row at `position`; a DecimalError becomes refuse_uncomputable_row. Other
// failures (the engine's own refusals) pass unchanged.
template <class Step>
decltype(auto) computing_row(CaseList list, std::size_t position, const InputReading& reading, Step&& step) {
    try {
        return step();
    } catch (const DecimalError& error) {
        refuse_uncomputable_row(list, position, error, reading);
    }
}

// Runs the totals `step` of the method of `list`; a DecimalError becomes refuse_uncomputable_totals.
template <class Step>
decltype(auto) computing_totals(CaseList list, const InputReading& reading, Step&& step) {
    try {
        return step();
    } catch (const DecimalError& error) {
        refuse_uncomputable_totals(list, error, reading);
    }
}

// calc_item_adjustment and calc_full_service_adjustment with a failure to compute named as above.
[[nodiscard]] ItemAdjustmentResult calculate_item(const ItemAdjustmentInput& input, const InputReading& reading);
[[nodiscard]] FullServiceAdjustmentResult calculate_service(const ServiceInput& input, const InputReading& reading);

// A method's section of the case. When the case has none: CaseFileError "CASE.json 항목 'item': 필수
// 항목이 없습니다" for a case file, a fresh section (as a new window shows it) for the desktop.
// A round's claim date (조정신청일); empty reads as none.
[[nodiscard]] std::optional<Date> build_claim_date(const std::string& claim_date, const InputReading& reading);

// A round's progress records. An empty contract amount reads as `contract_amount`, the amount the
// round adjusts (the contract amount after the earlier rounds).
[[nodiscard]] ProgressRecords build_progress_records(const ProgressTexts& progress, const Decimal& contract_amount,
                                                     const InputReading& reading);

[[nodiscard]] const ItemSection& item_section_of(const AdjustmentCase& adjustment, const InputReading& reading);
[[nodiscard]] const IndexSection& index_section_of(const AdjustmentCase& adjustment, const InputReading& reading);
[[nodiscard]] const ServiceSection& service_section_of(const AdjustmentCase& adjustment, const InputReading& reading);
[[nodiscard]] const SingleItemSection& single_item_section_of(const AdjustmentCase& adjustment,
                                                              const InputReading& reading);

}  // namespace semir
