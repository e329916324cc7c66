// The review opinion as written to a .docx and read back: its whole text for one case, the
// formatting of each kind of paragraph, the variations of the text, and the number formats.
#include "report/review_opinion_export.h"

#include "platform/documents/docx/docx_package.h"
#include "platform/text/number_text.h"
#include "review_opinion_fixture.h"
#include "support/docx_read_back.h"

#include <gtest/gtest.h>

#include <functional>

namespace semir {
namespace {

using namespace review_opinion_test;
using review_opinion_export::_fmt_money;
using test::ReadBlock;
using test::ReadParagraph;
using test::ReadTable;

// Takes the result of either the item or the index method. Leaving out the purpose asks for the
// standard purpose sentence.
std::vector<ReadBlock> write_and_read(const ReviewedAdjustment& result, const ContractContext& context,
                                      const std::optional<std::string>& purpose = std::nullopt) {
    ScratchFolder folder;
    const auto file = folder.path() / "물가변동_검토의견서.docx";
    generate_review_opinion(result, context, file, purpose);
    // The returned blocks are built before folder is destroyed, so the file still exists while it
    // is read.
    return test::read_docx_body(file);
}

// Paragraph texts, and for each table "[표]" and one "a | b" line per row.
std::vector<std::string> outline(const std::vector<ReadBlock>& body) {
    std::vector<std::string> lines;
    for (const ReadBlock& block : body) {
        // A block that is not a paragraph must be a table: std::get below throws if it is anything
        // else.
        if (const auto* paragraph = std::get_if<ReadParagraph>(&block)) {
            lines.push_back(paragraph->text());
            continue;
        }
        lines.push_back("[표]");
        for (const auto& row : std::get<ReadTable>(block).rows) {
            std::string line;
            // The separator goes in once the line has text, so the cells "조정율(K)" and "3.95%"
            // become "조정율(K) | 3.95%".
            for (const std::string& cell : row) line += (line.empty() ? "" : " | ") + cell;
            lines.push_back(line);
        }
    }
    return lines;
}

// True when `wanted` appears in `lines` in this order (not necessarily next to each other).
testing::AssertionResult contains_in_order(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& wanted) {
    // Each search starts where the last one ended and takes the earliest match, which leaves the
    // most lines for those still wanted.
    auto at = lines.begin();
    for (const std::string& line : wanted) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) return testing::AssertionFailure() << "missing or out of order: " << line;
        // Stepping past the match means that a line wanted twice has to occur twice.
        ++at;
    }
    return testing::AssertionSuccess();
}

// Compares the whole lists, so an extra, missing or moved line fails here. The variants below look
// only for the lines their change touches.
TEST(ReviewOpinion, ItemIncreaseWritesTheWholeOpinionInOrder) {
    EXPECT_EQ(outline(write_and_read(sample_item_result(), sample_context())), sample_opinion_outline());
}

// Tells the kinds of paragraph apart by position (title first, notice second, signature last) or
// by the "□ " prefix, so it relies on the layout of the sample case.
TEST(ReviewOpinion, EachKindOfParagraphHasItsFormatting) {
    const auto body = write_and_read(sample_item_result(), sample_context());
    int section_headings = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        SCOPED_TRACE(i);
        if (const auto* table = std::get_if<ReadTable>(&body[i])) {
            EXPECT_EQ(table->style_id, "LightGrid-Accent1");
            // Both sides are booleans: the flag must be set for the table that starts with "항목"
            // and clear for the overview table, whose first row is already data.
            EXPECT_EQ(table->first_row, table->rows.front().front() == "항목")
                << "only the rate table has a heading row";
            continue;
        }
        const auto& paragraph = std::get<ReadParagraph>(body[i]);
        const std::string text = paragraph.text();
        if (i == 0) {  // title: the built-in first-level heading, centred
            EXPECT_EQ(paragraph.style_id, "Heading1");
            EXPECT_EQ(paragraph.alignment, "center");
            continue;
        }
        EXPECT_EQ(paragraph.style_id, "") << text;
        // The last block is the signature line, the one paragraph aligned to the right; the others
        // carry no alignment of their own.
        EXPECT_EQ(paragraph.alignment, i + 1 == body.size() ? "right" : "") << text;
        if (i == 1) {  // draft notice
            ASSERT_EQ(paragraph.runs.size(), 1u);
            EXPECT_TRUE(paragraph.runs[0].italic);
            EXPECT_FALSE(paragraph.runs[0].bold);
        } else if (text.starts_with("□ ")) {
            // Counted because the checks in this branch would pass unnoticed if no paragraph had
            // the prefix.
            ++section_headings;
            ASSERT_EQ(paragraph.runs.size(), 1u) << text;
            EXPECT_TRUE(paragraph.runs[0].bold) << text;
            // Sizes are held in half points, so 24 is 12 pt.
            EXPECT_EQ(paragraph.runs[0].size_half_points, 24) << text;
            EXPECT_FALSE(paragraph.runs[0].italic) << text;
        } else {
            // Body text must carry no bold, italic or size of its own. A paragraph without runs
            // passes, as there is nothing to check.
            for (const auto& run : paragraph.runs) {
                EXPECT_FALSE(run.bold || run.italic || run.size_half_points) << text;
            }
        }
    }
    EXPECT_EQ(section_headings, 5) << "검토목적, 검토기준, 공사(용역) 개요, 검토내용, 검토결과";
}

