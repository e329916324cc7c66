// semir-cli item|index|service run as a process: the figures of worked cases in its JSON output, and
// the exit status and message of malformed case files and failed calculations.

#include "platform/text/decimal.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using semir::Decimal;
using semir::test::ProcessResult;

// The tests read cases from this folder and never write to it. A test that needs a changed case
// edits a parsed copy in memory and saves that to a temporary folder, so one test cannot alter
// what another reads.
const std::filesystem::path kFixtures = std::filesystem::path(semir::test_paths::fixtures_dir) / "cli";

// The argument list is taken by value because the program path is inserted at its front; the
// caller's list, which some tests print after the run, keeps only the arguments.
ProcessResult run_cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), semir::test_paths::cli_path);
    return semir::test::run_process(arguments);
}

// A fixture that cannot be opened yields an empty stream, on which json::parse throws, so a wrong
// name ends the test with an exception instead of passing on an empty case.
json read_fixture(const std::string& name) {
    std::ifstream in(kFixtures / name);
    return json::parse(in);
}

// Runs a subcommand that must succeed and returns its output document.
json run_ok(const std::string& command, const std::filesystem::path& case_file) {
    // The checks here are EXPECT because the ASSERT macros need a function returning void. After a
    // failed run the parse below therefore still happens, and throws if stdout holds no JSON.
    const ProcessResult run = run_cli({command, case_file.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // A successful run must be silent on stderr. Unmet requirements do not break this: they are
    // reported as warnings inside the JSON, as the index case shows.
    EXPECT_EQ(run.err, "");
    return json::parse(run.out);
}

// A figure of the output: a string holding decimal text, numerically equal to `expected`.
void expect_figure(const json& value, const char* expected) {
    // ASSERT leaves only this helper, so the calling test goes on to its next figure. It guards
    // the get<std::string>() below, which would throw on a JSON number.
    ASSERT_TRUE(value.is_string()) << value.dump();
    // Both sides are parsed, so trailing zeros do not matter: "9" and "9.00" agree. Where the
    // digits as printed are part of the contract, such as K, the tests compare the strings
    // directly.
    EXPECT_EQ(Decimal::parse(value.get<std::string>()), Decimal::parse(expected))
        << value.get<std::string>() << " != " << expected;
}

TEST(CliItem, WorkedCaseGivesTheStatutoryFigures) {
    const json out = run_ok("item", kFixtures / "item_two_rows.json");

    // ASSERT rather than EXPECT, because the indexing below on a const document has a
    // precondition: nlohmann's const operator[] does not check that the element exists.
    ASSERT_EQ(out["row_results"].size(), 2u);
    const json& first = out["row_results"][0];
    EXPECT_EQ(first["row"]["name"], "레미콘 25-24-150");
    expect_figure(first["row"]["contract_unit_price"], "90");
    // Under the first rule the change is the contract price times the rate: 90 x 0.1 = 9, giving
    // 90 + 9 = 99. The amount change is also 9, so the row counts a quantity of one.
    expect_figure(first["fluctuation_rate_d"], "0.1");
    EXPECT_EQ(first["rule_applied"], "기준1");
    expect_figure(first["unit_price_change_e"], "9");
    expect_figure(first["adjusted_unit_price_f"], "99");
    expect_figure(first["amount_change"], "9");
    const json& second = out["row_results"][1];
    // Here the change is what separates the two prices, not a product with the rate: an adjusted
    // price of 110 and a change of 5 put the contract price at 105.
    EXPECT_EQ(second["rule_applied"], "기준2");
    expect_figure(second["unit_price_change_e"], "5");
    expect_figure(second["adjusted_unit_price_f"], "110");

    // The rows give 9 + 5 = 14. The total is 14 x 1.05 = 14.7, the incidental expenses being added
    // once on the sum and not row by row.
    expect_figure(out["base_amount_change"], "14");
    expect_figure(out["total_amount_change"], "14.7");
    // K keeps exactly its four truncated places (raw 0.03675).
    EXPECT_EQ(out["adjustment_rate_k"], "0.0367");
    // The amount is worked from the truncated K: 400 x 0.0367 = 14.68, where the untruncated rate
    // would return the full 14.7. The deduction is 14.68 x 0.3 = 4.404, which leaves 10.276.
    expect_figure(out["adjustment_amount"], "14.68");
    expect_figure(out["advance_payment_deduction"], "4.404");
    expect_figure(out["final_adjustment_amount"], "10.276");
    EXPECT_EQ(out["is_increase"], true);
    // The whole object is compared, so an extra member or an unexpected warning fails too. Its 90
    // elapsed days are the least that meets the period requirement of 90 days or more.
    EXPECT_EQ(out["requirement_check"],
              json::parse(R"({"meets_fluctuation_requirement": true, "meets_period_requirement": true,
                              "elapsed_days": 90, "warnings": []})"));
}

TEST(CliIndex, WorkedCaseDerivesHIAndZAndLeavesZeroAmountsOut) {
    const json out = run_ok("index", kFixtures / "index_worked.json");

    const json& categories = out["category_results"];
    std::vector<std::string> order;
    for (const json& category : categories) order.push_back(category["category"]);
    // B' has amount 0 and takes no part, as on the index tab.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "H", "I", "Z"}));

    // A coefficient is the weight times the category's index change rate, so 0.315 / 0.3 gives a
    // rate of 1.05 for A.
    expect_figure(categories[0]["weight"], "0.3");
    expect_figure(categories[0]["base_date_coefficient"], "0.315");
    // 113.7 / 110 to 28 significant digits, written out in full.
    EXPECT_EQ(categories[1]["index_change_rate"], "1.033636363636363636363636364");
    expect_figure(categories[2]["weight"], "0.01119");
    expect_figure(categories[2]["base_date_coefficient"], "0.0117495");
    expect_figure(categories[3]["weight"], "0.009135");
    expect_figure(categories[3]["base_date_coefficient"], "0.00959175");
    // Z takes what the other weights leave of 1: with 0.2 for D, 1 - 0.3 - 0.2 - 0.01119 -
    // 0.009135 = 0.479675. Its rate of 1 means that this share does not move with prices.
    expect_figure(categories[4]["weight"], "0.479675");
    expect_figure(categories[4]["index_change_rate"], "1");

    // K is the sum of the coefficients less 1: 0.315 + 0.2067272... + 0.0117495 + 0.00959175 +
    // 0.479675 = 1.0227435..., hence 0.02274. This method keeps five places, against four in the
    // item and service cases.
    EXPECT_EQ(out["adjustment_rate_k"], "0.02274");
    // 800 x 0.02274 = 18.192, of which 0.3 is deducted (5.4576), leaving 12.7344. The amounts are
    // computed even though both requirements below fail; the run still succeeds and leaves the
    // verdict to the flags and warnings.
    expect_figure(out["adjustment_amount"], "18.192");
    expect_figure(out["advance_payment_deduction"], "5.4576");
    expect_figure(out["final_adjustment_amount"], "12.7344");
    EXPECT_EQ(out["is_increase"], true);
    const json& check = out["requirement_check"];
    EXPECT_EQ(check["meets_fluctuation_requirement"], false);
    EXPECT_EQ(check["meets_period_requirement"], false);
    EXPECT_EQ(check["elapsed_days"], 51);  // counted from the previous adjustment, not the contract
    // The array is compared whole, so the order of the warnings is fixed as well: period, then
    // fluctuation, then the contract's wording. The rate is shown as 2.274%, the same K of 0.02274
    // that falls short of 3%.
    EXPECT_EQ(check["warnings"],
              json::array({"기간요건 미충족: 기준일(2024-01-10)로부터 51일 경과 (요건 90일 이상, 천재지변 또는 "
                           "원자재 가격 급등 사유가 아니면 조정 신청 불가)",
                           "변동요건 미충족: 산출된 조정율 2.274%가 요건 3.00% 미만이라 계약금액 조정 불가",
                           // The case does not say that the contract names the index method.
                           "계약서에 지수조정률 적용이 명시되지 않음: 지수조정률은 계약서에 명시된 경우에만 적용할 "
                           "수 있음 (지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조제2항)"}));
}

TEST(CliService, JobsArePricedWithTheStatutoryTruncations) {
    const json out = run_ok("service", kFixtures / "service_two_jobs.json");

    const json& jobs = out["service_result"]["personnel_results"];
    ASSERT_EQ(jobs.size(), 2u);
    // The members named by a letter hold the expected values of the output fields ending in the
    // same letter. The rate is kept as text because its printed digits are compared; the other
    // figures are compared as numbers.
    struct Expected {
        const char* name;
        const char* d;
        const char* e;
        const char* amount_change;
        const char* f;
    };
    // The second job shows why the price change is truncated and not rounded: its contract price
    // is 6371670 - 83630 = 6288040, and 6288040 x 0.0133 = 83630.932 becomes 83630. For the first,
    // 7106594 x 0.0395 = 280710.463 becomes 280710, and times 143.5 months that is 40281885.
    const Expected expected[] = {{"상주기술자(건설)", "0.0395", "280710", "40281885", "7387304"},
                                 {"상주기술자(전력)", "0.0133", "83630", "1580607", "6371670"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(jobs[i]["item"]["name"], expected[i].name);
        EXPECT_EQ(jobs[i]["item"]["unit"], "개월");  // absent unit takes the job form's default
        EXPECT_EQ(jobs[i]["fluctuation_rate_d"], expected[i].d);
        expect_figure(jobs[i]["unit_price_change_e"], expected[i].e);
        expect_figure(jobs[i]["amount_change"], expected[i].amount_change);
        expect_figure(jobs[i]["adjusted_price_f"], expected[i].f);
    }
    // With nothing performed yet the whole quantity is adjusted.
    expect_figure(out["tracking_results"][0]["applicable_quantity"], "143.5");
    // The total adds the job amounts already truncated: 40281885 + 1580607 = 41862492.
    expect_figure(out["service_result"]["direct_labor_cost_amount_change"], "41862492");
    // A case with no direct expenses prints an empty array, so readers of the output find the
    // member in either case.
    EXPECT_EQ(out["direct_expense_items"], json::array());
}

// One job of 5 months of which 3 are already performed (the largest of planned 3, actual 2.5 and
// completed 1), A = 200, B = 100, one direct-expense line at 0.03, default rates, advance rate 0.3.
TEST(CliService, TotalsOfARiseAndOfAFall) {
    // Only values that depend on C are kept here; figures that are the same in both runs are
    // written into the loop. The six changes stand in the order of change_fields below, so the two
    // lists must be edited together.
    struct Case {
        const char* c;
        const char* change[6];  // ① ② ③ ④ subtotal VAT
        const char* total_change;
        const char* k;
        const char* adjustment_amount;
        const char* deduction;
        bool is_increase;
    };
    // Each amount is rounded down, which for a fall means away from zero. For the rise, 20 x 0.749
    // = 14.98 gives 14, (20 + 14) x 0.145 = 4.93 gives 4, and 20 x 0.03 = 0.6 gives 0. For the
    // fall, -14.98 gives -15, (-20 - 15) x 0.145 = -5.075 gives -6, and -0.6 gives -1. VAT on 38
    // and on -42 follows the same way: 3.8 gives 3 and -4.2 gives -5.
    const Case cases[] = {
        {"220", {"20", "14", "4", "0", "38", "3"}, "41", "0.0921", "40.9845", "12.29535", true},
        {"180", {"-20", "-15", "-6", "-1", "-42", "-5"}, "-47", "-0.1056", "-46.9920", "0", false},
    };
    const semir::test::TempDir folder("semir-cli-test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        // The fixture is read again for each run, so the two cases differ in C alone.
        json case_json = read_fixture("service_one_job.json");
        case_json["service"]["trackings"][0]["adjustment_time_price"] = c.c;
        const json out = run_ok("service", folder.write_file("case.json", case_json.dump()));

        const json& applicable = out["tracking_results"][0];
        // Of 5 months 3 are taken off, and the 2 that remain are priced at B: 2 x 100 = 200.
        expect_figure(applicable["excluded_quantity"], "3");
        expect_figure(applicable["applicable_quantity"], "2");
        expect_figure(applicable["applicable_amount"], "200");

        const json& totals = out["service_result"];
        // The fourth entry is null because direct expenses are a list of lines, not a single
        // figure. The loop passes over it, and c.change[3] is checked against the list's only line
        // further down.
        const char* change_fields[] = {"direct_labor_cost_amount_change", "overhead_amount_change",
                                       "technical_fee_amount_change",     nullptr,
                                       "subtotal_amount_change",          "vat_amount_change"};
        for (int i = 0; i < 6; ++i) {
            if (change_fields[i] != nullptr) expect_figure(totals[change_fields[i]], c.change[i]);
        }
        ASSERT_EQ(totals["direct_expense_amount_changes"].size(), 1u);
        // A line is printed as a pair, its name at 0 and its amount at 1.
        EXPECT_EQ(totals["direct_expense_amount_changes"][0][0], "현장사무실 운영비");
        expect_figure(totals["direct_expense_amount_changes"][0][1], c.change[3]);
        // The base column does not depend on C.
        expect_figure(totals["direct_labor_cost_base"], "200");
        // The base column is truncated step by step too: 200 x 0.749 = 149.8 gives 149, (200 +
        // 149) x 0.145 = 50.605 gives 50, and 200 x 0.03 is 6. These sum to 405, whose VAT of 40.5
        // gives 40, so the base is 445.
        expect_figure(totals["overhead_base"], "149");
        expect_figure(totals["technical_fee_base"], "50");
        expect_figure(totals["direct_expense_bases"][0][1], "6");
        expect_figure(totals["subtotal_base"], "405");
        expect_figure(totals["vat_base"], "40");
        expect_figure(totals["applicable_price_base"], "445");

        expect_figure(totals["total_amount_change"], c.total_change);
        // Unlike the amounts, K is cut toward zero: 41 / 445 = 0.09213... gives 0.0921, and -47 /
        // 445 = -0.10561... gives -0.1056, where rounding down would give -0.1057. The adjustment
        // amount is then 445 times that K.
        EXPECT_EQ(totals["adjustment_rate_k"], c.k);
        expect_figure(totals["adjustment_amount"], c.adjustment_amount);
        // The advance payment is deducted only from a rise: 40.9845 x 0.3 = 12.29535, while for
        // the fall the deduction is 0.
        expect_figure(totals["advance_payment_deduction"], c.deduction);
        expect_figure(totals["final_adjustment_amount"], "0");
        EXPECT_EQ(totals["is_increase"], c.is_increase);

        // The rates used are carried in the result: the defaults, since the case gives none.
        expect_figure(out["overhead_rate"], "0.749");
        expect_figure(out["technical_fee_rate"], "0.145");
        expect_figure(out["vat_rate"], "0.1");
        expect_figure(out["advance_payment_rate"], "0.3");
        EXPECT_EQ(out["direct_expense_items"], json::parse(R"([{"name": "현장사무실 운영비", "rate": "0.03"}])"));
    }
}

// A case file that cannot be used, or a calculation the engine refuses: exit 2, the whole Korean
// message on stderr, nothing on stdout.
TEST(CliFailures, EachFaultEndsWithItsMessageAndNoOutput) {
    // A case takes one of two forms. With text set, that text is the file, and the fixture and the
    // change are not used. With text null, both must be given: calling an empty std::function
    // throws, which is why a case that needs no change still passes a lambda that does nothing.
    struct Case {
        const char* label;
        const char* command;
        const char* fixture;  // changed by `change`, or
        std::function<void(json&)> change;
        const char* text;     // the whole file as written, when not null
        const char* message;  // the whole of stderr, less the final line break
    };
    const Case cases[] = {
        {"not JSON", "item", nullptr, nullptr, "{\n  \"context\": {,\n}",
         "공사_사례.semir가 올바른 JSON이 아닙니다 (2행 15열)"},
        {"a row that is not JSON", "item", nullptr, nullptr, "{\"item\": {\"rows\": [\n  {\"name\": \"a\",}\n]}}",
         "공사_사례.semir가 올바른 JSON이 아닙니다 (2행 16열)"},
        {"a JSON number beyond any range", "item", nullptr, nullptr,
         "{\"item\": {\"rows\": [{\"remaining_qty\": 1e999}]}}",
         "공사_사례.semir를 읽을 수 없습니다: 중첩이 너무 깊거나 범위를 벗어난 숫자가 있습니다"},
        {"top level not an object", "item", nullptr, nullptr, "[1, 2]",
         "공사_사례.semir의 최상위 값은 객체({ ... })여야 합니다"},
        {"number given as a JSON number", "item", "item_two_rows.json",
         [](json& j) {
             // The fixture holds two rows, so a copy of the first becomes rows[2]. A fault placed
             // there shows that the message counts from zero and names the row it concerns, not
             // merely the first one.
             j["item"]["rows"].push_back(j["item"]["rows"][0]);
             j["item"]["rows"][2]["bid_unit_price"] = 100;
         },
         nullptr, "공사_사례.semir 항목 'item.rows[2].bid_unit_price': 숫자는 따옴표로 감싼 텍스트여야 합니다"},
        {"text that is not a number", "item", "item_two_rows.json",
         [](json& j) { j["item"]["incidental_expense_rate"] = "5푼"; }, nullptr,
         "공사_사례.semir 항목 'item.incidental_expense_rate': 숫자가 아닙니다: '5푼'"},
        {"missing required field", "item", "item_two_rows.json",
         [](json& j) { j["item"]["rows"][1].erase("remaining_qty"); }, nullptr,
         "공사_사례.semir 항목 'item.rows[1].remaining_qty': 필수 항목이 없습니다"},
        {"missing section", "index", "item_two_rows.json", [](json&) {}, nullptr,
         "공사_사례.semir 항목 'index': 필수 항목이 없습니다"},
        {"misspelt optional field", "service", "service_one_job.json",
         [](json& j) { j["service"]["overhead_rat"] = "0.5"; }, nullptr,
         "공사_사례.semir 항목 'service.overhead_rat': 알 수 없는 항목입니다"},
        {"member given twice", "item", nullptr, nullptr,
         R"({"item": {"rows": [], "incidental_expense_rate": "0", "applicable_price_base": "400",
                      "incidental_expense_rate": "0.05"}})",
         "공사_사례.semir 항목 'item.incidental_expense_rate': 같은 항목이 두 번 나옵니다"},
        {"date that does not exist", "item", "item_two_rows.json",
         [](json& j) { j["context"]["contract_date"] = "2023-02-29"; }, nullptr,
         "공사_사례.semir 항목 'context.contract_date': 존재하지 않는 날짜입니다: '2023-02-29'"},
        {"year 0000, which the calendar does not have", "item", "item_two_rows.json",
         [](json& j) { j["context"]["last_adjustment_date"] = "0000-01-01"; }, nullptr,
         "공사_사례.semir 항목 'context.last_adjustment_date': 존재하지 않는 날짜입니다: '0000-01-01'"},
        {"date cut short", "item", "item_two_rows.json",
         [](json& j) { j["context"]["adjustment_base_date"] = "2024-03"; }, nullptr,
         "공사_사례.semir 항목 'context.adjustment_base_date': 날짜는 \"YYYY-MM-DD\" 형식이어야 합니다: '2024-03'"},
        {"unknown law mode", "item", "item_two_rows.json", [](json& j) { j["context"]["law_mode"] = "국가법"; },
         nullptr,
         "공사_사례.semir 항목 'context.law_mode': 알 수 없는 계약법 구분입니다: '국가법' (\"국가계약법\" 또는 "
         "\"지방계약법\")"},
        {"unknown category", "index", "index_worked.json", [](json& j) { j["index"]["entries"][1]["category"] = "B"; },
         nullptr, "공사_사례.semir 항목 'index.entries[1].category': 알 수 없는 비목군입니다: 'B'"},
        {"derived category entered", "index", "index_worked.json",
         [](json& j) { j["index"]["entries"][2]["category"] = "H"; }, nullptr,
         "공사_사례.semir 항목 'index.entries[2].category': 'H'는 계산에서 자동 산출되는 비목군이라 입력할 수 "
         "없습니다"},
        {"category entered twice", "index", "index_worked.json",
         [](json& j) { j["index"]["entries"][2]["category"] = "A"; }, nullptr,
         "공사_사례.semir 항목 'index.entries[2].category': 비목군 'A'가 두 번 입력되었습니다"},
        {"flag given as text", "service", "service_one_job.json",
         [](json& j) { j["context"]["is_disaster_exception"] = "true"; }, nullptr,
         "공사_사례.semir 항목 'context.is_disaster_exception': true 또는 false여야 합니다"},
        // Impossible values, refused as the desktop refuses them; a result beyond what can be computed
        // names its row, also where the rows are read one at a time.
        {"advance-payment rate meant as a percentage", "item", "item_two_rows.json",
         [](json& j) { j["context"]["advance_payment_rate"] = "30"; }, nullptr,
         "공사_사례.semir 항목 'context.advance_payment_rate': 0에서 1 사이의 비율이어야 합니다 (30%는 \"0.3\" 또는 "
         "\"30%\"): '30'"},
        {"negative remaining quantity", "item", "item_two_rows.json",
         [](json& j) { j["item"]["rows"][1]["remaining_qty"] = "-2"; }, nullptr,
         "공사_사례.semir 항목 'item.rows[1].remaining_qty': 0 이상이어야 합니다: '-2'"},
        {"row result too large", "item", "item_two_rows.json",
         [](json& j) { j["item"]["rows"][1]["remaining_qty"] = "9e999999"; }, nullptr,
         "공사_사례.semir 항목 'item.rows[1]': 계산할 수 없습니다: 계산 결과가 너무 큽니다"},
        {"K too long to truncate", "item", "item_two_rows.json",
         [](json& j) { j["item"]["applicable_price_base"] = "1e-30"; }, nullptr,
         "공사_사례.semir 항목 'item': 합계를 계산할 수 없습니다: 자릿수가 너무 많아 계산할 수 없습니다"},
        {"job result too large", "service", "service_two_jobs.json",
         [](json& j) { j["service"]["trackings"][1]["total_quantity"] = "9e999999"; }, nullptr,
         "공사_사례.semir 항목 'service.trackings[1]': 계산할 수 없습니다: 계산 결과가 너무 큽니다"},
        // The engine's own refusals pass through unchanged.
        {"b equal to zero", "item", "item_two_rows.json",
         [](json& j) { j["item"]["rows"][1]["bid_unit_price"] = "0.00"; }, nullptr,
         "입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)"},
        {"item base zero", "item", "item_two_rows.json", [](json& j) { j["item"]["applicable_price_base"] = "0"; },
         nullptr, "물가변동적용대가는 0이 될 수 없습니다"},
        {"net construction cost zero", "index", "index_worked.json",
         [](json& j) { j["index"]["net_construction_cost"] = "0"; }, nullptr, "순공사금액은 0이 될 수 없습니다"},
        {"labour base index zero", "index", "index_worked.json", [](json& j) { j["index"]["labor_base_index"] = "0"; },
         nullptr, "기준시점지수는 0이 될 수 없습니다"},
        {"no job", "service", "service_one_job.json", [](json& j) { j["service"]["trackings"] = json::array(); },
         nullptr, "최소 1개 이상의 인건비 항목이 필요합니다"},
        {"A equal to zero", "service", "service_two_jobs.json",
         [](json& j) { j["service"]["trackings"][1]["contract_time_price"] = "0"; }, nullptr,
         "'상주기술자(전력)'의 계약체결당시단가(A)는 0이 될 수 없습니다"},
        {"dates absent", "service", "service_one_job.json",
         [](json& j) { j["context"]["adjustment_base_date"] = nullptr; }, nullptr,
         "계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다"},
        {"service base zero", "service", "service_one_job.json",
         [](json& j) { j["service"]["trackings"][0]["contract_book_price"] = "0"; }, nullptr,
         "물가변동적용대가(계약내역서 기준 금액 합계)가 0입니다 — 인건비 단가/수량을 확인해주세요"},
    };
    const semir::test::TempDir folder("semir-cli-test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text;
        if (c.text != nullptr) {
            text = c.text;
        } else {
            json case_json = read_fixture(c.fixture);
            c.change(case_json);
            text = case_json.dump();
        }
        // The file name is Korean and appears in many of the expected messages, so this also
        // checks that such a name survives the command line and the output unchanged. Each case
        // overwrites the file of the one before.
        const ProcessResult run = run_cli({c.command, folder.write_file("공사_사례.semir", text).string()});
        EXPECT_EQ(run.exit_code, 2);
        // The comparison is of the whole stream, so a second message or a missing line break fails
        // as well.
        EXPECT_EQ(run.err, std::string(c.message) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Where a case's bytes sit changes nothing: a byte order mark, white space before the case and
// Amounts saved as the desktop's user typed them, in Korean units, compute exactly as their digits,
// in the streamed reading and in the whole one (--xlsx); a row carries the bill's 순번, 규격 and 단위
// into the output, a row without them prints as it always has.
TEST(CliCaseFile, AmountsInKoreanUnitsComputeAsTheirDigits) {
    const semir::test::TempDir folder("semir-cli-test");
    json digits = read_fixture("item_two_rows.json");
    digits["context"]["contract_amount"] = "3850000000";
    digits["item"]["applicable_price_base"] = "3850000000";
    digits["item"]["rows"][1]["contract_unit_price"] = "1050000";
    digits["item"]["rows"][1]["bid_unit_price"] = "1000000";
    digits["item"]["rows"][1]["adjustment_unit_price"] = "1100000";
    digits["item"]["rows"][1]["seq"] = "12";
    digits["item"]["rows"][1]["spec"] = "SD400 D13";
    digits["item"]["rows"][1]["unit"] = "톤";
    // The second document starts as a copy, so only the spelling of five amounts differs. 38억
    // 5,000만 is 38 x 100,000,000 + 5,000 x 10,000 = 3,850,000,000, and 105만 is 105 x 10,000 =
    // 1,050,000.
    json written = digits;
    written["context"]["contract_amount"] = "38억 5,000만원";
    written["item"]["applicable_price_base"] = "38억 5,000만";
    written["item"]["rows"][1]["contract_unit_price"] = "105만";
    written["item"]["rows"][1]["bid_unit_price"] = "100만원";
    written["item"]["rows"][1]["adjustment_unit_price"] = "110만";
    const std::string digits_file = folder.write_file("digits.json", digits.dump()).string();
    const std::string written_file = folder.write_file("written.json", written.dump()).string();

    const ProcessResult expected = run_cli({"item", digits_file});
    ASSERT_EQ(expected.exit_code, 0) << expected.err;
    const json out = json::parse(expected.out);
    EXPECT_EQ(out["row_results"][1]["row"]["seq"], "12");
    EXPECT_EQ(out["row_results"][1]["row"]["spec"], "SD400 D13");
    EXPECT_EQ(out["row_results"][1]["row"]["unit"], "톤");
    // Tested with contains because the member should be absent, not empty, and the const
    // operator[] may not be used on a missing key.
    EXPECT_FALSE(out["row_results"][0]["row"].contains("spec"));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"item", written_file},
          std::vector<std::string>{"item", written_file, "--xlsx", (folder / "written.xlsx").string()}}) {
        const ProcessResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // The outputs are compared as text, and the output repeats each row's prices, so an amount
        // typed in units must also be printed exactly as the one given in digits.
        EXPECT_EQ(run.out, expected.out);
    }

    // 천 is not among the units accepted, so 5천만 is refused even though a person would read it as
    // 50,000,000. The message quotes the text as it was typed.
    written["item"]["applicable_price_base"] = "38억 5천만";
    const ProcessResult refused = run_cli({"item", folder.write_file("refused.json", written.dump()).string()});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("항목 'item.applicable_price_base': 금액이 아닙니다: '38억 5천만'"), std::string::npos)
        << refused.err;
}

