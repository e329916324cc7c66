// semir-cli on a contract adjusted in rounds: every round printed as its one-round command prints it,
// the next round carried forward from the last, and the history workbook as LibreOffice computes it.

#include "case/case_file.h"
#include "case/case_rounds.h"
#include "support/libreoffice.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using semir::Decimal;
using semir::test::ProcessResult;

const fs::path kRounds = fs::path(semir::test_paths::source_dir) / "examples" / "rounds.semir";

ProcessResult run_cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), semir::test_paths::cli_path);
    return semir::test::run_process(arguments);
}

Decimal decimal_of(const json& value) { return Decimal::parse(value.get<std::string>()); }

TEST(CliRounds, EachRoundIsPrintedAsItsOneRoundCommandPrintsIt) {
    const ProcessResult rounds = run_cli({"rounds", kRounds.string()});
    ASSERT_EQ(rounds.exit_code, 0) << rounds.err;
    const json out = json::parse(rounds.out);
    ASSERT_EQ(out["rounds"].size(), 2u);

    // Round 1: 500,000,000 less the 100,000,000 planned by 06-01 and the 20,000,000 paid beyond it
    // before the claim leaves 380,000,000; Σ changes 14,400,000 gives K 0.0378.
    EXPECT_EQ(decimal_of(out["rounds"][0]["adjustment_rate_k"]), Decimal::parse("0.0378"));
    EXPECT_EQ(decimal_of(out["rounds"][0]["adjustment_amount"]),
              Decimal::parse("380000000") * Decimal::parse("0.0378"));
    // Round 2 on 514,364,000: less the 310,000,000 done and the 20,000,000 settled (the 개산급 stays).
    EXPECT_EQ(decimal_of(out["rounds"][1]["adjustment_rate_k"]), Decimal::parse("0.0536"));
    EXPECT_EQ(decimal_of(out["rounds"][1]["adjustment_amount"]),
              Decimal::parse("184364000") * Decimal::parse("0.0536"));
    EXPECT_EQ(decimal_of(out["cumulative_adjustment_amount"]), Decimal::parse("24245910.4"));

    // The last round is what `item` computes on the same file.
    const ProcessResult item = run_cli({"item", kRounds.string()});
    ASSERT_EQ(item.exit_code, 0) << item.err;
    EXPECT_EQ(out["rounds"][1], json::parse(item.out));
}

TEST(CliRounds, NextRoundCarriesTheLastRoundForwardAndRefusesWithinNinetyDays) {
    const semir::test::TempDir folder("semir-rounds");
    const fs::path next = folder / "3회차.semir";

    const ProcessResult early =
        run_cli({"next-round", kRounds.string(), "--base-date", "2024-12-29", "--out", next.string()});
    EXPECT_EQ(early.exit_code, 2);
    EXPECT_EQ(early.err,
              "직전 조정기준일(2024-10-01)로부터 89일 경과: 직전 조정기준일부터 90일 이내에는 다시 조정할 수 없습니다 "
              "(천재지변 등 불가항력 사유가 아니면)\n");
    EXPECT_FALSE(fs::exists(next));

    const ProcessResult started =
        run_cli({"next-round", kRounds.string(), "--base-date", "2024-12-30", "--out", next.string()});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    const semir::AdjustmentCase carried = semir::load_case_file(next);
    EXPECT_EQ(carried.earlier_rounds.size(), 2u);
    EXPECT_EQ(carried.context.adjustment_base_date, "2024-12-30");
    EXPECT_EQ(carried.context.last_adjustment_date, "2024-10-01");
    ASSERT_TRUE(carried.item);
    const semir::ItemRowTexts& row = carried.item->rows[0];
    EXPECT_EQ(Decimal::parse(row.contract_unit_price), Decimal::parse("108900"));  // f of round 2
    EXPECT_EQ(Decimal::parse(row.bid_unit_price), Decimal::parse("121000"));       // c of round 2
    EXPECT_EQ(Decimal::parse(row.adjustment_unit_price), Decimal::parse("121000"));
    EXPECT_EQ(carried.item->applicable_price_base, "");
    ASSERT_TRUE(carried.progress);
    EXPECT_EQ(Decimal::parse(carried.progress->contract_amount), Decimal::parse("524245910.4"));
    // The rounds before it are kept as they were.
    const semir::AdjustmentCase original = semir::load_case_file(kRounds);
    EXPECT_EQ(semir::case_rounds(carried)[1], semir::case_rounds(original)[1]);
}

double cell_number(const semir::test::CsvTable& table, const char* reference) {
    return std::strtod(semir::test::csv_cell(table, reference).c_str(), nullptr);
}

TEST(CliRounds, HistoryWorkbookComputesTheRoundsFiguresInLibreOffice) {
    const semir::test::TempDir folder("semir-rounds-xlsx");
    const fs::path book = folder / "rounds.xlsx";
    const ProcessResult run = run_cli({"rounds", kRounds.string(), "--xlsx", book.string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    semir::test::convert_with_libreoffice(book, semir::test::CSV_ALL_SHEETS_FILTER, folder.path());
    const auto history = semir::test::read_csv(semir::test::sheet_csv_path(folder.path(), book, "회차별 조정 내역"));
    const auto applicable = semir::test::read_csv(semir::test::sheet_csv_path(folder.path(), book, "적용대가 산출"));

    EXPECT_EQ(semir::test::csv_cell(applicable, "A6"), "1회차");
    EXPECT_DOUBLE_EQ(cell_number(applicable, "I6"), 380000000);
    EXPECT_DOUBLE_EQ(cell_number(applicable, "B7"), 514364000);
    EXPECT_DOUBLE_EQ(cell_number(applicable, "I7"), 184364000);

    EXPECT_EQ(semir::test::csv_cell(history, "D6"), "품목조정률");
    EXPECT_EQ(semir::test::csv_cell(history, "C7"), "2024-10-08");
    EXPECT_DOUBLE_EQ(cell_number(history, "G7"), 184364000);  // taken from the sheet of the terms
    EXPECT_NEAR(cell_number(history, "H6"), 14364000, 1e-6);
    EXPECT_NEAR(cell_number(history, "I6"), 4309200, 1e-6);
    EXPECT_NEAR(cell_number(history, "E7"), 514364000, 1e-6);
    EXPECT_NEAR(cell_number(history, "H7"), 9881910.4, 1e-6);
    EXPECT_NEAR(cell_number(history, "H8"), 24245910.4, 1e-6);   // 누계
    EXPECT_NEAR(cell_number(history, "J8"), 16972137.28, 1e-6);  // 10,054,800 + 6,917,337.28
    EXPECT_NEAR(cell_number(history, "K8"), 524245910.4, 1e-6);
}

}  // namespace