// One departure from the sample case, with the outline lines that show its effect.
struct VariantCase {
    // Also becomes part of the gtest test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void(ContractContext&, ItemAdjustmentResult&)> change;
    // Three states matter: no value and an empty string both give the standard sentence, while
    // other text replaces it.
    std::optional<std::string> purpose;
    std::vector<std::string> expected;  // outline lines that must appear, in this order
};
// How ctest and a failure name the case (otherwise gtest prints the object's bytes).
void PrintTo(const VariantCase& c, std::ostream* out) { *out << c.name; }

class ReviewOpinionVariant : public testing::TestWithParam<VariantCase> {};

// The change works on fresh copies, so cases cannot affect each other. It may leave the context
// and the result at odds, such as 85 elapsed days beside dates 180 days apart; the expected lines
// then follow the result.
TEST_P(ReviewOpinionVariant, ShowsTheTextForTheCase) {
    ContractContext context = sample_context();
    ItemAdjustmentResult result = sample_item_result();
    GetParam().change(context, result);
    EXPECT_TRUE(contains_in_order(outline(write_and_read(result, context, GetParam().purpose)), GetParam().expected));
}

// The end shared by the standard purpose sentences; each case puts its own project and requesting
// party in front.
const std::string REQUEST =
    "「물가변동으로 인한 계약금액 조정 실정보고」가 접수되어 관련 기준에 의거 적정 여부를 검토하고자 함.";
// The verdict expected as soon as one of the two requirements fails, in place of the one that
// recommends an increase or decrease.
const std::string NOT_ELIGIBLE =
    "조정요건(기간요건 및/또는 변동요건)을 충족하지 못하여 이번 회차 조정이 불가한 것으로 판단됨.";
// Handed in as a finished warning and expected back word for word behind "※ ", so the date and day
// count in it are plain text here and are not computed.
const std::string PERIOD_WARNING =
    "기간요건 미충족: 기준일(2024-01-02)로부터 85일 경과 (요건 90일 이상, 천재지변 또는 원자재 가격 급등 사유가 아니면 "
    "조정 신청 "
    "불가)";
const std::string FLUCTUATION_WARNING = "변동요건 미충족: 산출된 조정율 2.99%가 요건 3.00% 미만이라 계약금액 조정 불가";

