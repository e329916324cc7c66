// Writes one synthetic workbook and reports how long the export took:
//   xlsx_export_bench item N OUT.xlsx      the item workbook with N rows
//   xlsx_export_bench service N OUT.xlsx   the service adjustment request with N jobs
// The figures are built the same way as by bench/openpyxl_peer.py, which writes the same cells.

#include "calc_engine/service_contract_adjustment.h"
#include "report/excel_export.h"
#include "report/service_contract_report_export.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

namespace {

using semir::Decimal;

semir::ContractContext bench_context() {
    semir::ContractContext context;
    context.project_name = "벤치마크 공사";
    context.contractor_name = "(주)벤치마크";
    context.contract_date =
        std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{2}};
    context.adjustment_base_date =
        std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{6}, std::chrono::day{30}};
    context.contract_amount = Decimal(1234567890);
    context.advance_payment_rate = Decimal::parse("0.3");
    context.reviewer_name = "홍길동";
    return context;
}

// Row i: a = 1000 + i % 500, b = a + 10, c = b + 5 + i % 7, quantity 1 + i % 100 + 0.5.
semir::ItemAdjustmentResult item_result(long long rows) {
    semir::ItemAdjustmentResult result;
    result.row_results.reserve(static_cast<std::size_t>(rows));
    for (long long i = 0; i < rows; ++i) {
        semir::ItemRowResult line;
        const Decimal a(1000 + i % 500);
        const Decimal b = a + Decimal(10);
        const Decimal c = b + Decimal(5 + i % 7);
        line.row = {"품목 " + std::to_string(i + 1) + " 규격", Decimal(1 + i % 100) + Decimal::parse("0.5"), a, b, c};
        line.fluctuation_rate_d = (c - b) / b;
        line.unit_price_change_e = a * line.fluctuation_rate_d;
        line.rule_applied = "기준1";
        line.adjusted_unit_price_f = a + line.unit_price_change_e;
        line.amount_change = line.unit_price_change_e * line.row.remaining_qty;
        result.row_results.push_back(std::move(line));
    }
    result.adjustment_rate_k = Decimal::parse("0.0395");
    result.adjustment_amount = Decimal::parse("3950000");
    result.advance_payment_deduction = Decimal::parse("1185000");
    result.final_adjustment_amount = Decimal::parse("2765000");
    result.is_increase = true;
    result.requirement_check = {true, true, 180, {}};
    return result;
}

// Job i: total 100 + i % 50 months, A = 5,000,000 + 1,000 i, B = A, C = A x 1.04, planned i % 10.
semir::FullServiceAdjustmentResult service_result(long long jobs) {
    semir::FullServiceAdjustmentResult full;
    for (long long i = 0; i < jobs; ++i) {
        semir::ApplicablePriceResult job;
        const Decimal a(5000000 + 1000 * i);
        job.tracking = {"기술자 " + std::to_string(i + 1),
                        "개월",
                        Decimal(100 + i % 50),
                        a,
                        a,
                        a * Decimal::parse("1.04"),
                        Decimal(i % 10),
                        Decimal(0),
                        Decimal(0)};
        full.tracking_results.push_back(std::move(job));
    }
    full.overhead_rate = Decimal::parse("0.749");
    full.technical_fee_rate = Decimal::parse("0.145");
    full.vat_rate = Decimal::parse("0.1");
    full.direct_expense_items = {{"주재비", Decimal::parse("0.03")}, {"여비", Decimal::parse("0.015")}};
    full.service_result.requirement_check = {true, true, 180, {}};
    return full;
}

// Wall-clock and processor time of the export alone; the machine may be shared, so the processor
// time is the steadier figure.
class Timer {
public:
    void report() const {
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wall_start_;
        const double cpu = 1000.0 * static_cast<double>(std::clock() - cpu_start_) / CLOCKS_PER_SEC;
        std::cerr << "export " << wall.count() << " ms wall, " << cpu << " ms cpu\n";
    }

private:
    std::chrono::steady_clock::time_point wall_start_ = std::chrono::steady_clock::now();
    std::clock_t cpu_start_ = std::clock();
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: xlsx_export_bench item|service COUNT OUT.xlsx\n";
        return 1;
    }
    const std::string kind = argv[1];
    const long long count = std::atoll(argv[2]);
    const std::string path = argv[3];
    try {
        const semir::ContractContext context = bench_context();
        if (kind == "item") {
            const semir::ItemAdjustmentResult result = item_result(count);
            const Timer timer;
            semir::export_item_adjustment(result, context, path);
            timer.report();
        } else if (kind == "service") {
            const semir::FullServiceAdjustmentResult result = service_result(count);
            const Timer timer;
            semir::export_service_contract_report(result, context, path);
            timer.report();
        } else {
            std::cerr << "unknown kind " << kind << "\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
    return 0;
}
