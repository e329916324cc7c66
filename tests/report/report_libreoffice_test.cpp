// LibreOffice opens the written workbooks as a user's spreadsheet application would, evaluates
// every formula and writes each sheet's values as CSV; the figures must be the engine's. Each test
// converts all its workbooks in one LibreOffice run, since a run costs seconds.

#include "calc_engine/service_contract_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/breakdown_fill.h"
#include "case/case_file.h"
#include "case/engine_input.h"
#include "platform/text/utf8_text.h"
#include "report/excel_export.h"
#include "report/report_fixtures.h"
#include "report/service_contract_report_export.h"
#include "report/shown_outcome.h"
#include "report/single_item_export.h"
#include "report/xlsx_read_back.h"
#include "support/libreoffice.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace semir::test {
namespace {

namespace fs = std::filesystem;

// A number as LibreOffice writes it into CSV: plain decimal text, or a percentage with its "%".
Decimal csv_number(const std::string& text) {
    // "3.95%" becomes 3.95 / 100 = 0.0395, so a rate cell compares directly with the engine's
    // fraction. Working in Decimal keeps the written digits; a double would blur the exact
    // comparisons below.
    if (text.ends_with("%")) return Decimal::parse(text.substr(0, text.size() - 1)) / Decimal(100);
    return Decimal::parse(text);
}

// The values of one converted workbook, read from the CSV files that LibreOffice wrote into
// outdir. The conversion must have run before the first cell is asked for. A sheet is read on
// first use and kept, so the many cell checks of a test parse its file once.
class EvaluatedWorkbook {
public:
    EvaluatedWorkbook(const fs::path& outdir, const fs::path& workbook) : outdir_(outdir), workbook_(workbook) {}

    const CsvTable& sheet(const std::string& name) {
        auto found = tables_.find(name);
        if (found == tables_.end())
            found = tables_.emplace(name, read_csv(sheet_csv_path(outdir_, workbook_, name))).first;
        // The reference stays valid while further sheets are loaded, because inserting into a
        // std::map does not move the entries already there.
        return found->second;
    }
    std::string text(const std::string& sheet_name, const std::string& cell) {
        return csv_cell(sheet(sheet_name), cell);
    }