// Each case lists only the lines its change affects, often with a neighbouring heading to pin down
// the section they belong to. The last argument names the tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewOpinionVariant,
    testing::Values(
        VariantCase{"without_contractor_the_service_provider_asks",
                    [](ContractContext& c, ItemAdjustmentResult&) { c.contractor_name.clear(); },
                    std::nullopt,
                    {"『○○지구 하수관로 정비공사』와 관련하여 수행사로부터 " + REQUEST, "시공사/수행사 | -"}},
        VariantCase{"empty_project_name_kept_in_purpose_and_dashed_in_overview",
                    [](ContractContext& c, ItemAdjustmentResult&) {
                        // An empty name leaves no final syllable to choose the Korean particle by,
                        // so the purpose is expected to show both forms, "과(와)". The overview
                        // shows a dash for the name and for each of the two cleared dates.
                        c.project_name.clear();
                        c.contract_date.reset();
                        c.adjustment_base_date.reset();
                    },
                    std::nullopt,
                    {"『』과(와) 관련하여 시공사((주)한빛건설)로부터 " + REQUEST, "공사(용역)명 | -", "계약체결일 | -",
                     "조정기준일 | -"}},
        VariantCase{"purpose_text_replaces_the_standard_sentence",
                    [](ContractContext&, ItemAdjustmentResult&) {},
                    "2차 물가변동 조정 요청에 대한 검토",
                    {"□ 검토목적", "2차 물가변동 조정 요청에 대한 검토", "□ 검토기준"}},
        VariantCase{"empty_purpose_text_keeps_the_standard_sentence",
                    [](ContractContext&, ItemAdjustmentResult&) {},
                    "",
                    {"□ 검토목적", "『○○지구 하수관로 정비공사』와 관련하여 시공사((주)한빛건설)로부터 " + REQUEST}},
        VariantCase{"previous_adjustment_date_shown",
                    [](ContractContext& c, ItemAdjustmentResult&) { c.last_adjustment_date = date(2023, 12, 1); },
                    std::nullopt,
                    {"직전조정기준일 | 2023-12-01"}},
        VariantCase{
            "period_not_met",
            [](ContractContext&, ItemAdjustmentResult& r) {
                // Only the period fails. The rate line still reads 적정 at 3.95%, yet the K line and
                // the verdict must turn to not eligible, and section 4 with the amounts must still
                // follow the warning.
                r.requirement_check = {.meets_fluctuation_requirement = true,
                                       .meets_period_requirement = false,
                                       .elapsed_days = 85,
                                       .warnings = {PERIOD_WARNING}};
            },
            std::nullopt,
            {"- 계약체결일(또는 직전조정기준일)로부터 90일 경과 여부 : 85일 (미충족)",
             "- 물가변동 조정률이 3% 이상 발생 여부 : 3.95% (적정)", "- 조정율(K) = 3.95% (상승, 조정요건 미충족)",
             "※ " + PERIOD_WARNING, "4. 물가변동 적용대가 산출 및 선금급 공제", "□ 검토결과", NOT_ELIGIBLE}},
        VariantCase{"both_requirements_fail_warnings_in_engine_order",
                    [](ContractContext&, ItemAdjustmentResult& r) {
                        // A negative day count, with the adjustment date before the contract date,
                        // is printed as it stands. The two warnings must keep the order they have
                        // in the result.
                        r.adjustment_rate_k = Decimal::parse("0.0299");
                        r.requirement_check = {.meets_fluctuation_requirement = false,
                                               .meets_period_requirement = false,
                                               .elapsed_days = -3,
                                               .warnings = {PERIOD_WARNING, FLUCTUATION_WARNING}};
                    },
                    std::nullopt,
                    {"- 계약체결일(또는 직전조정기준일)로부터 90일 경과 여부 : -3일 (미충족)",
                     "- 물가변동 조정률이 3% 이상 발생 여부 : 2.99% (미충족)",
                     "- 조정율(K) = 2.99% (상승, 조정요건 미충족)", "※ " + PERIOD_WARNING, "※ " + FLUCTUATION_WARNING,
                     "4. 물가변동 적용대가 산출 및 선금급 공제", NOT_ELIGIBLE}},
        VariantCase{
            "decrease_meeting_both_requirements",
            [](ContractContext&, ItemAdjustmentResult& r) {
                // The requirement flags stay true from the sample, so the verdict recommends a
                // decrease. With a deduction of 0 the final amount equals the adjustment amount,
                // and the minus sign must survive in text and table.
                r.adjustment_rate_k = Decimal::parse("-0.0412");
                r.adjustment_amount = Decimal::parse("-7412345.5");
                r.advance_payment_deduction = Decimal::parse("0");
                r.final_adjustment_amount = Decimal::parse("-7412345.5");
                r.is_increase = false;
            },
            std::nullopt,
            {"- 물가변동 조정률이 3% 이상 발생 여부 : -4.12% (적정)", "- 조정율(K) = -4.12% (감액조정)",
             "- 조정금액 (물가변동적용대가 × 조정율) : -7,412,345.5원", "- 선금급 공제금액 : 0원",
             "최종조정금액 | -7,412,345.5원",
             "관련 법령 및 기준에 따라 산출한 결과 적정한 것으로 검토되며, 감액 조정함이 타당한 것으로 판단됨."}},
        VariantCase{"national_regime_cites_the_national_statutes",
                    [](ContractContext& c, ItemAdjustmentResult&) { c.law_mode = LawMode::NATIONAL; },
                    std::nullopt,
                    {"□ 검토기준", "- 국가를 당사자로 하는 계약에 관한 법률 시행령 제64조",
                     "- 국가를 당사자로 하는 계약에 관한 법률 시행규칙 제74조",
                     "- 정부 입찰·계약 집행기준 및 공사계약 일반조건 제22조", "□ 공사(용역) 개요"}},
        VariantCase{"signature_without_reviewer_name",
                    [](ContractContext& c, ItemAdjustmentResult&) { c.reviewer_name.clear(); },
                    std::nullopt,
                    {"", "책임건설사업관리기술인  (성명)  (인)"}},
        VariantCase{"signature_with_another_title",
                    [](ContractContext& c, ItemAdjustmentResult&) { c.reviewer_title = "공사감독관"; },
                    std::nullopt,
                    {"공사감독관  홍길동  (인)"}}),
    [](const testing::TestParamInfo<VariantCase>& case_info) { return case_info.param.name; });

