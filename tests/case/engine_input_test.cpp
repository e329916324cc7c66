// Each method's engine input built from the texts of a case: the desktop and semir-cli read the
// same texts to the same numbers, and each reports a refused text its own way.

#include "case/engine_input.h"

#include "support/dates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace semir;

// Expected values are parsed from text, since a figure such as 0.749 has no exact binary
// floating-point form.
Decimal dec(const char* text) { return Decimal::parse(text); }

// A case as a user types it on the desktop: separators, blanks, empty optional fields.
AdjustmentCase typed_case() {
    // The common starting point of most tests here. Each call returns a new case, so a test may
    // change its copy freely. When a value here changes, the expected numbers and messages below
    // must be checked against it.
    AdjustmentCase adjustment;
    adjustment.context.law_mode = "국가계약법";
    // Surrounding blanks and one-digit months and days are accepted: this reads as 2024-01-01.
    adjustment.context.contract_date = " 2024-1-1 ";
    adjustment.context.bid_date = "2023-12-5";
    adjustment.context.adjustment_base_date = "2024-03-31";
    adjustment.context.contract_amount = "1,000";
    adjustment.context.advance_payment_rate = "";
    // The empty second text is the incidental expense rate, which reads as 0. The "1,10" in the
    // second row reads as 110, because separators are dropped wherever they stand, not just
    // between groups of three digits.
    adjustment.item =
        ItemSection{"400", "", {{" 레미콘 ", "1", "90", "100", "110"}, {"철근", "1", "105", "100", "1,10"}}};
    IndexSection index;
    index.net_construction_cost = "1,000";
    index.applicable_price_base = "800";
    // A blank index is not refused; it reads as 100.
    index.labor_base_index = " ";
    // B1 has an amount of 0 and no indices. It is there to show that such a category is left out
    // of the input and that its empty indices are not refused.
    index.entries = {{CostCategory::A, "300", "100", "105"},
                     {CostCategory::B1, "0", "", ""},
                     {CostCategory::D, "200", "110", "113.7"}};
    adjustment.index = index;
    ServiceSection service;
    // The blank second text is the unit and the empty last one the completed quantity; they read
    // as 개월 and 0. The fourth text is the contract-time price A, which must not be zero on the
    // desktop.
    service.trackings = {{"감리원", " ", "5", "200", "100", "220", "3", "2.5", ""}};
    // The overhead rate is left untouched, so the section's own default applies, read later as
    // 0.749.
    service.direct_expense_items = {{"현장사무실 운영비", "0.03"}};
    adjustment.service = service;
    SingleItemSection single_item;
    single_item.works_cost_total = "7,000,000,000";
    single_item.materials = {{"철근", "SD400", "톤", "210.3", "210,000,000", "880,000", "900,000", "1,089,000"}};
    adjustment.single_item = single_item;
    return adjustment;
}