// between the rows read as the plain file does, in the streamed reading and the whole one (--xlsx).
// A file beyond the stated limit is refused naming it, before anything is read.
TEST(CliCaseFile, ByteOrderMarkAndWhiteSpaceReadAsThePlainFile) {
    const semir::test::TempDir folder("semir-cli-test");
    const std::string plain = read_fixture("item_two_rows.json").dump();
    // 3 x 1,048,576 blanks, so that the case itself begins, or its rows begin, megabytes into the
    // file.
    const std::string blanks(3u << 20, ' ');
    std::string spaced = read_fixture("item_two_rows.json").dump(1);
    const std::size_t rows = spaced.find("\"rows\"");
    // The first brace after the name "rows" opens the first row, so the blanks fall inside the
    // list, ahead of that row. The search relies on the fixture having at least one row.
    spaced.insert(spaced.find('{', rows), blanks);
    const ProcessResult expected = run_cli({"item", folder.write_file("plain.json", plain).string()});
    ASSERT_EQ(expected.exit_code, 0) << expected.err;
    // The three texts put the mark and the blanks in different places: the mark alone, blanks
    // before the whole case, and the mark together with blanks inside the list.
    for (const std::string& text : {"\xEF\xBB\xBF" + plain, blanks + "\n" + plain, "\xEF\xBB\xBF" + spaced}) {
        const ProcessResult run = run_cli({"item", folder.write_file("case.json", text).string()});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, expected.out);
    }
}