// The index method's K keeps five places, so its percentage shows three decimals, never rounded.
TEST(ReviewOpinion, IndexResultDescribesTheIndexMethodAndShowsKWithItsFivePlaces) {
    // The figures agree with each other at a 0.3 advance rate: 41,460,000 x 0.3 = 12,438,000,
    // which leaves 29,022,000. The amounts are given with trailing zeros after the point, and
    // these must not appear in the text.
    IndexAdjustmentResult result;
    result.adjustment_rate_k = Decimal::parse("0.03455");
    result.adjustment_amount = Decimal::parse("41460000.00");
    result.advance_payment_deduction = Decimal::parse("12438000.000");
    result.final_adjustment_amount = Decimal::parse("29022000.000");
    result.is_increase = true;
    result.requirement_check = {
        .meets_fluctuation_requirement = true, .meets_period_requirement = true, .elapsed_days = 120, .warnings = {}};
    const auto lines = outline(write_and_read(result, sample_context()));
    EXPECT_TRUE(contains_in_order(
        lines, {"- 물가변동 조정률이 3% 이상 발생 여부 : 3.455% (적정)", "2. 조정방법",
                "- 계약금액을 구성하는 제비목을 유형별 비목군으로 분류·집계함",
                "- 각 비목군 금액에 대해 순공사금액에 대한 가중치(계수)를 산정함",
                "- 각 비목군별 지수 변동률을 대입하여 지수조정율(K)을 산출함", "3. 물가변동 기간 및 등락요건 검토",
                "- 조정율(K) = 3.455% (증액조정)", "- 조정금액 (물가변동적용대가 × 조정율) : 41,460,000원",
                "5. 물가변동 조정율(지수조정율) 검토", "[표]", "항목 | 금액/비율", "조정율(K) | 3.455%",
                "조정금액 | 41,460,000원", "선금공제금액 | 12,438,000원", "최종조정금액 | 29,022,000원"}));
    // contains_in_order ignores surplus lines, so these two checks make sure that the index
    // method's description replaces the item method's and is not added to it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "2. 조정방법"), 1);
    EXPECT_EQ(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("- 산출내역서상"); }),
              lines.end());
}