    // Exactly the engine's figure, cut or not: whole won, four decimals, the fractions of a month and
    // of a won that quantities carry, or the input itself.
    void expect_exact(const std::string& sheet_name, const std::string& cell, const Decimal& expected) {
        const std::string shown = text(sheet_name, cell);
        // An empty cell ends only this check: the fatal assertion returns from this helper, and
        // the caller goes on to its next cell. It also keeps an empty text away from the number
        // parser, so that the message names the cell.
        ASSERT_FALSE(shown.empty()) << sheet_name << "!" << cell;
        EXPECT_EQ(csv_number(shown), expected)
            << sheet_name << "!" << cell << " shows " << shown << ", expected " << expected.to_string();
    }
    // The nearest spreadsheet number to an exact value of 28 digits, as far as the CSV's 15 digits tell.
    void expect_close(const std::string& sheet_name, const std::string& cell, const Decimal& expected) {
        const std::string shown = text(sheet_name, cell);
        ASSERT_FALSE(shown.empty()) << sheet_name << "!" << cell;
        const double actual = csv_number(shown).to_double();
        const double wanted = expected.to_double();
        // The tolerance is relative above 1 and absolute below it. For 3866.67 it is about 4e-11,
        // while a value written with 15 digits is off by at most 5e-12; for 1/3 it is 1e-14
        // against an error near 3e-16. A cell rounded to what its format shows would therefore
        // fail.
        EXPECT_NEAR(actual, wanted, 1e-14 * std::max(1.0, std::fabs(wanted)))
            << sheet_name << "!" << cell << " shows " << shown << ", expected " << expected.to_string();
    }

private:
    fs::path outdir_;
    fs::path workbook_;
    // Keyed by sheet name alone, since an object serves one workbook.
    std::map<std::string, CsvTable> tables_;
};

// Builds a cell name from a one-letter column and a row counted from 1: at('E', 4) is "E4".
std::string at(char column, int row) { return std::string(1, column) + std::to_string(row); }

// ---- The service adjustment request -------------------------------------------------------------

// What sheets 4 and 3 show for the whole contract: the engine keeps no such figures, so they are
// built here from its per-job amounts with the same whole-won floors.
struct ContractColumn {
    Decimal labor, overhead, fee, subtotal, vat, total;
    // In the order of the engine's direct_expense_items, so the same index finds the item's rate
    // and its row on the sheet.
    std::vector<Decimal> direct_expenses;
};

// Works down from the labour cost, which is not cut itself and may carry a fraction. The order
// matters: the fee is taken on labour plus the overhead already floored, and VAT on a subtotal of
// floored parts. With labour of 1000.5 and an expense rate of 0.03, the expense is 30.015 floored
// to 30, and the subtotal keeps the .5.
ContractColumn contract_column(const Decimal& labor, const FullServiceAdjustmentResult& full) {
    ContractColumn column;
    column.labor = labor;
    column.overhead = (labor * full.overhead_rate).floored();
    column.fee = ((labor + column.overhead) * full.technical_fee_rate).floored();
    column.subtotal = labor + column.overhead + column.fee;
    for (const DirectExpenseItem& item : full.direct_expense_items) {
        column.direct_expenses.push_back((labor * item.rate).floored());
        // Added after overhead and fee are settled, so a direct expense bears neither of them but
        // does bear VAT.
        column.subtotal += column.direct_expenses.back();
    }
    column.vat = (column.subtotal * full.vat_rate).floored();
    column.total = column.subtotal + column.vat;
    return column;
}

// Compares the seven-sheet request with one engine result, going from the detailed sheets to the
// summary ones, since the later sections reuse the sums formed for sheet 10. Rows are computed
// from the numbers of jobs and direct expenses, so one function serves requests of differing size.
// It relies on tracking_results and personnel_results listing the jobs in the same order.
void expect_request_matches(EvaluatedWorkbook& book, const FullServiceAdjustmentResult& full,
                            const ContractContext& context) {
    const ServiceAdjustmentResult& s = full.service_result;
    const int n = static_cast<int>(full.tracking_results.size());
    const int m = static_cast<int>(full.direct_expense_items.size());
    // Sheets 4 and 5 keep one placeholder row when there is no direct expense, so the rows below
    // it are placed by m_prime and not by m. With two jobs and no expense, sheet 5 has its
    // placeholder in row 9 and the subtotal in row 10, where one expense would also put it.
    const int m_prime = std::max(m, 1);

    // Sheet 10: the quantity and price subject to adjustment of each job.
    const std::string s10 = "10.적용대가산출근거";
    // Summed here from the per-job amounts, uncut. They are first compared with the total row of
    // sheet 10 and later serve as the labour cost of the two columns of sheet 4.
    Decimal total_amounts, excluded_amounts, applicable_amounts;
    for (int i = 0; i < n; ++i) {
        const ApplicablePriceResult& job = full.tracking_results[static_cast<std::size_t>(i)];
        const int r = 4 + i;
        book.expect_exact(s10, at('E', r), job.total_amount);
        book.expect_exact(s10, at('I', r), job.excluded_quantity);
        book.expect_exact(s10, at('J', r), job.excluded_amount);
        book.expect_exact(s10, at('K', r), job.applicable_quantity);
        book.expect_exact(s10, at('L', r), job.applicable_amount);
        total_amounts += job.total_amount;
        excluded_amounts += job.excluded_amount;
        applicable_amounts += job.applicable_amount;
    }
    // The total row follows the last job directly. Its amounts are compared, not quantities.
    book.expect_exact(s10, at('E', 4 + n), total_amounts);
    book.expect_exact(s10, at('J', 4 + n), excluded_amounts);
    book.expect_exact(s10, at('L', 4 + n), applicable_amounts);

    // Sheet 5: every figure is the engine's.
    const std::string s5 = "5조정율산출표";
    for (int i = 0; i < n; ++i) {
        const PersonnelItemResult& job = s.personnel_results[static_cast<std::size_t>(i)];
        const int r = 4 + i;
        book.expect_exact(s5, at('C', r), job.item.quantity);
        book.expect_exact(s5, at('D', r), job.item.contract_time_price);
        book.expect_exact(s5, at('E', r), job.item.contract_book_price);
        book.expect_exact(s5, at('F', r), job.base_amount);
        book.expect_exact(s5, at('G', r), job.item.adjustment_time_price);
        book.expect_exact(s5, at('H', r), job.fluctuation_rate_d);
        book.expect_exact(s5, at('I', r), job.unit_price_change_e);
        book.expect_exact(s5, at('J', r), job.amount_change);
        book.expect_exact(s5, at('K', r), job.adjusted_price_f);
    }
    // The change column holds whole won only; the base column's labour, subtotal and total carry
    // the fractions of the quantities, every other base row is cut to whole won: all are exact.
    const auto both = [&](int row, const Decimal& base, const Decimal& change) {
        book.expect_exact(s5, at('F', row), base);
        book.expect_exact(s5, at('J', row), change);
    };
    // Below the jobs come labour, overhead and fee, then the direct expenses, subtotal, VAT and
    // total. With two jobs and two expenses these are rows 6 to 13, and the rate K stands in row
    // 14.
    both(4 + n, s.direct_labor_cost_base, s.direct_labor_cost_amount_change);
    both(5 + n, s.overhead_base, s.overhead_amount_change);
    both(6 + n, s.technical_fee_base, s.technical_fee_amount_change);
    for (int i = 0; i < m; ++i) {
        // The engine gives the expenses as pairs; the second member is the amount.
        both(7 + n + i, s.direct_expense_bases[static_cast<std::size_t>(i)].second,
             s.direct_expense_amount_changes[static_cast<std::size_t>(i)].second);
    }
    // The placeholder must hold a written 0 in both columns, since expect_exact rejects an empty
    // cell.
    if (m == 0) both(7 + n, Decimal(0), Decimal(0));
    both(7 + n + m_prime, s.subtotal_base, s.subtotal_amount_change);
    both(8 + n + m_prime, s.vat_base, s.vat_amount_change);
    both(9 + n + m_prime, s.applicable_price_base, s.total_amount_change);
    book.expect_exact(s5, at('F', 10 + n + m_prime), s.adjustment_rate_k);

    // Sheet 4: the whole contract, the excluded part and the rest.
    const std::string s4 = "4조정내역서";
    // The same floors are applied separately to the whole contract and to the excluded part. The
    // part subject to adjustment is not calculated a third time.
    const ContractColumn contract = contract_column(total_amounts, full);
    const ContractColumn excluded = contract_column(excluded_amounts, full);
    // Rows cut to whole won and the jobs, the labour cost and the sums over it with their fractions.
    const auto contract_row = [&](int row, const Decimal& whole, const Decimal& part) {
        book.expect_exact(s4, at('D', row), whole);
        book.expect_exact(s4, at('E', row), part);
        // The rest is the difference of the two cut figures, which need not equal a cut of the
        // rest. At 3 %, labour of 140 of which 60 is excluded gives 4 - 1 = 3, while 3 % of the
        // remaining 80 would be floored to 2. With the difference, the columns add up on the
        // sheet.
        book.expect_exact(s4, at('F', row), whole - part);
    };
    for (int i = 0; i < n; ++i) {
        const ApplicablePriceResult& job = full.tracking_results[static_cast<std::size_t>(i)];
        book.expect_exact(s4, at('C', 4 + i), job.tracking.total_quantity);
        // The job rows are not floored, so they add up to the labour row below without a rounding
        // gap.
        contract_row(4 + i, job.total_amount, job.excluded_amount);
    }
    contract_row(4 + n, contract.labor, excluded.labor);
    contract_row(5 + n, contract.overhead, excluded.overhead);
    contract_row(6 + n, contract.fee, excluded.fee);
    for (int i = 0; i < m; ++i) {
        contract_row(7 + n + i, contract.direct_expenses[static_cast<std::size_t>(i)],
                     excluded.direct_expenses[static_cast<std::size_t>(i)]);
    }
    contract_row(7 + n + m_prime, contract.subtotal, excluded.subtotal);
    contract_row(8 + n + m_prime, contract.vat, excluded.vat);
    contract_row(9 + n + m_prime, contract.total, excluded.total);

    // Sheet 3: the same by cost element, without the placeholder row.
    const std::string s3 = "3조정내역총괄서";
    const auto element_row = [&](int row, const Decimal& whole, const Decimal& part) {
        book.expect_exact(s3, at('B', row), whole);
        book.expect_exact(s3, at('C', row), part);
        book.expect_exact(s3, at('D', row), whole - part);
    };
    // Jobs are not listed here, so the elements start at row 4 whatever their number. The later
    // offsets use m, not m_prime: with no direct expense the subtotal follows the fee at once, in
    // row 7.
    element_row(4, contract.labor, excluded.labor);
    element_row(5, contract.overhead, excluded.overhead);
    element_row(6, contract.fee, excluded.fee);
    for (int i = 0; i < m; ++i) {
        element_row(7 + i, contract.direct_expenses[static_cast<std::size_t>(i)],
                    excluded.direct_expenses[static_cast<std::size_t>(i)]);
    }
    element_row(7 + m, contract.subtotal, excluded.subtotal);
    element_row(8 + m, contract.vat, excluded.vat);
    element_row(9 + m, contract.total, excluded.total);

    // Sheet 2 cuts G and F to whole won before the final truncation to 100,000 won.
    const std::string s2 = "2조정내역총괄표";
    const Decimal d = s.applicable_price_base;
    const Decimal k = s.adjustment_rate_k;
    // Recalculated from D and K because the sheet cuts at other steps than the engine's own final
    // amount. If D * K is 1,234,567.9, then g is 1,234,567.
    const Decimal g = truncate_decimal(d * k, 0);
    // Advance payment is deducted from a rise only; for a fall or no change f is zero. It is taken
    // from the uncut product and not from g: 1,234,567.9 * 0.3 gives 370,370.
    const Decimal f = g.signum() > 0 ? truncate_decimal(d * k * context.advance_payment_rate, 0) : Decimal(0);
    // Minus five places cuts to a multiple of 100,000: 1,234,567 - 370,370 = 864,197 becomes
    // 800,000.
    const Decimal final_amount = truncate_decimal(g - f, -5);
    book.expect_exact(s2, "B7", context.contract_amount);
    book.expect_exact(s2, "B8", d);
    // What is left of the contract amount after the applicable price is the part excluded from
    // adjustment.
    book.expect_exact(s2, "B9", context.contract_amount - d);
    book.expect_exact(s2, "B10", k);
    book.expect_exact(s2, "B11", g);
    book.expect_exact(s2, "B12", context.advance_payment_rate);
    book.expect_exact(s2, "B13", f);
    book.expect_exact(s2, "B14", final_amount);

    const std::string s1 = "1종합의견서";
    // The opinion sheet repeats figures of sheet 2, so both must agree with the same local values.
    book.expect_exact(s1, "B8", context.contract_amount);
    book.expect_exact(s1, "B10", k);
    book.expect_exact(s1, "B11", d);
    book.expect_exact(s1, "B12", final_amount);
}

// Runs in three stages: the engine calculates and the workbooks are written, one LibreOffice run
// converts them all, then the CSV values are compared. Results, workbooks and cases are parallel
// lists, so an index means the same case in each.
TEST(ServiceRequestInLibreOffice, EvaluatesToTheEngineFiguresAndFollowsAChangedInput) {
    const TempDir folder("semir-lo-service");
    const ContractContext context = sample_context();

    struct Case {
        // Names the workbook file as well as the failure trace, so it must be unique among the
        // cases.
        std::string name;
        std::vector<PersonnelTracking> jobs;
        std::vector<DirectExpenseItem> direct_expenses;
    };
    // The first case has no direct expense and so needs the placeholder row. The next two differ
    // only in the last price: from 200 to 220 the rate is 0.1 and the change 100 * 0.1 = 10, to
    // 180 it is -10, which takes the branch without a deduction. The last case must stay last,
    // because the edited workbook below is a copy of workbooks.back().
    const std::vector<Case> cases{
        {"worked_example", worked_example_jobs(), {}},
        {"rise_with_direct_expense", {job("책임감리원", "2", "200", "100", "220")}, {{"주재비", D("0.03")}}},
        {"fall_with_direct_expense", {job("책임감리원", "2", "200", "100", "180")}, {{"주재비", D("0.03")}}},
        {"two_jobs_two_direct_expenses", two_jobs_performed_in_part(), two_direct_expenses()},
    };
    std::vector<FullServiceAdjustmentResult> results;
    std::vector<fs::path> workbooks;
    for (const Case& c : cases) {
        results.push_back(calc_full_service_adjustment(c.jobs, service_options(context, c.direct_expenses)));
        workbooks.push_back(folder / (c.name + ".xlsx"));
        export_service_contract_report(results.back(), context, workbooks.back());
    }

    // The user raises the planned quantity of the first job on sheet 10 in the spreadsheet: the
    // request must follow, as the engine would with that input.
    const fs::path changed = folder / "planned_quantity_changed.xlsx";
    // The edit goes into a copy, since the original is needed for the comparison of both at the
    // end.
    fs::copy_file(workbooks.back(), changed);
    set_number_cell(changed, "10.적용대가산출근거", "F4", "60.5");
    std::vector<PersonnelTracking> changed_jobs = two_jobs_performed_in_part();
    // The same edit made to the engine's input. It must name the same job and value as the cell
    // above, or the two sides describe different contracts.
    changed_jobs[0].planned_quantity = D("60.5");
    const FullServiceAdjustmentResult changed_result =
        calc_full_service_adjustment(changed_jobs, service_options(context, two_direct_expenses()));

    // The changed workbook is added to a separate list, so that workbooks keeps one entry per
    // case.
    std::vector<fs::path> inputs = workbooks;
    inputs.push_back(changed);
    const fs::path outdir = folder / "csv";
    convert_with_libreoffice(inputs, CSV_ALL_SHEETS_FILTER, outdir);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EvaluatedWorkbook book(outdir, workbooks[i]);
        expect_request_matches(book, results[i], context);
    }
    {
        SCOPED_TRACE("planned quantity changed");
        EvaluatedWorkbook book(outdir, changed);
        expect_request_matches(book, changed_result, context);

        // And the change reached every sheet that depends on it.
        EvaluatedWorkbook before(outdir, workbooks.back());
        // With two jobs and two expenses, row 13 of sheet 5 is the total and row 6 of sheet 4 the
        // labour cost. The listed cells follow the change from the quantity left on sheet 10
        // through the totals to the final amount. B14 and B12 are cut to 100,000 won, so the edit
        // has to be large: 40.5 more months at 281,142 won (7,387,736 less 7,106,594) is over 11
        // million won of labour.
        for (const auto& [sheet, cell] : std::vector<std::pair<std::string, std::string>>{{"10.적용대가산출근거", "K4"},
                                                                                          {"5조정율산출표", "F13"},
                                                                                          {"5조정율산출표", "J13"},
                                                                                          {"4조정내역서", "E6"},
                                                                                          {"3조정내역총괄서", "C4"},
                                                                                          {"2조정내역총괄표", "B8"},
                                                                                          {"2조정내역총괄표", "B14"},
                                                                                          {"1종합의견서", "B11"},
                                                                                          {"1종합의견서", "B12"}}) {
            EXPECT_NE(book.text(sheet, cell), before.text(sheet, cell)) << sheet << "!" << cell;
        }
    }
}