// Both readers give the same numbers from the same texts.
TEST(EngineInput, DesktopAndCaseFileReadTheSameTextsAlike) {
    const AdjustmentCase adjustment = typed_case();
    // One set of expectations runs for both readers, so a difference in how they read an accepted
    // text fails here.
    for (const InputReading& reading : {InputReading::desktop(), InputReading::case_file()}) {
        SCOPED_TRACE(reading.is_desktop() ? "desktop" : "case file");
        // The context comes first because the method builders below take it as an argument and
        // copy its dates, law mode and rates into their inputs.
        const ContractContext context = build_contract_context(adjustment.context, reading);
        EXPECT_EQ(context.law_mode, LawMode::NATIONAL);
        EXPECT_EQ(context.contract_date, Date(std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{1}));
        // The case leaves this date empty, which gives an optional without a value and not an
        // error.
        EXPECT_FALSE(context.last_adjustment_date);
        EXPECT_EQ(context.contract_amount, dec("1000"));
        EXPECT_EQ(context.advance_payment_rate, dec("0"));
        // The case sets no reviewer title, so this is the default.
        EXPECT_EQ(context.reviewer_title, "책임건설사업관리기술인");

        const ItemAdjustmentInput item = build_item_input(*adjustment.item, context, reading);
        EXPECT_EQ(item.incidental_expense_rate, dec("0"));
        // An ASSERT, not an EXPECT: the lines below index into rows, which would be undefined
        // behaviour if the size were wrong.
        ASSERT_EQ(item.rows.size(), 2u);
        EXPECT_EQ(item.rows[0].name, "레미콘");
        EXPECT_EQ(item.rows[1].adjustment_unit_price, dec("110"));
        // The item section has no law mode of its own; this value and the dates come from the
        // context.
        EXPECT_EQ(item.law_mode, LawMode::NATIONAL);
        EXPECT_EQ(item.adjustment_base_date, context.adjustment_base_date);
        // The base point's terms reach both methods that measure from it.
        EXPECT_EQ(item.contract_kind, ContractKind::COMPETITIVE);
        EXPECT_EQ(item.bid_date, Date(std::chrono::year{2023}, std::chrono::month{12}, std::chrono::day{5}));

        const IndexAdjustmentInput index = build_index_input(*adjustment.index, context, reading);
        // The category without an amount takes no part; the order is the case's.
        ASSERT_EQ(index.entries.size(), 2u);
        EXPECT_EQ(index.entries[0].category, CostCategory::A);
        EXPECT_EQ(index.entries[1].category, CostCategory::D);
        EXPECT_EQ(index.net_construction_cost, dec("1000"));
        // The blank base index and the compare index that was never set both become 100, so an
        // unfilled pair stands for no change (100 / 100 = 1).
        EXPECT_EQ(index.labor_base_index, dec("100"));
        EXPECT_EQ(index.labor_compare_index, dec("100"));
        EXPECT_EQ(index.bid_date, item.bid_date);
        // This flag was not set in the case and reads as false.
        EXPECT_FALSE(index.index_method_in_contract);

        const ServiceInput service = build_service_input(*adjustment.service, context, reading);
        ASSERT_EQ(service.trackings.size(), 1u);
        EXPECT_EQ(service.trackings[0].unit, "개월");
        EXPECT_EQ(service.trackings[0].completed_quantity, dec("0"));
        EXPECT_EQ(service.options.overhead_rate, dec("0.749"));
        // The expense list is optional, so it must be known to hold a value before it is
        // dereferenced on the next line.
        ASSERT_TRUE(service.options.direct_expense_items);
        EXPECT_EQ(service.options.direct_expense_items->size(), 1u);
        // The rate reaches the service options from the context, where an empty text was read as
        // 0.
        EXPECT_EQ(service.options.advance_payment_rate, dec("0"));
    }
}

// Selects which builder refusal() runs after the context has been built.
enum class Method { CONTEXT, ITEM, INDEX, SERVICE, SINGLE_ITEM };

// Builds the method's input and returns the refusal's message, or "" when it was accepted.
template <class Error>
std::string refusal(const AdjustmentCase& adjustment, Method method, const InputReading& reading) {
    try {
        // The context is built for every method, inside the try block, so a refused date or rate
        // in it is reported the same way as a refused section text.
        const ContractContext context = build_contract_context(adjustment.context, reading);
        switch (method) {
            // Building the context above was already the whole check.
            case Method::CONTEXT: break;
            // The section is fetched through item_section_of and not by dereferencing the
            // optional, so a case without the section goes through the reader's own handling. The
            // other methods do the same.
            case Method::ITEM: (void)build_item_input(item_section_of(adjustment, reading), context, reading); break;
            case Method::INDEX: (void)build_index_input(index_section_of(adjustment, reading), context, reading); break;
            case Method::SERVICE:
                (void)build_service_input(service_section_of(adjustment, reading), context, reading);
                break;
            case Method::SINGLE_ITEM:
                (void)build_single_item_input(single_item_section_of(adjustment, reading), context, reading);
                break;
        }
    } catch (const Error& error) {
        return error.what();
    }
    // An empty string stands for acceptance, which is why the table below writes "" where a reader
    // takes the texts.
    return "";
}

// One changed text and what each reader says about it. The two results are independent: one reader
// may accept what the other refuses.
struct Refusal {
    const char* label;
    Method method;
    // Applied to a fresh typed_case(), so it needs to touch just the field in question.
    std::function<void(AdjustmentCase&)> change;
    const char* desktop;    // InputError's message, or "" when the desktop accepts the texts
    const char* case_file;  // CaseFileError's message, or "" when a case file may hold them
};

