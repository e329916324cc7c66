// semir-cli on a contract adjusted in rounds: every round printed as its one-round command prints it,
// the next round carried forward from the last, and the history workbook as LibreOffice computes it.

#include "case/case_file.h"
#include "case/case_rounds.h"
#include "report/single_item_export.h"
#include "support/docx_read_back.h"
#include "support/libreoffice.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using semir::Decimal;
using semir::test::ProcessResult;

const fs::path kExamples = fs::path(semir::test_paths::source_dir) / "examples";
const fs::path kRounds = kExamples / "rounds.semir";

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
              "3회차: 직전 조정기준일(2024-10-01)로부터 89일 경과: 직전 조정기준일부터 90일 이내에는 다시 조정할 수 "
              "없습니다 (천재지변 등 불가항력 사유가 아니면)\n");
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

// The combined workbook of a contract adjusted twice carries the history of its rounds, computed by
// LibreOffice as the rounds command computes it; a case of one round gets no history sheet, and a case
// that holds a single-item section gets its sheet (alone it is still a workbook to write).
TEST(CliRounds, CombinedWorkbookAddsTheRoundsHistoryAndTheSingleItemSheet) {
    const semir::test::TempDir folder("semir-rounds-combined");
    const fs::path rounds_book = folder / "rounds.xlsx";
    const fs::path item_book = folder / "item.xlsx";
    const fs::path single_book = folder / "single.xlsx";
    const ProcessResult rounds = run_cli({"combined", kRounds.string(), "--xlsx", rounds_book.string()});
    ASSERT_EQ(rounds.exit_code, 0) << rounds.err;
    const ProcessResult item = run_cli({"combined", (kExamples / "item.semir").string(), "--xlsx", item_book.string()});
    ASSERT_EQ(item.exit_code, 0) << item.err;
    const ProcessResult single =
        run_cli({"combined", (kExamples / "single_item.semir").string(), "--xlsx", single_book.string()});
    ASSERT_EQ(single.exit_code, 0) << single.err;
    semir::test::convert_with_libreoffice({rounds_book, item_book, single_book}, semir::test::CSV_ALL_SHEETS_FILTER,
                                          folder.path());

    const auto history =
        semir::test::read_csv(semir::test::sheet_csv_path(folder.path(), rounds_book, "회차별 조정 내역"));
    EXPECT_EQ(semir::test::csv_cell(history, "A7"), "2회차");
    EXPECT_DOUBLE_EQ(cell_number(history, "G7"), 184364000);  // from the sheet of the terms
    EXPECT_NEAR(cell_number(history, "H8"), 24245910.4, 1e-6);
    EXPECT_NEAR(cell_number(history, "K8"), 524245910.4, 1e-6);
    EXPECT_TRUE(fs::exists(semir::test::sheet_csv_path(folder.path(), rounds_book, "품목별 상세")));
    EXPECT_FALSE(fs::exists(semir::test::sheet_csv_path(folder.path(), item_book, "회차별 조정 내역")));

    const json single_out = json::parse(single.out);
    ASSERT_TRUE(single_out["single_item"].is_object());
    EXPECT_TRUE(single_out["item"].is_null());
    const auto sheet =
        semir::test::read_csv(semir::test::sheet_csv_path(folder.path(), single_book, semir::SINGLE_ITEM_SHEET));
    const auto layout = semir::single_item_sheet_layout(single_out["single_item"]["materials"].size());
    const std::string final_cell = "M" + std::to_string(layout.final_row);
    EXPECT_EQ(Decimal::parse(semir::test::csv_cell(sheet, final_cell)),
              decimal_of(single_out["single_item"]["final_adjustment_amount"]));
}

std::vector<std::string> opinion_lines(const fs::path& docx) {
    std::vector<std::string> lines;
    for (const semir::test::ReadBlock& block : semir::test::read_docx_body(docx)) {
        if (const auto* paragraph = std::get_if<semir::test::ReadParagraph>(&block)) {
            lines.push_back(paragraph->text());
            continue;
        }
        for (const auto& row : std::get<semir::test::ReadTable>(block).rows) {
            std::string line;
            for (const std::string& cell : row) line += (line.empty() ? "" : " | ") + cell;
            lines.push_back(line);
        }
    }
    return lines;
}