// Spreadsheets compute in binary floating point: a quantity of 30.6 less 27.4 is 3.2000000000000028
// there, and a cut to whole won lands on the wrong side of the won the engine finds. Random jobs
// with quantities of one to three decimals find such rows in every few hundred; every figure of
// the request must still be the engine's, not merely close to it.
std::string random_decimal(std::mt19937& random, int low, int high, int max_places) {
    // The number of places is drawn first, then an integer in the scaled range with both ends
    // included. For two places and 10 to 99 that is 1000 to 9900, and 3060 stands for 30.6.
    // Dividing in Decimal keeps the result exact, which a random double would not be.
    const int places = std::uniform_int_distribution<int>(1, max_places)(random);
    int scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    // Both bounds are widened before multiplying, so the product is formed in long long and not in
    // int.
    const long long scaled = std::uniform_int_distribution<long long>(static_cast<long long>(low) * scale,
                                                                      static_cast<long long>(high) * scale)(random);
    // Plain text without an exponent, because random_jobs reads the whole months from it with
    // std::stoi.
    return (Decimal(scaled) / Decimal(static_cast<long long>(scale))).to_plain_string();
}

// The first job is the one that showed the fault: 30.6 - 27.4 months at a unit-price change of
// -311,025 won is exactly -995,280 won. The others are performed in large part by the base date, so
// that the quantity left is a small difference of two larger ones, where the binary noise is.
std::vector<PersonnelTracking> random_jobs(std::mt19937& random, int count) {
    // The rate is (960,000 - 1,000,000) / 1,000,000 = -0.04, and 7,775,625 * -0.04 = -311,025. The
    // difference of 3.2 months times that is the whole won figure named above, so the slightest
    // binary error can carry a floor to the neighbouring won.
    std::vector<PersonnelTracking> jobs{job("직종0", "30.6", "1000000", "7775625", "960000", "27.4")};
    std::uniform_int_distribution<int> price(1'000'000, 9'000'000);
    std::uniform_int_distribution<int> change_permille(-120, 120);
    // Starts at 1 because the fixed job above is number 0; count includes it.
    for (int i = 1; i < count; ++i) {
        const int a = price(random);
        const int b = price(random);
        // Moves the price by up to 12 % either way, then by up to 999 won so that it is not a
        // round multiple and the rate seldom ends after a few digits. Dividing by 1000 first keeps
        // the product within int. The lowest possible price is 1,000,000 - 120,000 - 999, so it
        // stays positive.
        const int c = a + a / 1000 * change_permille(random) + std::uniform_int_distribution<int>(-999, 999)(random);
        const std::string total = random_decimal(random, 10, 99, 3);
        // std::stoi stops at the decimal point: "47.25" gives 47.
        const int whole = std::stoi(total);
        // Draws a new quantity on each call, from half the whole months up to all of them. For a
        // total of 47.25 that is 23 to 47, so a performed quantity never exceeds the total.
        const auto performed = [&] { return D(random_decimal(random, whole / 2, whole, 3).c_str()); };
        // Built directly and not through job, which takes all its numbers as text. The braces
        // evaluate the three performed() calls from left to right, so planned, actual and
        // completed are drawn in that order.
        jobs.push_back(PersonnelTracking{"직종" + std::to_string(i), "개월", D(total.c_str()),
                                         Decimal(static_cast<long long>(a)), Decimal(static_cast<long long>(b)),
                                         Decimal(static_cast<long long>(c)), performed(), performed(), performed()});
    }
    return jobs;
}