// The desktop names a field by its label and counts rows from 1 (품목 2행); the case file gives the
// path and counts from 0 (item.rows[1]). The desktop also insists on values the form needs, such
// as a contract date, a name or a non-zero divisor, while the file reader lets these through here.
// The reverse holds for an unknown law mode or contract kind: the desktop accepts it and the file
// reader refuses it.
TEST(EngineInput, EachReaderReportsARefusedTextItsOwnWay) {
    // Some limits worth knowing: a rate loses one percent sign before it is read, so "2%%" is
    // reported as '2%'. The advance rate must lie from 0 to 1, so "100%" passes while "30" and
    // "150%" do not. "-0" counts as zero and is no negative quantity. 1.234567891억 is
    // 123,456,789.1 won, and the part below one won makes it refused. An entirely empty incidental
    // rate reads as 0, but one made of blanks is refused.
    const Refusal refusals[] = {
        {"contract date empty", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_date = " "; },
         "계약체결일을(를) 입력해주세요 (예: 2024-03-15)", ""},
        {"half-typed date", Method::CONTEXT, [](AdjustmentCase& c) { c.context.adjustment_base_date = "2024-0"; },
         "조정기준일 형식이 올바르지 않습니다 (예: 2024-03-15)",
         "CASE.json 항목 'context.adjustment_base_date': 날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '2024-0'"},
        {"no such day", Method::CONTEXT, [](AdjustmentCase& c) { c.context.last_adjustment_date = "2023-2-29"; },
         "직전조정기준일 형식이 올바르지 않습니다 (예: 2024-03-15)",
         "CASE.json 항목 'context.last_adjustment_date': 존재하지 않는 날짜입니다: '2023-2-29'"},
        {"year 0", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_date = "0000-01-01"; },
         "계약체결일 형식이 올바르지 않습니다 (예: 2024-03-15)",
         "CASE.json 항목 'context.contract_date': 존재하지 않는 날짜입니다: '0000-01-01'"},
        {"amount not a number", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_amount = "12a"; },
         "원계약금액에는 숫자만 입력해주세요", "CASE.json 항목 'context.contract_amount': 숫자가 아닙니다: '12a'"},
        // Written out in units, an amount is read or refused as a whole.
        {"amount unit twice", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_amount = " 1억억 "; },
         "원계약금액을 금액으로 읽을 수 없습니다 (예: 1억 2,000만 또는 120,000,000)",
         "CASE.json 항목 'context.contract_amount': 금액이 아닙니다: '1억억'"},
        {"amount below the won", Method::ITEM,
         [](AdjustmentCase& c) { c.item->applicable_price_base = "1.234567891억"; },
         "물가변동적용대가를 금액으로 읽을 수 없습니다 (예: 1억 2,000만 또는 120,000,000)",
         "CASE.json 항목 'item.applicable_price_base': 금액이 아닙니다: '1.234567891억'"},
        {"amount negative", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_amount = "-1억"; },
         "원계약금액에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'context.contract_amount': 0 이상이어야 합니다: '-1억'"},
        {"category amount negative", Method::INDEX, [](AdjustmentCase& c) { c.index->entries[0].amount = "-300"; },
         "비목군 A 금액에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'index.entries[0].amount': 0 이상이어야 합니다: '-300'"},
        {"unit price in units", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[0].contract_unit_price = "9만"; },
         "", ""},
        // An advance-payment rate is a share of the contract: "30" meant as 30 % once gave a negative
        // final amount for a rise.
        {"advance rate 30", Method::CONTEXT, [](AdjustmentCase& c) { c.context.advance_payment_rate = "30"; },
         "선금율은(는) 0에서 1 사이로 입력해주세요 (예: 0.3 또는 30%)",
         "CASE.json 항목 'context.advance_payment_rate': 0에서 1 사이의 비율이어야 합니다 (30%는 \"0.3\" 또는 "
         "\"30%\"): '30'"},
        {"advance rate negative", Method::CONTEXT, [](AdjustmentCase& c) { c.context.advance_payment_rate = "-0.5"; },
         "선금율은(는) 0에서 1 사이로 입력해주세요 (예: 0.3 또는 30%)",
         "CASE.json 항목 'context.advance_payment_rate': 0에서 1 사이의 비율이어야 합니다 (30%는 \"0.3\" 또는 "
         "\"30%\"): '-0.5'"},
        {"advance rate 150%", Method::CONTEXT, [](AdjustmentCase& c) { c.context.advance_payment_rate = " 150% "; },
         "선금율은(는) 0에서 1 사이로 입력해주세요 (예: 0.3 또는 30%)",
         "CASE.json 항목 'context.advance_payment_rate': 0에서 1 사이의 비율이어야 합니다 (30%는 \"0.3\" 또는 "
         "\"30%\"): '150%'"},
        {"advance rate 100%", Method::CONTEXT, [](AdjustmentCase& c) { c.context.advance_payment_rate = "100%"; }, "",
         ""},
        {"unknown regime", Method::CONTEXT, [](AdjustmentCase& c) { c.context.law_mode = "국가법"; }, "",
         "CASE.json 항목 'context.law_mode': 알 수 없는 계약법 구분입니다: '국가법' (\"국가계약법\" 또는 "
         "\"지방계약법\")"},
        {"unknown contract kind", Method::CONTEXT, [](AdjustmentCase& c) { c.context.contract_kind = "일반경쟁"; }, "",
         "CASE.json 항목 'context.contract_kind': 알 수 없는 계약방법입니다: '일반경쟁' (\"경쟁입찰\" 또는 "
         "\"수의계약\")"},
        {"half-typed bid date", Method::CONTEXT, [](AdjustmentCase& c) { c.context.bid_date = "2023-12"; },
         "입찰일 형식이 올바르지 않습니다 (예: 2024-03-15)",
         "CASE.json 항목 'context.bid_date': 날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '2023-12'"},
        {"item base zero", Method::ITEM, [](AdjustmentCase& c) { c.item->applicable_price_base = "0"; },
         "물가변동적용대가를 입력해주세요", ""},
        {"item base empty", Method::ITEM, [](AdjustmentCase& c) { c.item->applicable_price_base = ""; },
         "물가변동적용대가에는 숫자만 입력해주세요",
         "CASE.json 항목 'item.applicable_price_base': 숫자가 아닙니다: ''"},
        {"blank rate", Method::ITEM, [](AdjustmentCase& c) { c.item->incidental_expense_rate = "  "; },
         "제잡비율에는 숫자만 입력해주세요", "CASE.json 항목 'item.incidental_expense_rate': 숫자가 아닙니다: ''"},
        {"row number", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[1].remaining_qty = "5%"; },
         "품목 2행 잔여수량에는 숫자만 입력해주세요",
         "CASE.json 항목 'item.rows[1].remaining_qty': 숫자가 아닙니다: '5%'"},
        {"row quantity negative", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[1].remaining_qty = "-1"; },
         "품목 2행 잔여수량에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'item.rows[1].remaining_qty': 0 이상이어야 합니다: '-1'"},
        {"row quantity zero", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[1].remaining_qty = "-0"; }, "", ""},
        {"incidental rate negative", Method::ITEM, [](AdjustmentCase& c) { c.item->incidental_expense_rate = "-5%"; },
         "제잡비율에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'item.incidental_expense_rate': 0 이상이어야 합니다: '-5%'"},
        {"row too many digits", Method::ITEM,
         [](AdjustmentCase& c) { c.item->rows[0].contract_unit_price = std::string(100001, '7'); },
         "품목 1행 계약단가(a): 숫자의 자릿수가 너무 많습니다 (최대 100000자리)",
         "CASE.json 항목 'item.rows[0].contract_unit_price': 숫자의 자릿수가 너무 많습니다 (최대 100000자리)"},
        {"row without name", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[0].name = " "; },
         "품목 1행 품명을 입력해주세요", ""},
        {"row b zero", Method::ITEM, [](AdjustmentCase& c) { c.item->rows[1].bid_unit_price = "0.0"; },
         "품목 2행 입찰시단가(b)는 0이 될 수 없습니다", ""},
        {"index cost zero", Method::INDEX, [](AdjustmentCase& c) { c.index->net_construction_cost = " "; },
         "순공사금액과 물가변동적용대가를 입력해주세요", ""},
        {"no category amount", Method::INDEX,
         [](AdjustmentCase& c) {
             // Zero amounts drop out one by one, so all of them must be cleared to reach the state
             // with no category left. The file reader accepts that empty list.
             for (CategoryTexts& entry : c.index->entries) entry.amount = "0";
         },
         "최소 1개 이상의 비목군에 금액을 입력해주세요 (표를 더블클릭)", ""},
        {"category index", Method::INDEX, [](AdjustmentCase& c) { c.index->entries[2].compare_index = "1.1.1"; },
         "비목군 D 비교시점지수에는 숫자만 입력해주세요",
         "CASE.json 항목 'index.entries[2].compare_index': 숫자가 아닙니다: '1.1.1'"},
        {"category base index zero", Method::INDEX, [](AdjustmentCase& c) { c.index->entries[0].base_index = "0"; },
         "비목군 A 기준시점지수는 0이 될 수 없습니다", ""},
        {"auxiliary value", Method::INDEX,
         [](AdjustmentCase& c) { c.index->industrial_safety_management_rate = "2%%"; },
         "산업안전보건관리비율에는 숫자만 입력해주세요",
         "CASE.json 항목 'index.industrial_safety_management_rate': 숫자가 아닙니다: '2%'"},
        {"safety rate negative", Method::INDEX,
         [](AdjustmentCase& c) { c.index->industrial_safety_management_rate = "-1"; },
         "산업안전보건관리비율에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'index.industrial_safety_management_rate': 0 이상이어야 합니다: '-1'"},
        {"vat rate negative", Method::SERVICE, [](AdjustmentCase& c) { c.service->vat_rate = "-0.1"; },
         "부가세율에는 0 이상의 값을 입력해주세요", "CASE.json 항목 'service.vat_rate': 0 이상이어야 합니다: '-0.1'"},
        {"expense rate negative", Method::SERVICE,
         [](AdjustmentCase& c) { c.service->direct_expense_items[0].rate = "-3%"; },
         "직접경비 1행 비율에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'service.direct_expense_items[0].rate': 0 이상이어야 합니다: '-3%'"},
        {"overhead rate empty", Method::SERVICE, [](AdjustmentCase& c) { c.service->overhead_rate = ""; },
         "제경비율에는 숫자만 입력해주세요", "CASE.json 항목 'service.overhead_rate': 숫자가 아닙니다: ''"},
        {"blank planned quantity", Method::SERVICE,
         [](AdjustmentCase& c) { c.service->trackings[0].planned_quantity = " "; },
         "직종 1행 계획투입수량에는 숫자만 입력해주세요",
         "CASE.json 항목 'service.trackings[0].planned_quantity': 숫자가 아닙니다: ''"},
        {"job A zero", Method::SERVICE, [](AdjustmentCase& c) { c.service->trackings[0].contract_time_price = "0"; },
         "직종 1행 계약체결당시조사단가(A)는 0이 될 수 없습니다", ""},
        {"expense without name", Method::SERVICE,
         [](AdjustmentCase& c) { c.service->direct_expense_items[0].name = ""; }, "직접경비 1행 항목명을 입력해주세요",
         ""},
        {"expense rate", Method::SERVICE, [](AdjustmentCase& c) { c.service->direct_expense_items[0].rate = "3 %%"; },
         "직접경비 1행 비율에는 숫자만 입력해주세요",
         "CASE.json 항목 'service.direct_expense_items[0].rate': 숫자가 아닙니다: '3 %'"},
        {"section missing", Method::SERVICE, [](AdjustmentCase& c) { c.service.reset(); }, "",
         "CASE.json 항목 'service': 필수 항목이 없습니다"},
        {"works total zero", Method::SINGLE_ITEM, [](AdjustmentCase& c) { c.single_item->works_cost_total = "0"; },
         "재료비·노무비·경비 합계를 입력해주세요", ""},
        {"material share", Method::SINGLE_ITEM,
         [](AdjustmentCase& c) { c.single_item->materials[0].share_amount = "3%"; },
         "자재 1행 자재금액(M)에는 숫자만 입력해주세요",
         "CASE.json 항목 'single_item.materials[0].share_amount': 숫자가 아닙니다: '3%'"},
        // The material's amounts are read as every amount of money is, written out in units too.
        {"material share units", Method::SINGLE_ITEM,
         [](AdjustmentCase& c) { c.single_item->materials[0].share_amount = "2억억"; },
         "자재 1행 자재금액(M)을 금액으로 읽을 수 없습니다 (예: 1억 2,000만 또는 120,000,000)",
         "CASE.json 항목 'single_item.materials[0].share_amount': 금액이 아닙니다: '2억억'"},
        {"material b zero", Method::SINGLE_ITEM,
         [](AdjustmentCase& c) { c.single_item->materials[0].bid_unit_price = "0"; },
         "자재 1행 입찰시단가(b)는 0이 될 수 없습니다", ""},
        {"overhead negative", Method::SINGLE_ITEM, [](AdjustmentCase& c) { c.single_item->overhead_rate = "-1%"; },
         "제경비율에는 0 이상의 값을 입력해주세요",
         "CASE.json 항목 'single_item.overhead_rate': 0 이상이어야 합니다: '-1%'"},
        {"single item missing", Method::SINGLE_ITEM, [](AdjustmentCase& c) { c.single_item.reset(); },
         "재료비·노무비·경비 합계에는 숫자만 입력해주세요", "CASE.json 항목 'single_item': 필수 항목이 없습니다"},
    };
    for (const Refusal& r : refusals) {
        // Names the row of the table in any failure below, as the loop itself gives no hint which
        // one failed.
        SCOPED_TRACE(r.label);
        // Taken anew for each row, so that changes do not pile up and each refusal has a single
        // cause.
        AdjustmentCase adjustment = typed_case();
        r.change(adjustment);
        // Both readers get the same changed case, one after the other. Building takes the case by
        // const reference, so the first call cannot affect the second.
        EXPECT_EQ(refusal<InputError>(adjustment, r.method, InputReading::desktop()), r.desktop);
        EXPECT_EQ(refusal<CaseFileError>(adjustment, r.method, InputReading::case_file()), r.case_file);
    }
}

