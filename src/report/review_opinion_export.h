#pragma once
// The draft review opinion (검토의견서) with which the supervising construction-management engineer
// answers a contractor's request for a price-fluctuation adjustment, for a result of the item or of
// the index method. It follows the customary form: □ 검토목적, □ 검토기준, □ 공사(용역) 개요,
// □ 검토내용 with six numbered items, □ 검토결과 and the signature line. It is a draft: its second
// paragraph says so, and the engineer completes it before submission.

#include "calc_engine/adjustment_method.h"
#include "calc_engine/common.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "case/round_calculation.h"
#include "platform/documents/docx/docx_document.h"
#include "report/shown_outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

// What the opinion reads of an adjustment result. Either method's result converts to it implicitly,
// so that one generate_review_opinion serves both.
struct ReviewedAdjustment {
    ReviewedAdjustment(const ItemAdjustmentResult& result);
    ReviewedAdjustment(const IndexAdjustmentResult& result);

    Method method;  // whose result it is: the opinion describes that method

    // K and the three amounts as the screen and the workbook show them.
    ShownOutcome shown;
    bool is_increase = false;
    RequirementCheck requirement_check;
};

// Writes the opinion to `path`, replacing any file there only once the new one is complete. The
// method the opinion names and describes is the result's; `purpose`, when given and not empty,
// replaces the standard purpose sentence. A contract adjusted more than once (`rounds` holds two or
// more, rounds_to_list) gets the section □ 회차별 조정 내역 before the verdict: per round the base
// date, claim date, method, K, the adjustment amount, the deduction, the final amount and the
// contract amount after it, then the cumulative change. Failures of the document writer (a folder
// that cannot be written, a file held open) reach the caller unchanged: FileWriteError.
void generate_review_opinion(const ReviewedAdjustment& result, const ContractContext& context,
                             const std::filesystem::path& path,
                             const std::optional<std::string>& purpose = std::nullopt,
                             const std::vector<RoundOutcome>& rounds = {});

// The opinion on a single-item adjustment (단품 조정): the same frame, with the requirements of the
// decree's single-item paragraph, a table of the materials (share, price movement, verdict, e, amount)
// and the totals in place of the method's rate.
void generate_review_opinion(const SingleItemResult& result, const ContractContext& context,
                             const std::filesystem::path& path,
                             const std::optional<std::string>& purpose = std::nullopt,
                             const std::vector<RoundOutcome>& rounds = {});

// The building blocks of the opinion, exposed for the tests.
namespace review_opinion_export {

// Second paragraph of every opinion, in italic.
inline constexpr std::string_view DRAFT_NOTICE =
    "※ 본 문서는 세미르 프로그램이 자동 생성한 초안입니다. 제출 전 담당 기술인의 검토·보완이 반드시 필요합니다.";

// Won as every figure of the program reads (won_text): 7106594 -> "7,106,594원", 14.6800 -> "14.68원";
// a negative amount keeps its minus sign.
[[nodiscard]] std::string _fmt_money(const Decimal& amount);

// "□ {text}" in one bold 12-point run.
void _add_section_heading(docx::Document& document, std::string_view text);
// A plain paragraph.
void _add_body(docx::Document& document, std::string_view text);
// The section □ 검토내용: eligibility (the requirements as the checked regime states them), method,
// rate and direction, amounts, the rate table, the points to check in the contractor's request.
void _method_specific_sections(docx::Document& document, const ReviewedAdjustment& result);
// The section □ 회차별 조정 내역: the rounds' table and the cumulative change.
void _rounds_section(docx::Document& document, const std::vector<RoundOutcome>& rounds);

}  // namespace review_opinion_export
}  // namespace semir