TEST(ServiceRequestInLibreOffice, RandomQuantitiesGiveExactlyTheEngineFigures) {
    const TempDir folder("semir-lo-random");
    ContractContext context = sample_context();
    // The fixed seed lets a failure be repeated with the same build. One generator serves all the
    // workbooks, so they hold different random jobs; changing the number or order of draws changes
    // all jobs drawn after it.
    std::mt19937 random(20261215);
    // No, one and two direct expenses, which puts the rows below them at differing places and
    // includes the placeholder row.
    const std::vector<std::vector<DirectExpenseItem>> direct_expenses{
        {}, {{"주재비", D("0.03")}}, two_direct_expenses()};

    std::vector<FullServiceAdjustmentResult> results;
    std::vector<fs::path> workbooks;
    for (std::size_t i = 0; i < direct_expenses.size(); ++i) {
        // A hundred jobs per workbook, of which the first is the fixed one, so three workbooks
        // give 297 random rows for a single conversion.
        results.push_back(
            calc_full_service_adjustment(random_jobs(random, 100), service_options(context, direct_expenses[i])));
        workbooks.push_back(folder / ("random" + std::to_string(i) + ".xlsx"));
        export_service_contract_report(results.back(), context, workbooks.back());
    }
    const fs::path outdir = folder / "csv";
    convert_with_libreoffice(workbooks, CSV_ALL_SHEETS_FILTER, outdir);

    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        SCOPED_TRACE(workbooks[i].filename().string());
        EvaluatedWorkbook book(outdir, workbooks[i]);
        // The request is compared by the same function as the hand-picked cases; no tolerance is
        // added for random input.
        expect_request_matches(book, results[i], context);
    }
}

