// Speed of semir::Decimal: the single operations the engine leans on, the item method's row
// arithmetic over 100,000 rows, and the engine's whole item method over the same rows (compare with
// decimal_item_method.py, the same rows and steps in Python's decimal module).
#include "calc_engine/item_adjustment.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using semir::Decimal;

Decimal d(const char* text) { return Decimal::parse(text); }

void BM_AddExact(benchmark::State& state) {
    const Decimal a = d("1234567.89");
    const Decimal b = d("890.1234");
    for (auto _ : state) benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_AddExact);

void BM_AddRounded(benchmark::State& state) {  // an amount plus a 28-digit product
    const Decimal a = d("48250");
    const Decimal b = d("5361.111111111111111111111111");
    for (auto _ : state) benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_AddRounded);

void BM_MulExact(benchmark::State& state) {
    const Decimal a = d("400");
    const Decimal b = d("0.0367");
    for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_MulExact);

void BM_MulRounded(benchmark::State& state) {  // a unit price times a 28-digit rate
    const Decimal a = d("48250");
    const Decimal b = d("0.1111111111111111111111111111");
    for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_MulRounded);

void BM_MulWide(benchmark::State& state) {  // two 28-digit operands: a 56-digit product
    const Decimal a = d("1.234567890123456789012345678");
    const Decimal b = d("0.1111111111111111111111111111");
    for (auto _ : state) benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_MulWide);

void BM_DivInexact(benchmark::State& state) {  // a fluctuation rate
    const Decimal a = d("5500");
    const Decimal b = d("49500");
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_DivInexact);

void BM_DivExact(benchmark::State& state) {
    const Decimal a = d("300");
    const Decimal b = d("1000");
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_DivExact);

void BM_DivWide(benchmark::State& state) {  // a 28-digit sum over an amount
    const Decimal a = d("1234567.123456789012345678901");
    const Decimal b = d("987654321.5");
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_DivWide);

void BM_Truncated(benchmark::State& state) {
    const Decimal a = d("0.03675000000000000000000000001");
    for (auto _ : state) benchmark::DoNotOptimize(a.truncated(4));
}
BENCHMARK(BM_Truncated);

void BM_Compare(benchmark::State& state) {
    const Decimal a = d("48250.5");
    const Decimal b = d("48250.50001");
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
BENCHMARK(BM_Compare);

void BM_ParseAndPrint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Decimal::parse("1234567.891").to_string());
}
BENCHMARK(BM_ParseAndPrint);

// The rows of decimal_item_method.py: prices of a few hundred to a few hundred thousand won.
struct Row {
    Decimal qty, a, b, c;
};
struct RowResult {
    Decimal d, e, f, amount_change;
};

std::vector<Row> item_rows(int count) {
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        const long long b = 1000 + (i * 7919) % 500000;
        const long long c = b + (i * 104729) % (b / 2) - b / 5;
        const long long a = b + (i * 15485863) % (b / 3) - b / 6;
        const long long qty = (i * 31) % 10000 + 1;
        rows.push_back(
            {i % 2 ? Decimal::parse(std::to_string(qty) + "e-1") : Decimal(qty), Decimal(a), Decimal(b), Decimal(c)});
    }
    return rows;
}

// One pass of the item method's arithmetic (kept out of line so that a profiler can single it out).
[[gnu::noinline]] Decimal item_method(const std::vector<Row>& rows, std::vector<RowResult>& results) {
    const Decimal zero;
    const Decimal one(1);
    const Decimal incidental = d("0.05");
    const Decimal price_base = d("98765432100");
    results.clear();
    Decimal base_change;
    for (const Row& row : rows) {
        const Decimal rate = (row.c - row.b) / row.b;
        Decimal e;
        if (row.a < row.b && row.b < row.c) {
            e = row.a * rate;
        } else if (row.b < row.a && row.a < row.c) {
            e = row.c - row.a;
        } else if (row.b < row.c && row.c < row.a) {
            e = zero;
        } else {
            e = row.a * rate;
        }
        const Decimal amount = e * row.qty;
        results.push_back({rate, e, row.a + e, amount});
        base_change += amount;
    }
    const Decimal k = (base_change * (one + incidental) / price_base).truncated(4);
    return price_base * k;
}

void BM_ItemMethod100kRows(benchmark::State& state) {
    const std::vector<Row> rows = item_rows(100000);
    std::vector<RowResult> results;
    results.reserve(rows.size());
    for (auto _ : state) benchmark::DoNotOptimize(item_method(rows, results));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_ItemMethod100kRows)->Unit(benchmark::kMillisecond);

// The engine itself: calc_item_adjustment over the same rows, named, with its result records.
void BM_CalcItemAdjustment100kRows(benchmark::State& state) {
    semir::ItemAdjustmentInput input;
    for (Row& row : item_rows(100000)) {
        input.rows.push_back({"품목 " + std::to_string(input.rows.size()), row.qty, row.a, row.b, row.c});
    }
    input.incidental_expense_rate = d("0.05");
    input.applicable_price_base = d("98765432100");
    input.advance_payment_rate = d("0.3");
    input.contract_date = semir::parse_iso_date("2023-01-02");
    input.adjustment_base_date = semir::parse_iso_date("2024-03-04");
    for (auto _ : state) benchmark::DoNotOptimize(semir::calc_item_adjustment(input));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.rows.size()));
}
BENCHMARK(BM_CalcItemAdjustment100kRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