// The review opinion of the last round lists every round with its figures and the cumulative change;
// the opinion of a case of one round has no such section.
TEST(CliRounds, ReviewOpinionTablesEveryRoundAndTheCumulativeChange) {
    const semir::test::TempDir folder("semir-rounds-review");
    const fs::path rounds_docx = folder / "rounds.docx";
    const fs::path item_docx = folder / "item.docx";
    const ProcessResult rounds = run_cli({"item", kRounds.string(), "--review", rounds_docx.string()});
    ASSERT_EQ(rounds.exit_code, 0) << rounds.err;
    const ProcessResult item = run_cli({"item", (kExamples / "item.semir").string(), "--review", item_docx.string()});
    ASSERT_EQ(item.exit_code, 0) << item.err;

    const std::vector<std::string> lines = opinion_lines(rounds_docx);
    const std::vector<std::string> expected{
        "□ 회차별 조정 내역",
        "구분 | 1회차 | 2회차",
        "조정기준일 | 2024-06-01 | 2024-10-01",
        "조정신청일 | 2024-06-10 | 2024-10-08",
        "조정방법 | 품목조정률 | 품목조정률",
        "조정률(K) | 3.78% | 5.36%",
        "조정금액 | 14,364,000원 | 9,881,910.4원",
        "선금공제액 | 4,309,200원 | 2,964,573.12원",
        "최종조정금액 | 10,054,800원 | 6,917,337.28원",
        "조정 후 계약금액 | 514,364,000원 | 524,245,910.4원",
        "- 누계 조정금액 : 24,245,910.4원 (계약금액 500,000,000원 → 524,245,910.4원)",
        "□ 검토결과"};
    auto at = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected);

    const std::vector<std::string> one_round = opinion_lines(item_docx);
    EXPECT_EQ(std::find(one_round.begin(), one_round.end(), "□ 회차별 조정 내역"), one_round.end());
}

// A completion date before the last round's claim date: the claim may come after the 준공대가, which
// the results and the review opinion warn of; the claim of round 1 is in time. The date survives a save.
TEST(CliRounds, AClaimAfterTheCompletionDateIsWarnedOfNotRefused) {
    const semir::test::TempDir folder("semir-rounds-deadline");
    semir::AdjustmentCase adjustment = semir::load_case_file(kRounds);
    adjustment.context.completion_date = "2024-10-05";
    const fs::path late = folder / "late.semir";
    semir::save_case_file(adjustment, late);
    EXPECT_EQ(semir::load_case_file(late).context.completion_date, "2024-10-05");

    const std::string warning =
        "조정신청일(2024-10-08)이 준공예정일(2024-10-05)보다 늦습니다: 준공대가를 받기 전의 신청인지 확인하십시오. "
        "준공대가(장기계속계약은 차수별 준공대가)를 받기 전에 조정을 신청해야 조정금액을 받을 수 있습니다 "
        "(공사계약 일반조건 제22조)";
    const ProcessResult rounds = run_cli({"rounds", late.string()});
    ASSERT_EQ(rounds.exit_code, 0) << rounds.err;
    const json out = json::parse(rounds.out);
    EXPECT_EQ(out["rounds"][0]["requirement_check"]["warnings"], json::array());
    EXPECT_EQ(out["rounds"][1]["requirement_check"]["warnings"], json::array({warning}));

    const fs::path docx = folder / "late.docx";
    const ProcessResult item = run_cli({"item", late.string(), "--review", docx.string()});
    ASSERT_EQ(item.exit_code, 0) << item.err;
    EXPECT_EQ(json::parse(item.out)["requirement_check"]["warnings"], json::array({warning}));
    const std::vector<std::string> lines = opinion_lines(docx);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "※ " + warning), lines.end());
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// --done takes each row's quantity done by the new base date off what remained of it, by 순번; more
// than remained, a 순번 no row has, or a quantity that is no number is refused naming the round and
// the row, and no file is written.
TEST(CliRounds, NextRoundTakesTheQuantitiesDoneOffTheRemainingOnes) {
    const semir::test::TempDir folder("semir-rounds-done");
    const fs::path next = folder / "3회차.semir";
    const fs::path done = folder / "done.json";
    write_text(done, R"({"2": "15.5"})");
    const ProcessResult started = run_cli(
        {"next-round", kRounds.string(), "--base-date", "2025-01-02", "--out", next.string(), "--done", done.string()});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    const semir::AdjustmentCase carried = semir::load_case_file(next);
    ASSERT_TRUE(carried.item);
    EXPECT_EQ(Decimal::parse(carried.item->rows[0].remaining_qty), Decimal::parse("400"));  // not in the list
    EXPECT_EQ(Decimal::parse(carried.item->rows[1].remaining_qty), Decimal::parse("44.5"));

    const std::string label = kRounds.filename().string();
    struct Case {
        const char* done;
        std::string message;
    };
    const Case refused[] = {
        {R"({"1": "400", "2": "61"})", "2회차: " + label +
                                           " 항목 'rounds[1].item.rows[1].remaining_qty': 순번 2 철근 SD400 D13의 "
                                           "수행수량 61이 남은 수량 60보다 많습니다"},
        {R"({"7": "1"})",
         "2회차: " + label + " 항목 'rounds[1].item.rows': 수행수량의 순번 7에 해당하는 품목 행이 없습니다"},
        {R"({"1": "열"})", "done.json 항목 '1': 숫자가 아닙니다: '열'"},
        {R"(["1", "2"])", "수행수량 파일 done.json은 {\"순번\": \"수량\", ...} 형태의 JSON이어야 합니다"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.done);
        write_text(done, c.done);
        const fs::path out = folder / "refused.semir";
        const ProcessResult run = run_cli({"next-round", kRounds.string(), "--base-date", "2025-01-02", "--out",
                                           out.string(), "--done", done.string()});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