// ---- The item, index and combined workbooks -------------------------------------------------------

ItemAdjustmentResult computed_item_result(const ContractContext& context) {
    ItemAdjustmentInput input;
    // The first row has a contract price below the bid price (90 and 100), the second one above it
    // (105 and 100), both with a rate of 0.1. The third rises from 3 to 4, a rate of 1/3 that does
    // not end and so needs the tolerance of expect_close.
    input.rows = {{"철근 SD400 D13", D("1"), D("90"), D("100"), D("110")},
                  {"레미콘 25-24-150", D("1"), D("105"), D("100"), D("110")},
                  {"거푸집", D("2.5"), D("2.9"), D("3"), D("4")}};
    // Not zero, unlike sample_item_result, where the change before and after incidental expenses
    // is the same figure. Here a report that put one in the place of the other would show.
    input.incidental_expense_rate = D("0.05");
    input.applicable_price_base = D("400");
    input.advance_payment_rate = context.advance_payment_rate;
    input.law_mode = context.law_mode;
    input.contract_date = context.contract_date;
    input.last_adjustment_date = context.last_adjustment_date;
    input.adjustment_base_date = context.adjustment_base_date;
    return calc_item_adjustment(input);
}

IndexAdjustmentResult computed_index_result(const ContractContext& context) {
    IndexAdjustmentInput input;
    // A adds 0.3 * 0.05 = 0.015 and B1 0.2 * 0.0336 = 0.0067 to K. With the small shares of the
    // insurance and safety costs this stays below 3 %, so the result carries a warning for the
    // report to show.
    input.entries = {{CostCategory::A, D("300"), D("100"), D("105")},
                     {CostCategory::B1, D("200"), D("110"), D("113.7")}};
    input.net_construction_cost = D("1000");
    input.applicable_price_base = D("800");
    input.advance_payment_rate = context.advance_payment_rate;
    input.law_mode = context.law_mode;
    input.contract_date = context.contract_date;
    input.last_adjustment_date = context.last_adjustment_date;
    input.adjustment_base_date = context.adjustment_base_date;
    input.direct_labor_cost = D("250");
    input.material_cost = D("200");
    // Applied to the labour cost of 300 this gives 11.19, or 0.01119 of the net construction cost.
    input.industrial_accident_insurance_rate = D("0.0373");
    input.industrial_safety_management_rate = D("0.0203");
    input.labor_cost_amount = D("300");
    input.labor_base_index = D("100");
    input.labor_compare_index = D("105");
    return calc_index_adjustment(input);
}

// A template because the item and index results are separate types that share the names of these
// members. The law, the dates and the missing last adjustment are compared with literal texts, so
// the context must have the values of sample_context there.
template <class Result>
void expect_summary(EvaluatedWorkbook& book, const std::string& sheet, const ContractContext& context,
                    const Result& result) {
    EXPECT_EQ(book.text(sheet, "B3"), context.project_name);
    EXPECT_EQ(book.text(sheet, "B5"), "국가계약법");
    EXPECT_EQ(book.text(sheet, "B6"), "2024-01-02");
    EXPECT_EQ(book.text(sheet, "B7"), "(없음)");
    EXPECT_EQ(book.text(sheet, "B8"), "2024-06-30");
    book.expect_exact(sheet, "B9", context.contract_amount);
    // K has few decimals and must match exactly, while the amounts from it may carry more digits
    // than a spreadsheet number holds and are compared closely.
    book.expect_exact(sheet, "B10", result.adjustment_rate_k);
    book.expect_close(sheet, "B11", result.adjustment_amount);
    book.expect_close(sheet, "B12", result.advance_payment_deduction);
    book.expect_close(sheet, "B13", result.final_adjustment_amount);
    EXPECT_EQ(book.text(sheet, "B14"), result.is_increase ? "증액" : "감액");
    EXPECT_EQ(book.text(sheet, "B15"), result.requirement_check.meets_fluctuation_requirement ? "충족" : "미충족");
    EXPECT_EQ(book.text(sheet, "B17"), std::to_string(result.requirement_check.elapsed_days));
    // Warnings stand one to a row in column A from row 22. With none the loop compares nothing, so
    // a caller that wants them covered has to make sure that there are some.
    for (std::size_t i = 0; i < result.requirement_check.warnings.size(); ++i) {
        EXPECT_EQ(book.text(sheet, "A" + std::to_string(22 + i)), result.requirement_check.warnings[i]);
    }
}