// Amounts written out in Korean units read to the same decimals as their digits, in every amount of
// the three methods and in both programs.
TEST(EngineInput, AmountsWrittenInUnitsReadAsTheirDigits) {
    // Holds the amounts in units; its copy below holds the same amounts in digits.
    AdjustmentCase written = typed_case();
    // 38 x 100,000,000 + 5,000 x 10,000 = 3,850,000,000. Separators and blanks may stand between
    // and inside the parts.
    written.context.contract_amount = "38억 5,000만";
    // A closing 원 is accepted: 3,500 x 10,000 = 35,000,000.
    written.context.advance_payment_amount = "3,500만원";
    // A fraction of a unit is fine as long as it comes to whole won, here 120,000,000.
    written.item->applicable_price_base = "1.2억";
    // The last part may go without a unit: 9 x 10,000 + 500 = 90,500.
    written.item->rows[0].contract_unit_price = "9만 500";
    written.index->net_construction_cost = "12억";
    written.index->entries[0].amount = "1억 2,000만";
    // Combines a unit, a remainder with a separator and the closing 원: 7,100,000 + 6,594 =
    // 7,106,594.
    written.service->trackings[0].contract_time_price = "710만 6,594원";
    // Copied after the amounts were set, so each field written in units above has to be
    // overwritten below. One left out would be compared with itself and pass without showing
    // anything.
    AdjustmentCase digits = written;
    digits.context.contract_amount = "3850000000";
    digits.context.advance_payment_amount = "35000000";
    digits.item->applicable_price_base = "120000000";
    digits.index->net_construction_cost = "1200000000";
    digits.index->entries[0].amount = "120000000";
    digits.service->trackings[0].contract_time_price = "7106594";
    digits.item->rows[0].contract_unit_price = "90500";
    for (const InputReading& reading : {InputReading::desktop(), InputReading::case_file()}) {
        SCOPED_TRACE(reading.is_desktop() ? "desktop" : "case file");
        const ContractContext context = build_contract_context(written.context, reading);
        // Compared with a literal as well as with the digits case further down: two readings that
        // were wrong in the same way would still agree with each other.
        EXPECT_EQ(context.contract_amount, dec("3850000000"));
        EXPECT_EQ(context.advance_payment_amount, dec("35000000"));
        const ContractContext plain_context = build_contract_context(digits.context, reading);
        const ItemAdjustmentInput item = build_item_input(*written.item, context, reading);
        EXPECT_EQ(item.applicable_price_base, dec("120000000"));
        EXPECT_EQ(item.rows[0].contract_unit_price, dec("90500"));
        const IndexAdjustmentInput index = build_index_input(*written.index, context, reading);
        // Built from the digits case and its own context, so nothing written in units enters the
        // side being compared against.
        const IndexAdjustmentInput plain_index = build_index_input(*digits.index, plain_context, reading);
        EXPECT_EQ(index.net_construction_cost, plain_index.net_construction_cost);
        EXPECT_EQ(index.entries[0].amount, plain_index.entries[0].amount);
        const ServiceInput service = build_service_input(*written.service, context, reading);
        EXPECT_EQ(service.trackings[0].contract_time_price, dec("7106594"));
    }
}

