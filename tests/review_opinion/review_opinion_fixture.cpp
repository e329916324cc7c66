/*
 * Supplies the inputs of one worked case and the opinion text expected for it. The expected text
 * is written out as literals, so a test compares the generated document with fixed words and not
 * with the output of the formatting code. It is a list of paragraphs with a placeholder for each
 * table; expand swaps the placeholders for table rows, and the two public text functions differ
 * only in how they write a row. An input value changed here has to be changed in the literals that
 * show it too. ScratchFolder owns the directory that a test writes into.
 */
#include "review_opinion_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace semir::review_opinion_test {

// The chrono slashes do not check the result: 30 February would be accepted here, so callers must
// pass real dates.
Date date(int year, unsigned month, unsigned day) {
    return std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
}

// Returned by value, so a test may alter its own copy. The previous adjustment date is left unset,
// which the expected overview shows as a first adjustment.
ContractContext sample_context() {
    ContractContext context;
    context.project_name = "○○지구 하수관로 정비공사";
    context.contractor_name = "(주)한빛건설";
    context.law_mode = LawMode::LOCAL;
    context.bid_date = date(2023, 12, 11);
    context.contract_date = date(2024, 1, 2);
    context.contract_amount = Decimal::parse("1234567890");
    // 2024-01-02 to 2024-06-30 is 180 days, the elapsed_days that sample_item_result states by
    // hand.
    context.adjustment_base_date = date(2024, 6, 30);
    context.advance_payment_rate = Decimal::parse("0.3");
    context.reviewer_name = "홍길동";
    return context;
}

// Filled in by hand without running the engine, so the figures must agree with each other:
// 7,106,594.5 x 0.3 = 2,131,978.35, and 7,106,594.5 - 2,131,978.35 = 4,974,616.15.
ItemAdjustmentResult sample_item_result() {
    ItemAdjustmentResult result;
    result.adjustment_rate_k = Decimal::parse("0.0395");
    result.adjustment_amount = Decimal::parse("7106594.5");  // shown as held, not rounded to whole won
    result.advance_payment_deduction = Decimal::parse("2131978.35");
    result.final_adjustment_amount = Decimal::parse("4974616.15");
    result.is_increase = true;
    result.requirement_check = {
        .meets_fluctuation_requirement = true, .meets_period_requirement = true, .elapsed_days = 180, .warnings = {}};
    return result;
}

namespace {

// The first cell of the first row doubles as the sign by which sample_opinion_outline knows that a
// table starts.
const std::vector<std::vector<std::string>> OVERVIEW_ROWS = {{"공사(용역)명", "○○지구 하수관로 정비공사"},
                                                             {"시공사/수행사", "(주)한빛건설"},
                                                             {"계약방법", "경쟁입찰"},
                                                             {"입찰일", "2023-12-11"},
                                                             {"계약체결일", "2024-01-02"},
                                                             {"원계약금액", "1,234,567,890원"},
                                                             {"조정기준일", "2024-06-30"},
                                                             {"직전조정기준일", "(해당없음, 최초 조정)"}};

// Here the first row is a heading row, and its first cell marks the start of the table in the same
// way.
const std::vector<std::vector<std::string>> RATE_ROWS = {{"항목", "금액/비율"},
                                                         {"조정율(K)", "3.95%"},
                                                         {"조정금액", "7,106,594.5원"},
                                                         {"선금공제금액", "2,131,978.35원"},
                                                         {"최종조정금액", "4,974,616.15원"}};

// The body with a placeholder for each table.
const std::vector<std::string> PARAGRAPHS = {
    "검토의견서",
    "※ 본 문서는 세미르 프로그램이 자동 생성한 초안입니다. 제출 전 담당 기술인의 검토·보완이 반드시 필요합니다.",
    "□ 검토목적",
    // One paragraph, split over two lines.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    "『○○지구 하수관로 정비공사』와 관련하여 시공사((주)한빛건설)로부터 「물가변동으로 인한 계약금액 조정 실정보고」가 "
    "접수되어 관련 기준에 의거 적정 여부를 검토하고자 함.",
    "□ 검토기준",
    "- 지방자치단체를 당사자로 하는 계약에 관한 법률 시행령 제73조",
    "- 지방자치단체를 당사자로 하는 계약에 관한 법률 시행규칙 제72조",
    // A local contract cites the local rules, not the national general conditions' 제22조.
    "- 지방자치단체 입찰 및 계약 집행기준(계약금액 조정) 및 지방자치단체 공사계약 일반조건(물가변동으로 인한 "
    "계약금액의 조정)",
    "□ 공사(용역) 개요",
    "<overview>",
    "□ 검토내용",
    "1. 물가변동 조정요건 검토",
    "- 계약체결일(또는 직전조정기준일)로부터 90일 경과 여부 : 180일 (적정)",
    "- 물가변동 조정률이 3% 이상 발생 여부 : 3.95% (적정)",
    "2. 조정방법",
    "- 산출내역서상 각 품목(비목)의 계약단가와 물가변동시점 단가를 개별 비교하여 등락폭을 산정하고, 그 합계액을 "
    "물가변동적용대가와 대비하여 품목조정율을 산출함",
    "3. 물가변동 기간 및 등락요건 검토",
    "- 조정율(K) = 3.95% (증액조정)",
    "4. 물가변동 적용대가 산출 및 선금급 공제",
    "- 조정금액 (물가변동적용대가 × 조정율) : 7,106,594.5원",
    "- 선금급 공제금액 : 2,131,978.35원",
    "- 최종 조정금액 (조정금액 - 선금공제) : 4,974,616.15원",
    "5. 물가변동 조정율(품목조정율) 검토",
    "<rates>",
    "6. 조정요청보고서 검토사항",
    "- 시공사(수행사) 제출 조정요청보고서상 산출근거·단가자료·지수자료가 관련 법령 및 기준에 적합하게 작성되었는지 "
    "확인함",
    "□ 검토결과",
    "관련 법령 및 기준에 따라 산출한 결과 적정한 것으로 검토되며, 증액 조정함이 타당한 것으로 판단됨.",
    "",
    "책임건설사업관리기술인  홍길동  (인)",
};

// The row writer gets the list itself and may append several lines per row: the five rate rows
// become six outline lines with the table mark, or ten lines with one cell each.
template <typename RowWriter>
std::vector<std::string> expand(RowWriter write_row) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : PARAGRAPHS) {
        if (paragraph == "<overview>" || paragraph == "<rates>") {
            for (const auto& row : paragraph == "<overview>" ? OVERVIEW_ROWS : RATE_ROWS) write_row(lines, row);
        } else {
            lines.push_back(paragraph);
        }
    }
    return lines;
}

}  // namespace

// Must keep the same table mark and cell separator as outline() in the opinion test, since the two
// lists are compared for equality.
std::vector<std::string> sample_opinion_outline() {
    return expand([](std::vector<std::string>& lines, const std::vector<std::string>& row) {
        if (row.front() == "공사(용역)명" || row.front() == "항목") lines.push_back("[표]");  // a table's first row
        lines.push_back(row[0] + " | " + row[1]);
    });
}

std::vector<std::string> sample_opinion_lines() {
    return expand([](std::vector<std::string>& lines, const std::vector<std::string>& row) {
        lines.insert(lines.end(), row.begin(), row.end());
    });
}

// mkdtemp replaces the six X in place, so it needs a writable buffer, and path_ can be taken only
// after the call.
ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "semir-opinion-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// The error_code overload reports a failed removal through its argument, where the plain one would
// throw out of a destructor.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace semir::review_opinion_test