void expect_item_details(EvaluatedWorkbook& book, const std::string& sheet, const ItemAdjustmentResult& result) {
    for (std::size_t i = 0; i < result.row_results.size(); ++i) {
        const ItemRowResult& line = result.row_results[i];
        const int r = static_cast<int>(i) + 4;
        // A row typed in without a bill has an empty seq, and its cell must then be empty too; the
        // same holds for grade and unit.
        EXPECT_EQ(book.text(sheet, at('A', r)), line.row.seq);
        EXPECT_EQ(book.text(sheet, at('B', r)), line.row.name);
        EXPECT_EQ(book.text(sheet, at('C', r)), line.row.spec);
        EXPECT_EQ(book.text(sheet, at('D', r)), line.row.unit);
        book.expect_close(sheet, at('E', r), line.row.remaining_qty);
        book.expect_close(sheet, at('F', r), line.row.contract_unit_price);
        book.expect_close(sheet, at('G', r), line.row.bid_unit_price);
        book.expect_close(sheet, at('H', r), line.row.adjustment_unit_price);
        book.expect_close(sheet, at('I', r), line.fluctuation_rate_d);
        EXPECT_EQ(book.text(sheet, at('J', r)), line.rule_applied);
        book.expect_close(sheet, at('K', r), line.unit_price_change_e);
        book.expect_close(sheet, at('L', r), line.adjusted_unit_price_f);
        book.expect_close(sheet, at('M', r), line.amount_change);
    }
    // Two total rows follow the lines, the change before incidental expenses and then the one
    // after. For three lines they are rows 7 and 8.
    book.expect_close(sheet, at('M', static_cast<int>(result.row_results.size()) + 4), result.base_amount_change);
    book.expect_close(sheet, at('M', static_cast<int>(result.row_results.size()) + 5), result.total_amount_change);
    // Three heading rows, the lines and the two totals make up the whole sheet, so a line too many
    // at its end fails here even though no cell check would look at it.
    EXPECT_EQ(book.sheet(sheet).size(), result.row_results.size() + 5);
}

void expect_index_details(EvaluatedWorkbook& book, const std::string& sheet, const IndexAdjustmentResult& result) {
    // The columns are made by the function that also serves the index tab, because places rounded
    // one by one need not add up to the total. Comparing with the raw weights would fail on the
    // adjusted last digits.
    const ShownIndexColumns shown = shown_index_columns(result);
    for (std::size_t i = 0; i < result.category_results.size(); ++i) {
        const CostCategoryResult& category = result.category_results[i];
        const int r = static_cast<int>(i) + 4;
        EXPECT_EQ(book.text(sheet, at('A', r)), cost_category_value(category.category));
        book.expect_close(sheet, at('B', r), category.amount);
        // Weights and coefficients as the index tab shows them, five places that add up.
        book.expect_close(sheet, at('E', r), shown.weights[i]);
        book.expect_close(sheet, at('F', r), category.index_change_rate);
        book.expect_close(sheet, at('G', r), shown.coefficients[i]);
    }
    const int total_row = static_cast<int>(result.category_results.size()) + 4;
    book.expect_close(sheet, at('E', total_row), D("1"));
    // The coefficients add up to 1 + K, since K is their excess over the unchanged weights.
    book.expect_close(sheet, at('G', total_row), D("1") + result.adjustment_rate_k);
    // One row more than the total row needs: with five categories the total is in row 9 and the
    // sheet ends at row 10.
    EXPECT_EQ(book.sheet(sheet).size(), result.category_results.size() + 5);
}

// Writes the same two results once as separate workbooks and once combined, and puts both forms
// through the same checks, so the combined export cannot drift from the single ones.
TEST(AdjustmentWorkbooksInLibreOffice, ShowTheValuesOfTheResultRecords) {
    const TempDir folder("semir-lo-adjustment");
    const ContractContext context = sample_context();
    const ItemAdjustmentResult item = computed_item_result(context);
    const IndexAdjustmentResult index = computed_index_result(context);
    // Guards the choice of input: the insurance and safety rates must have added their categories
    // and Z the remainder.
    ASSERT_EQ(index.category_results.size(), 5u);  // A, B', H, I, Z
    // Without a warning the loop in expect_summary would have nothing to compare.
    ASSERT_FALSE(index.requirement_check.warnings.empty());

    const fs::path item_path = folder / "item.xlsx";
    const fs::path index_path = folder / "index.xlsx";
    const fs::path combined_path = folder / "combined.xlsx";
    export_item_adjustment(item, context, item_path);
    export_index_adjustment(index, context, index_path);
    export_combined(item, index, context, combined_path);
    const fs::path outdir = folder / "csv";
    convert_with_libreoffice({item_path, index_path, combined_path}, CSV_ALL_SHEETS_FILTER, outdir);

    EvaluatedWorkbook item_book(outdir, item_path);
    expect_summary(item_book, "조정내역총괄표", context, item);
    expect_item_details(item_book, "품목별 상세", item);

    EvaluatedWorkbook index_book(outdir, index_path);
    expect_summary(index_book, "조정내역총괄표", context, index);
    expect_index_details(index_book, "비목군별 상세", index);

    EvaluatedWorkbook combined(outdir, combined_path);
    // Sheet names must be unique within a workbook, so the two summaries carry a suffix here. The
    // detail sheets already differ and keep their names.
    expect_summary(combined, "조정내역총괄표(품목)", context, item);
    expect_item_details(combined, "품목별 상세", item);
    expect_summary(combined, "조정내역총괄표(지수)", context, index);
    expect_index_details(combined, "비목군별 상세", index);
}