// Rates typed as percentages and dates as Korean documents write them read alike in both programs.
TEST(EngineInput, PercentRatesAndDocumentDatesReadInBothReaders) {
    AdjustmentCase adjustment = typed_case();
    // The form with dots and blanks, including the dot at the end, and on the next line the form
    // with eight digits and no separators.
    adjustment.context.contract_date = "2024. 1. 15.";
    adjustment.context.adjustment_base_date = "20240601";
    // A percentage is divided by 100, giving 0.3, and the range check from 0 to 1 applies to that
    // result.
    adjustment.context.advance_payment_rate = "30%";
    // A blank before the percent sign is allowed, and in the safety rate below blanks around the
    // whole text as well.
    adjustment.service->overhead_rate = "74.9 %";
    adjustment.service->direct_expense_items[0].rate = "3%";
    adjustment.index->industrial_accident_insurance_rate = "3.73%";
    adjustment.index->industrial_safety_management_rate = " 2.03 % ";
    for (const InputReading& reading : {InputReading::desktop(), InputReading::case_file()}) {
        const ContractContext context = build_contract_context(adjustment.context, reading);
        EXPECT_EQ(context.contract_date, semir::test::ymd(2024, 1, 15));
        EXPECT_EQ(context.adjustment_base_date, semir::test::ymd(2024, 6, 1));
        EXPECT_EQ(context.advance_payment_rate, Decimal::parse("0.3"));
        const ServiceInput service = build_service_input(*adjustment.service, context, reading);
        EXPECT_EQ(service.options.overhead_rate, Decimal::parse("0.749"));
        // Guards the access to the optional list in the next check.
        ASSERT_TRUE(service.options.direct_expense_items.has_value());
        EXPECT_EQ(service.options.direct_expense_items->at(0).rate, Decimal::parse("0.03"));
        const IndexAdjustmentInput index = build_index_input(*adjustment.index, context, reading);
        // 3.73 / 100 = 0.0373, compared as exact decimals with no tolerance.
        EXPECT_EQ(index.industrial_accident_insurance_rate, Decimal::parse("0.0373"));
        EXPECT_EQ(index.industrial_safety_management_rate, Decimal::parse("0.0203"));
    }
}