// Runs the real calculation and passes its result on, so the warnings checked are the engine's own
// wording and not the constants above.
TEST(ReviewOpinion, CarriesTheEnginesWarningsOfAnIneligibleRequest) {
    ItemAdjustmentInput input;
    // The reference stays valid only while no further row is added to the vector.
    ItemRow& row = input.rows.emplace_back();
    row.name = "레미콘";
    row.remaining_qty = Decimal::parse("100");
    row.contract_unit_price = Decimal::parse("80000");
    row.bid_unit_price = Decimal::parse("80000");
    // A rise of 8,000 on 100 units is 800,000, or 8% of the 10,000,000 base, so the rate is well
    // above 3% and the short period is what fails.
    row.adjustment_unit_price = Decimal::parse("88000");
    input.applicable_price_base = Decimal::parse("10000000");
    input.contract_date = date(2024, 1, 1);
    input.adjustment_base_date = date(2024, 3, 26);  // 85 days
    const ItemAdjustmentResult result = calc_item_adjustment(input);
    // With no warnings the loop below would add nothing to the expected lines, and the test would
    // pass without checking what it is for.
    ASSERT_FALSE(result.requirement_check.warnings.empty());

    // The dates are copied from the input so that the context describes the same contract as the
    // result.
    ContractContext context = sample_context();
    context.contract_date = input.contract_date;
    context.adjustment_base_date = input.adjustment_base_date;
    // The day count is a literal, while K goes through rate_k_text and so follows whatever rate
    // the engine returned.
    std::vector<std::string> expected = {
        "- 계약체결일(또는 직전조정기준일)로부터 90일 경과 여부 : 85일 (미충족)",
        "- 조정율(K) = " + rate_k_text(result.adjustment_rate_k, ITEM_K_PLACES) + " (상승, 조정요건 미충족)"};
    // The warnings must appear in the engine's order, after the K line and before the heading of
    // section 4.
    for (const std::string& warning : result.requirement_check.warnings) expected.push_back("※ " + warning);
    expected.push_back("4. 물가변동 적용대가 산출 및 선금급 공제");
    expected.push_back(NOT_ELIGIBLE);
    EXPECT_TRUE(contains_in_order(outline(write_and_read(result, context)), expected));
}

// The single-item opinion: the decree's paragraph and thresholds, the 3 % rule set aside, every
// material with its verdict, and the amounts cut to the won; the verdict counts the adjusted materials.
TEST(ReviewOpinion, SingleItemListsEachMaterialWithItsVerdict) {
    // Two materials, one on each side of the share threshold, so that a single document shows both
    // an adjusted and a rejected row.
    SingleItemInput input;
    input.works_cost_total = Decimal::parse("7000000000");
    input.overhead_rate = Decimal::parse("0.123");
    input.advance_payment_rate = Decimal::parse("0.3");
    input.law_mode = LawMode::LOCAL;
    input.contract_date = date(2025, 9, 1);
    input.adjustment_base_date = date(2026, 3, 2);
    // Shares of the 7,000,000,000 works cost: 210,000,000 is 3.00%, above 0.50%; 20,000,000 is
    // 0.2857...%, shown cut to 0.28% and too small despite its 20% rise. For the first material
    // 1,008,000 / 900,000 is a 12% rise, and 12% of 880,000 gives the 105,600 change per unit;
    // times 210.3 that is 22,207,680.
    input.materials = {
        {"철근", "SD400 D13", "톤", Decimal::parse("210.3"), Decimal::parse("210000000"), Decimal::parse("880000"),
         Decimal::parse("900000"), Decimal::parse("1008000")},
        {"레미콘", "", "㎥", Decimal::parse("350"), Decimal::parse("20000000"), Decimal::parse("52000"),
         Decimal::parse("55000"), Decimal::parse("66000")},
    };
    const SingleItemResult result = calc_single_item_adjustment(input);
    ScratchFolder folder;
    const auto file = folder.path() / "단품조정_검토의견서.docx";
    // The dates in the sample context are 180 days apart, those of the input 182. The 182 expected
    // below therefore has to come from the result.
    generate_review_opinion(result, sample_context(), file);
    const std::vector<std::string> lines = outline(test::read_docx_body(file));
    // The rejected material shows zeros and adds nothing to the total, so the verdict counts one
    // material. Both amounts are cut to the won before the subtraction: 24,939,224 - 7,481,767 =
    // 17,457,457.
    EXPECT_TRUE(contains_in_order(
        lines, {"1. 단품조정 요건 검토 (지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조제6항)",
                ("- 대상 자재: 특정규격 자재로서 해당 공사비를 구성하는 재료비·노무비·경비 합계액의 0.50%를 초과하고, "
                 "입찰일 기준 가격 등락률이 10.00% 이상인 자재"),
                "- 계약체결일(또는 직전조정기준일)로부터 90일 경과 여부 : 182일 (적정)",
                "- 품목조정률·지수조정률의 3% 요건은 \"제1항 각 호에도 불구하고\"에 따라 적용하지 않음",
                "2. 자재별 검토", "[표]", "자재명(규격) | 비중(M/T) | 등락률 | 판정 | 단가변동(e) | 변동금액",
                "철근 SD400 D13 | 3.00% | 12.00% | 조정 대상 | 105,600 | 22,207,680원",
                "레미콘 | 0.28% | 20.00% | 비중 미달: 0.28% (0.50% 초과 필요) | 0 | 0원",
                // 210.3 x 105,600 x 1.123 = 24,939,224.64; x 0.3 = 7,481,767.2
                "- 조정금액 (대상 자재 변동금액 합계 × (1 + 제경비율 12.30%), 원 미만 절사) : 24,939,224원",
                "- 선금급 공제금액 : 7,481,767원", "- 최종 조정금액 (조정금액 - 선금공제) : 17,457,457원",
                ("관련 법령 및 기준에 따라 산출한 결과 단품 조정 대상 자재 1종에 대하여 증액 조정함이 타당한 것으로 "
                 "판단됨.")}));
}