TEST(CliCaseFile, AFileBeyondTheLimitIsRefusedNamingIt) {
    const semir::test::TempDir folder("semir-cli-test");
    const std::filesystem::path path = folder.write_file("case.json", read_fixture("item_two_rows.json").dump());
    // One byte over 512 MiB is the smallest size refused. The message calls it 513 MiB, so the
    // size is rounded up; rounding down would print the limit itself as too large.
    std::filesystem::resize_file(path, (512u << 20) + 1);  // sparse: nothing is written
    // The same item case serves all three commands. It has no index section, so for that command
    // the size must be refused before the sections are looked up, or another message would appear.
    for (const char* command : {"item", "service", "index"}) {
        const ProcessResult run = run_cli({command, path.string()});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, "case.json 파일이 너무 큽니다: 513 MiB (읽을 수 있는 크기는 512 MiB까지입니다)\n");
        EXPECT_EQ(run.out, "");
    }
}

// Whoever runs semir-cli by hand reads its help and its usage errors in Korean; help goes to stdout
// with status 0, a usage error to stderr with status 1 and the command's usage line.
TEST(CliUsage, HelpAndUsageErrorsAreKorean) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        std::string first_line;  // of stdout for help, of stderr otherwise
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "사용법: semir-cli 명령 인자..."},
        {{}, 1, "사용법: semir-cli 명령 인자..."},
        {{"itme", "a.semir"}, 1, "semir-cli: 알 수 없는 명령입니다: 'itme'"},
        {{"item", "a.semir", "--xls", "b.xlsx"}, 1, "semir-cli: 알 수 없는 옵션입니다: --xls"},
        {{"item", "a.semir", "--xlsx"}, 1, "semir-cli: --xlsx 옵션에 값이 없습니다"},
        {{"item"}, 1, "semir-cli: 입력 파일이 없습니다"},
        {{"combined", "a.semir"}, 1, "semir-cli: combined 명령에는 --xlsx 통합본.xlsx가 필요합니다"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = run_cli(c.arguments);
        SCOPED_TRACE(c.first_line);
        EXPECT_EQ(run.exit_code, c.exit_code);
        // Help and errors go to different streams, and the exit status decides which is examined.
        const std::string& shown = c.exit_code == 0 ? run.out : run.err;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.first_line);
        // The checks look through the whole text, not just its first line, for leftovers of an
        // English usage text.
        EXPECT_EQ(shown.find("usage"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("CASE.json"), std::string::npos) << shown;
    }
    // The table compares first lines only, so the usage line that follows an error is checked
    // here, on the command run without its file.
    EXPECT_NE(
        run_cli({"item"}).err.find("사용법: semir-cli item 사례파일 [--xlsx 내역.xlsx] [--review 검토의견서.docx]"),
        std::string::npos);
}