// The desktop's forms check one row before it enters the table, with the form's own words.
TEST(EngineInput, FormsAreCheckedWithoutAPlace) {
    // Only the desktop has forms, so the case-file reader plays no part in this test.
    const InputReading desktop = InputReading::desktop();
    // Runs one build and returns the refusal's text, or "" when nothing was thrown. Exceptions of
    // other types are not caught and fail the test.
    const auto message = [](const std::function<void()>& build) -> std::string {
        try {
            build();
        } catch (const InputError& error) {
            return error.what();
        }
        return "";
    };
    // nullopt says that the row has no place in a table yet, so the message lacks the 품목 1행 that
    // the same fault gets when a whole case is built.
    EXPECT_EQ(message([&] {
                  (void)build_item_row({"", "1", "1", "1", "1"}, std::nullopt, desktop);
              }),
              "품명을 입력해주세요");
    // The fourth text is the bid-time price b, a divisor in the rate of change, which is why zero
    // is refused.
    EXPECT_EQ(message([&] {
                  (void)build_item_row({"a", "1", "1", "0", "1"}, std::nullopt, desktop);
              }),
              "입찰시단가(b)는 0이 될 수 없습니다");
    // The empty amount and the blank base index are accepted; the "x" in the compare index is what
    // gets refused.
    EXPECT_EQ(message([&] {
                  (void)build_category_entry({CostCategory::C, "", " ", "x"}, std::nullopt, desktop);
              }),
              "비교시점지수에는 숫자만 입력해주세요");
    // With the "x" gone the same entry is accepted. It is returned even though its amount is 0,
    // whereas build_index_input leaves such a category out of the list.
    const CostCategoryEntry defaults = build_category_entry({CostCategory::C, "", " ", ""}, std::nullopt, desktop);
    EXPECT_EQ(defaults.amount, Decimal(0));
    EXPECT_EQ(defaults.base_index, Decimal(100));
    // The empty unit and the empty quantities cause no refusal, so the message is about the zero
    // in fourth place, the price A.
    EXPECT_EQ(message([&] {
                  (void)build_job({"감리원", "", "1", "0", "1", "1", "", "", ""}, std::nullopt, desktop);
              }),
              "계약체결당시조사단가(A)는 0이 될 수 없습니다");
}