// A competitive contract without a bid date, and an index method its contract does not name: the
// opinion says both, read back from the written document, under the rate it qualifies.
TEST(ReviewOpinion, SaysWhenTheBasePointFellBackAndTheContractDoesNotNameTheIndexMethod) {
    // No bid date is set on this input, and nothing in it says that the contract names the index
    // method; the two notes expected below rest on that.
    IndexAdjustmentInput input;
    input.entries = {{CostCategory::A, Decimal::parse("500"), Decimal::parse("100"), Decimal::parse("110")}};
    input.net_construction_cost = Decimal::parse("1000");
    input.applicable_price_base = Decimal::parse("1000000");
    input.law_mode = LawMode::NATIONAL;
    input.contract_date = date(2024, 1, 2);
    input.adjustment_base_date = date(2024, 6, 30);
    const IndexAdjustmentResult result = calc_index_adjustment(input);

    ContractContext context = sample_context();
    context.law_mode = LawMode::NATIONAL;
    // The sample context has a bid date, so it is cleared here too; the overview row then shows a
    // dash, and the note names the contract date 2024-01-02 as the base point.
    context.bid_date.reset();
    // Listing the headings of sections 3 and 4 around the notes checks their place as well: a note
    // written only after heading 4 would not be found in this order.
    EXPECT_TRUE(contains_in_order(
        outline(write_and_read(result, context)),
        {"입찰일 | -", "3. 물가변동 기간 및 등락요건 검토",
         ("※ 입찰일이 입력되지 않아 계약체결일(2024-01-02)을 기준시점으로 하여 기준지수(기준단가)를 적용함: 경쟁입찰 "
          "계약의 기준시점은 입찰일임 (국가를 당사자로 하는 계약에 관한 법률 시행령 제64조제1항)"),
         ("※ 계약서에 지수조정률 적용이 명시되지 않음: 지수조정률은 계약서에 명시된 경우에만 적용할 수 있음 (국가를 "
          "당사자로 하는 계약에 관한 법률 시행령 제64조제2항)"),
         "4. 물가변동 적용대가 산출 및 선금급 공제"}));
}

// The save fails because the parent folder is never created. The error must reach the caller as a
// FileWriteError.
TEST(ReviewOpinion, FailedSaveReachesTheCallerAndLeavesNoFile) {
    ScratchFolder folder;
    const auto file = folder.path() / "없는 폴더" / "물가변동_검토의견서_품목조정율.docx";
    EXPECT_THROW(generate_review_opinion(sample_item_result(), sample_context(), file), FileWriteError);
    // Empty means that neither a partial document nor the missing parent folder was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// An amount as the engine might hold it, in Decimal's text form, and the text the opinion must
// show for it.
struct FormatCase {
    const char* value;
    const char* expected;
};

// Amounts read as on the screen and in the workbook: the decimals the engine holds, never rounded to
// whole won on their own (14.68 − 4.404 = 10.276, not 15 − 4 = 10).
TEST(ReviewOpinion, MoneyShowsTheDecimalsTheAmountHolds) {
    // Besides plain grouping, the cases cover trailing zeros that are dropped (14.6800 to 14.68),
    // zero, a negative amount with decimals, and an exponent form that must be written out (1E+3
    // to 1,000).
    for (const FormatCase& c :
         {FormatCase{"7106594", "7,106,594원"}, FormatCase{"14.6800", "14.68원"}, FormatCase{"4.40400", "4.404원"},
          FormatCase{"0", "0원"}, FormatCase{"-1234567.5", "-1,234,567.5원"}, FormatCase{"1E+3", "1,000원"}}) {
        EXPECT_EQ(_fmt_money(Decimal::parse(c.value)), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace semir