TEST(CliFailures, UnreadableCaseFile) {
    const semir::test::TempDir folder("semir-cli-test");
    // One path does not exist and the other is a directory; both must give the same message, so a
    // directory may not be taken for an empty or malformed case.
    for (const std::filesystem::path& path : {folder.path() / "없는파일.json", folder.path()}) {
        const ProcessResult run = run_cli({"item", path.string()});
        EXPECT_EQ(run.exit_code, 2);
        // The message names the file as the user gave it.
        EXPECT_EQ(run.err, path.filename().string() + " 파일을 읽을 수 없습니다: '" + path.string() + "'\n");
        EXPECT_EQ(run.out, "");
    }
}

// Numbers far outside any real amount either compute or fail with a message; they never crash or hang.
TEST(CliFailures, HugeExponentsEndCleanly) {
    const semir::test::TempDir folder("semir-cli-test");
    // The last exponent does not fit in 32 bits, so reading the number is tested as well as
    // computing with it. The small and the negative quantities push the other ends of the range.
    for (const char* quantity : {"1e999999", "-1e999999", "1e-999999", "9e99999999999999"}) {
        SCOPED_TRACE(quantity);
        json case_json = read_fixture("item_two_rows.json");
        case_json["item"]["rows"][0]["remaining_qty"] = quantity;
        const ProcessResult run = run_cli({"item", folder.write_file("case.json", case_json.dump()).string()});
        // ASSERT, because the exit status of a run that was stopped for taking too long says
        // nothing about how the program would have ended.
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.signal, 0);
        // Either outcome is accepted, but not a mixture: a success must print well-formed JSON,
        // and a failure must exit with 2, give a message and leave stdout empty.
        if (run.exit_code == 0) {
            EXPECT_TRUE(json::accept(run.out));
        } else {
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_NE(run.err, "");
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST(CliUsage, WrongArgumentsExitWithOne) {
    const std::string case_file = (kFixtures / "item_two_rows.json").string();
    // Where a file is given it is a readable case, so the fault lies in the arguments alone: a
    // second file, an option the command does not take, an unknown command. Status 1 keeps these
    // apart from status 2, which is for cases that cannot be read or computed.
    const std::vector<std::vector<std::string>> wrong = {
        {"item"},
        {"item", case_file, case_file},
        {"service", case_file, "--pdf", "out.pdf"},
        {"index", case_file, "--verbose"},
        {"no-such-command", case_file},
        {},
    };
    for (const auto& arguments : wrong) {
        const ProcessResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 1) << testing::PrintToString(arguments);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