// What a form keeps after its check is the plain decimal text of what it read: separators and blanks
// gone, a percentage as its fraction, an empty performed quantity as 0.
TEST(EngineInput, CheckedEntriesAreKeptAsPlainDecimalText) {
    const InputReading desktop = InputReading::desktop();
    // The text is read into numbers and written back. " 1,000 " loses its blanks and separator,
    // the empty base index becomes its default of 100, and "1e2" is written out as 100 without an
    // exponent.
    EXPECT_EQ(category_texts(build_category_entry({CostCategory::D, " 1,000 ", "", "1e2"}, std::nullopt, desktop)),
              (CategoryTexts{CostCategory::D, "1000", "100", "100"}));
    // "143.50" keeps its final zero, so the decimal's scale survives reading and writing. The
    // blank unit is stored as 개월, which means the kept text shows the default and not the blank.
    EXPECT_EQ(
        job_texts(build_job({" 감리원 ", " ", "143.50", "7,106,594", "1", "2", "", "1.5", "0"}, std::nullopt, desktop)),
        (JobTexts{"감리원", "개월", "143.50", "7106594", "1", "2", "0", "1.5", "0"}));
    // The stored rate is the fraction 0.03 and not "3%", so reading it again does not divide by
    // 100 a second time.
    EXPECT_EQ(direct_expense_texts(build_direct_expense({" 여비 ", "3%"}, std::nullopt, desktop)),
              (DirectExpenseTexts{"여비", "0.03"}));
}