// A bill imported into a case, saved, opened again, computed and written: each line of the item
// workbook shows the row of the bill's sheet where it stands, and there LibreOffice finds the same
// name, grade and unit.
TEST(AdjustmentWorkbooksInLibreOffice, EachItemLineIsFoundInTheBillByItsRow) {
    const TempDir folder("semir-lo-bill-rows");
    const fs::path bill_path = fs::path(test_paths::fixtures_dir) / "breakdown" / "breakdown.xlsx";
    const BreakdownParseResult bill = parse_breakdown_file(bill_path);
    // Fatal, because the loop below indexes a list of four expected rows by the same number.
    ASSERT_EQ(bill.line_items.size(), 4u);
    AdjustmentCase imported;
    imported.context.law_mode = "국가계약법";
    imported.context.contract_date = "2024-01-01";
    imported.context.adjustment_base_date = "2024-03-31";
    fill_case_from_breakdown(imported, bill);
    const fs::path case_path = folder / "bill.semir";
    save_case_file(imported, case_path);

    const AdjustmentCase opened = load_case_file(case_path);
    // Saving and loading must lose nothing. Otherwise a wrong row further down could come from the
    // case file as well as from the export.
    EXPECT_EQ(opened, imported);
    // The same reading goes into the context, the input and the calculation, so all three
    // interpret the texts of the case alike.
    const InputReading reading = InputReading::case_file();
    const ContractContext context = build_contract_context(opened.context, reading);
    // Calculates from the reopened case and not from the imported one, so the row numbers have
    // passed through the file.
    const ItemAdjustmentResult result =
        calculate_item(build_item_input(item_section_of(opened, reading), context, reading), reading);
    const fs::path item_path = folder / "item.xlsx";
    export_item_adjustment(result, context, item_path);
    const fs::path outdir = folder / "csv";
    // The bill is converted in the same run, so its cells come from LibreOffice and not from the
    // parser that filled the case.
    convert_with_libreoffice({item_path, bill_path}, CSV_ALL_SHEETS_FILTER, outdir);

    EvaluatedWorkbook book(outdir, item_path);
    EvaluatedWorkbook bill_book(outdir, bill_path);
    std::set<std::string> rows_seen;
    for (std::size_t i = 0; i < bill.line_items.size(); ++i) {
        const int r = static_cast<int>(i) + 4;
        const std::string seq = book.text("품목별 상세", at('A', r));
        SCOPED_TRACE("workbook row " + std::to_string(r) + ", bill row " + seq);
        // Fatal before std::stoi below, which throws on an empty text.
        ASSERT_FALSE(seq.empty());
        // insert reports false for a row already seen, so two lines pointing to one bill row fail
        // even when their texts are alike.
        EXPECT_TRUE(rows_seen.insert(seq).second);
        // The priced items of the fixture stand in rows 6, 7, 8 and 10, under a summary row each.
        EXPECT_EQ(seq, std::vector<std::string>({"6", "7", "8", "10"})[i]);
        const int bill_row = std::stoi(seq);
        const auto bill_text = [&](char column) {
            // The bill's cells may have spaces around the text, which the import does not keep, so
            // they are trimmed before comparing. Its columns A, B and D hold name, grade and unit.
            return std::string(trim_unicode_space(bill_book.text("내역서", at(column, bill_row))));
        };
        EXPECT_EQ(book.text("품목별 상세", at('B', r)), bill_text('A'));
        EXPECT_EQ(book.text("품목별 상세", at('C', r)), bill_text('B'));
        EXPECT_EQ(book.text("품목별 상세", at('D', r)), bill_text('D'));
        EXPECT_EQ(book.text("품목별 상세", at('B', r)), bill.line_items[i].name);
        EXPECT_EQ(book.text("품목별 상세", at('C', r)), bill.line_items[i].size_grade);
    }
}

// ---- The single-item adjustment ------------------------------------------------------------------

SingleItemMaterial material(const char* name, const char* qty, const char* share, const char* a, const char* b,
                            const char* c) {
    // The two empty texts are descriptive fields these tests do not need. The share is an amount
    // in won, which the engine sets against the works cost total.
    return SingleItemMaterial{name, "", "", D(qty), D(share), D(a), D(b), D(c)};
}

// Goes through text to get the value with six decimals, the precision at which the sheet keeps it.
Decimal six_places(const Decimal& value) { return Decimal::parse(value.format(6, false)); }

SingleItemInput single_item_input(LawMode law, std::vector<SingleItemMaterial> materials) {
    SingleItemInput input;
    input.materials = std::move(materials);
    // Chosen to make the shares easy to follow: 35,000,000 won is exactly 0.5 % of it and
    // 35,000,001 just above, while 210,000,000 is 3 %.
    input.works_cost_total = D("7000000000");
    input.overhead_rate = D("0.123");
    input.advance_payment_rate = D("0.3");
    input.law_mode = law;
    input.contract_date = sample_context().contract_date;
    input.adjustment_base_date = sample_context().adjustment_base_date;
    return input;
}