// The search of the adjustment base date picks the date itself: an empty one is no refusal there,
// while a missing contract date, from which the period runs, still is.
TEST(EngineInput, TheDateSearchNeedsNoAdjustmentBaseDate) {
    AdjustmentCase adjustment = typed_case();
    // Blank rather than empty, so the trimming of blanks is covered too.
    adjustment.context.adjustment_base_date = " ";
    for (const InputReading& reading : {InputReading::desktop(), InputReading::case_file()}) {
        // Takes the whole case instead of a section and a finished context, because the ordinary
        // desktop context refuses the blank base date.
        const IndexAdjustmentInput input = build_adjustment_date_input(adjustment, reading);
        EXPECT_EQ(input.contract_date, test::ymd(2024, 1, 1));
        ASSERT_EQ(input.entries.size(), 2u);  // B' has no amount
        // D stands at index 1 after B1 has been left out, and its compare index arrives as it was
        // typed.
        EXPECT_EQ(input.entries[1].compare_index, dec("113.7"));
    }
    // The contrast to the loop above: the same blank date is refused on the desktop's ordinary
    // path, so the exception is limited to the search.
    EXPECT_THROW(
        (void)build_index_input(*adjustment.index, build_contract_context(adjustment.context, InputReading::desktop()),
                                InputReading::desktop()),
        InputError);
    // The base date is still blank from above, and the loop has shown that this alone is accepted,
    // so the refusal here comes from the contract date.
    adjustment.context.contract_date = "";
    EXPECT_THROW((void)build_adjustment_date_input(adjustment, InputReading::desktop()), InputError);
}

// A number that grows beyond what can be computed is named by the row it grew in, or by the section
// when it is the totals: a row's amount change of 10^999999 overflows, a base of 1e-30 makes K too
// long to truncate.
TEST(EngineInput, AResultTooLargeNamesItsRowOrItsSection) {
    struct Case {
        const char* label;
        std::function<void(AdjustmentCase&)> change;
        // Chooses the calculation to run: true for the service method, false for the item method.
        bool service;
        const char* desktop;
        const char* case_file;
    };
    // These texts are valid numbers and pass the builders; the failure arises in the calculation.
    // The place in the message still follows the reader, with rows counted from 1 on the desktop
    // and from 0 in the file's path, while the reason after the colon is the same for both.
    const Case cases[] = {
        {"item row", [](AdjustmentCase& c) { c.item->rows[1].remaining_qty = "9e999999"; }, false,
         "품목 2행을 계산할 수 없습니다: 계산 결과가 너무 큽니다",
         "CASE.json 항목 'item.rows[1]': 계산할 수 없습니다: 계산 결과가 너무 큽니다"},
        {"item totals", [](AdjustmentCase& c) { c.item->applicable_price_base = "1e-30"; }, false,
         "품목조정률 합계를 계산할 수 없습니다: 자릿수가 너무 많아 계산할 수 없습니다",
         "CASE.json 항목 'item': 합계를 계산할 수 없습니다: 자릿수가 너무 많아 계산할 수 없습니다"},
        {"service job", [](AdjustmentCase& c) { c.service->trackings[0].total_quantity = "9e999999"; }, true,
         "직종 1행을 계산할 수 없습니다: 계산 결과가 너무 큽니다",
         "CASE.json 항목 'service.trackings[0]': 계산할 수 없습니다: 계산 결과가 너무 큽니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AdjustmentCase adjustment = typed_case();
        c.change(adjustment);
        for (const InputReading& reading : {InputReading::desktop(), InputReading::case_file()}) {
            // Built outside the try block, as the changes do not touch the context. An exception
            // here fails the test instead of being taken for the expected message.
            const ContractContext context = build_contract_context(adjustment.context, reading);
            // Stays empty when the calculation succeeds, and the comparison at the end of the loop
            // then fails.
            std::string message;
            try {
                // calculate_item and calculate_service receive the reading as well, since they
                // word the failure in the reader's own way.
                if (c.service) {
                    (void)calculate_service(build_service_input(*adjustment.service, context, reading), reading);
                } else {
                    (void)calculate_item(build_item_input(*adjustment.item, context, reading), reading);
                }
            } catch (const std::exception& error) {  // InputError on the desktop, CaseFileError for a file
                // Caught by the common base class so that one handler serves both readers; the
                // wording alone tells them apart in the check below.
                message = error.what();
            }
            EXPECT_EQ(message, reading.is_desktop() ? c.desktop : c.case_file);
        }
    }
    // The engine's own refusals pass unchanged.
    AdjustmentCase zero_b = typed_case();
    // Uses the file reader, because the desktop already refuses a zero b while building the input
    // and the engine would not be reached.
    zero_b.item->rows[0].bid_unit_price = "0";
    const InputReading file = InputReading::case_file();
    const ContractContext context = build_contract_context(zero_b.context, file);
    try {
        (void)calculate_item(build_item_input(*zero_b.item, context, file), file);
        // Reached only if neither the builder nor the calculation threw.
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
        // The text has no CASE.json path in front, unlike the messages above, which shows that
        // calculate_item passes this refusal on as it is. EXPECT_STREQ compares the characters;
        // EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(error.what(), "입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)");
    }
}

}  // namespace