// Each threshold from either side, a fall, a share too small, a rise capped by the item method's
// second case, and quantities and prices whose quotients do not end.
std::vector<SingleItemMaterial> single_item_materials() {
    // The order is used by the test below, which takes number 1 (+12 %) and number 5 (-10 %) by
    // index. The rates compare the last two prices: 1,089,000 / 900,000 is +21 %, 49,500 / 55,000
    // is -10 %. 8,000 / 7,000 and 120,000 / 90,000 give rates of 1/7 and 1/3, which do not end.
    return {
        material("철근 (+21%)", "210.3", "210000000", "880000", "900000", "1089000"),
        material("철근 (+12%)", "210.3", "210000000", "880000", "900000", "1008000"),
        material("H형강 (+15%)", "12.5", "40000000", "1000000", "1000000", "1150000"),
        material("비중 경계", "1", "35000000", "1000", "1000", "1300"),
        material("비중 초과", "1", "35000001", "1000", "1000", "1300"),
        material("레미콘 (-10%)", "350.25", "60000000", "52000", "55000", "49500"),
        material("동관 (기준2)", "3.333", "50000000", "7100", "7000", "8000"),
        material("아스콘 (3분의 1)", "17.777", "90000000", "61234", "90000", "120000"),
    };
}

TEST(SingleItemWorkbookInLibreOffice, EvaluatesToTheEngineFiguresAndFollowsAChangedInput) {
    const TempDir folder("semir-lo-single-item");
    const ContractContext context = sample_context();
    std::vector<SingleItemResult> results;
    std::vector<fs::path> workbooks;
    for (const auto& [name, input] :
         {std::pair{"national", single_item_input(LawMode::NATIONAL, single_item_materials())},
          std::pair{"local", single_item_input(LawMode::LOCAL, single_item_materials())},
          std::pair{"fall", single_item_input(LawMode::LOCAL, {single_item_materials()[5]})},
          std::pair{"none", single_item_input(LawMode::NATIONAL, {single_item_materials()[1]})}}) {
        // The order of this list fixes the indices used at the end: 0 national, 1 local, 2 the
        // fall alone, 3 a material below the national threshold alone. The changed workbook is
        // added as 4.
        results.push_back(calc_single_item_adjustment(input));
        workbooks.push_back(folder / (std::string(name) + ".xlsx"));
        export_single_item_adjustment(results.back(), context, workbooks.back());
    }
    // The user corrects the +12 % rebar's c in the national workbook to the +21 % price.
    const fs::path changed = folder / "changed.xlsx";
    fs::copy_file(workbooks[0], changed);
    // Row 12 is the second material, index 1 in the list changed below. Cell and engine input must
    // be changed alike.
    set_number_cell(changed, std::string(SINGLE_ITEM_SHEET), "I12", "1089000");
    std::vector<SingleItemMaterial> changed_materials = single_item_materials();
    changed_materials[1].adjustment_unit_price = D("1089000");
    // Added at the end together with its workbook, so results and workbooks stay parallel.
    results.push_back(calc_single_item_adjustment(single_item_input(LawMode::NATIONAL, changed_materials)));
    workbooks.push_back(changed);

    const fs::path outdir = folder / "csv";
    convert_with_libreoffice(workbooks, CSV_ALL_SHEETS_FILTER, outdir);
    const std::string sheet(SINGLE_ITEM_SHEET);
    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        SCOPED_TRACE(workbooks[i].filename().string());
        EvaluatedWorkbook book(outdir, workbooks[i]);
        const SingleItemResult& result = results[i];
        int row = SingleItemSheetLayout::FIRST_MATERIAL_ROW;
        for (const SingleItemMaterialResult& m : result.materials) {
            SCOPED_TRACE(m.material.name);
            book.expect_close(sheet, at('F', row), m.share_rate);
            book.expect_close(sheet, at('J', row), m.fluctuation_rate);
            // Only the word "대상" counts as eligible, so a cell with another text or none must
            // belong to a material the engine leaves out.
            EXPECT_EQ(book.text(sheet, at('K', row)) == "대상", m.eligible) << book.text(sheet, at('K', row));
            // e is kept to six decimals in the sheet, as the screen shows it.
            const Decimal e = six_places(m.unit_price_change);
            EXPECT_EQ(csv_number(book.text(sheet, at('L', row))), e);
            // The amount uses e after it is cut to six decimals, then is cut again. For the last
            // material e is 61,234 / 3, kept as 20411.333333; times 17.777 that shows
            // 362852.272661, while the uncut e would give 362852.272667.
            EXPECT_EQ(csv_number(book.text(sheet, at('M', row))), six_places(m.material.remaining_qty * e));
            ++row;
        }
        // The totals stand below the materials, so their rows depend on how many there are.
        const SingleItemSheetLayout layout = single_item_sheet_layout(result.materials.size());
        book.expect_exact(sheet, at('M', layout.amount_row), result.adjustment_amount);
        book.expect_exact(sheet, at('M', layout.deduction_row), result.advance_payment_deduction);
        book.expect_exact(sheet, at('M', layout.final_row), result.final_adjustment_amount);
    }
    // The figures the cases are there for.
    EXPECT_EQ(results[0].materials[1].eligible, false);
    EXPECT_EQ(results[1].materials[1].eligible, true);
    // A fall must come through as a negative amount and not as zero or its absolute value.
    EXPECT_TRUE(results[2].final_adjustment_amount.is_negative());
    // With its one material not eligible the adjustment is zero, yet the workbook must still
    // evaluate to written figures.
    EXPECT_TRUE(results[3].adjustment_amount.is_zero());
    // Raising the second material to +21 % makes it eligible, so the edit must move the sum; an
    // equal amount would mean that the comparison above proved nothing about following a change.
    EXPECT_NE(results[4].adjustment_amount, results[0].adjustment_amount);
}

}  // namespace
}  // namespace semir::test
