/*
 * Composes the review opinion on a price adjustment as a DOCX document in Korean. Both forms of
 * generate_review_opinion pass write_opinion a callback that adds the sections of their method,
 * together with a finished verdict sentence; write_opinion puts the shared frame around them and
 * saves the result. Blocks are appended to the document's body, so the order of the calls is the
 * order on the page, and some steps change the block added last. The adjustment amounts and
 * requirement checks arrive already calculated, and the code here words and formats them.
 */
#include "report/review_opinion_export.h"

#include "calc_engine/law_rules.h"
#include "platform/documents/docx/docx_package.h"
#include "platform/text/date.h"
#include "platform/text/korean_particle.h"
#include "platform/text/number_text.h"
#include "report/print_layout.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace semir {

namespace {

// The item and index results carry the same outcome under the same names.
template <class Result>
void take_outcome(const Result& result, ReviewedAdjustment& into) {
    // The figures come from shown_outcome, as they do in the summary sheets of the workbooks, so
    // the opinion and the workbook of one result quote the same K and amounts. The method is not
    // set here; each constructor does that itself.
    into.shown = shown_outcome(result);
    into.is_increase = result.is_increase;
    into.requirement_check = result.requirement_check;
}

}  // namespace

ReviewedAdjustment::ReviewedAdjustment(const ItemAdjustmentResult& result) : method(Method::item) {
    take_outcome(result, *this);
}

ReviewedAdjustment::ReviewedAdjustment(const IndexAdjustmentResult& result) : method(Method::index) {
    take_outcome(result, *this);
}

namespace review_opinion_export {
namespace {

constexpr int SECTION_HEADING_HALF_POINTS = 24;  // 12 pt

std::string text_or_dash(const std::string& text) { return text.empty() ? "-" : text; }

std::string date_or(const std::optional<Date>& date, std::string_view absent) {
    return date ? format_date(*date) : std::string(absent);
}

// The paragraph just written introduces the table that follows: it is printed on the table's page.
void keep_with_table(docx::Document& document) {
    // Acts on the last block of the body, which must be a paragraph: std::get throws
    // std::bad_variant_access for another kind of block. Call it after the introducing paragraph
    // is added and before add_table.
    std::get<docx::Paragraph>(document.body.back()).keep_with_next = true;
}

std::string mark(bool met) { return met ? "적정" : "미충족"; }

std::string direction(bool is_increase) { return is_increase ? "증액" : "감액"; }

// The standard purpose: a works contractor is named in parentheses as 시공사; without a name the
// request comes from the service provider (수행사).
std::string standard_purpose(const ContractContext& context) {
    // The contractor's name alone decides how the sender is called; the kind of contract is not
    // consulted. The particle is chosen from the project name itself, not from the closing bracket
    // printed between the two.
    const std::string party = context.contractor_name.empty() ? "수행사" : "시공사(" + context.contractor_name + ")";
    return "『" + context.project_name + "』" + particle_after(context.project_name, Particle::gwa_wa) + " 관련하여 " +
           party +
           "로부터 「물가변동으로 인한 계약금액 조정 실정보고」가 접수되어 관련 기준에 의거 적정 여부를 검토하고자 함.";
}

// The statutes of the contract's regime and the execution standards and general conditions its
// contracts follow: the national 계약예규 for a State contract, the Minister of the Interior's local
// rules for a local one.
void add_review_standards(docx::Document& document, const ContractContext& context) {
    // The regime is taken from the contract context here, while the requirement texts further down
    // use the law mode kept in the result. The two must agree, or the opinion would cite one
    // regime and apply the thresholds of another.
    const LawRuleTexts law = law_rule_texts(get_law_rule(context.law_mode));
    _add_body(document, "- " + law.decree_citation);
    _add_body(document, "- " + law.rule_citation);
    _add_body(document, "- " + law.standards_citation);
}

void add_overview_table(docx::Document& document, const ContractContext& context) {
    docx::Table& table = document.add_table({
        {"공사(용역)명", text_or_dash(context.project_name)},
        {"시공사/수행사", text_or_dash(context.contractor_name)},
        {"계약방법", std::string(contract_kind_value(context.contract_kind))},
        {"입찰일", date_or(context.bid_date, "-")},
        {"계약체결일", date_or(context.contract_date, "-")},
        {"원계약금액", _fmt_money(context.contract_amount)},
        {"조정기준일", date_or(context.adjustment_base_date, "-")},
        {"직전조정기준일", date_or(context.last_adjustment_date, "(해당없음, 최초 조정)")},
    });
    // The first row is data like the others, a label beside its value, so it must not be treated
    // as a heading row.
    table.header_row = false;
}

void add_method_description(docx::Document& document, Method method) {
    // The item method is described in a single paragraph and returns early; any other method value
    // gets the three steps of the index method.
    if (method == Method::item) {
        _add_body(document,
                  "- 산출내역서상 각 품목(비목)의 계약단가와 물가변동시점 단가를 개별 비교하여 등락폭을 산정하고, "
                  "그 합계액을 물가변동적용대가와 대비하여 품목조정율을 산출함");
        return;
    }
    _add_body(document, "- 계약금액을 구성하는 제비목을 유형별 비목군으로 분류·집계함");
    _add_body(document, "- 각 비목군 금액에 대해 순공사금액에 대한 가중치(계수)를 산정함");
    _add_body(document, "- 각 비목군별 지수 변동률을 대입하여 지수조정율(K)을 산출함");
}

void add_rate_table(docx::Document& document, const ReviewedAdjustment& result) {
    docx::Table& table = document.add_table({
        {"항목", "금액/비율"},
        {"조정율(K)", result.shown.rate_k_text()},
        {"조정금액", _fmt_money(result.shown.adjustment_amount)},
        {"선금공제금액", _fmt_money(result.shown.advance_payment_deduction)},
        {"최종조정금액", _fmt_money(result.shown.final_adjustment_amount)},
    });
    table.header_row = true;
}

// Beside K: the adjustment it leads to, or only which way the prices moved when the requirements are
// not met, so that no "증액조정" stands above a verdict that no adjustment can be made.
std::string rate_direction(const ReviewedAdjustment& result) {
    // With both requirements met and a rise, the text is "증액조정"; with the same rise but one
    // requirement missed, it is "상승, 조정요건 미충족".
    const RequirementCheck& check = result.requirement_check;
    if (check.meets_period_requirement && check.meets_fluctuation_requirement)
        return direction(result.is_increase) + "조정";
    return std::string(result.is_increase ? "상승" : "하락") + ", 조정요건 미충족";
}

std::string verdict(const ReviewedAdjustment& result) {
    // Uses the same condition as rate_direction, so the words beside K and the verdict cannot
    // contradict each other; change both together. A refusal does not say which requirement
    // failed, which the reader finds from the marks in part 1 of the review.
    const RequirementCheck& check = result.requirement_check;
    if (check.meets_period_requirement && check.meets_fluctuation_requirement) {
        return "관련 법령 및 기준에 따라 산출한 결과 적정한 것으로 검토되며, " + direction(result.is_increase) +
               " 조정함이 타당한 것으로 판단됨.";
    }
    return "조정요건(기간요건 및/또는 변동요건)을 충족하지 못하여 이번 회차 조정이 불가한 것으로 판단됨.";
}

// A4 with the margins of an official document and the pages numbered.
docx::PageLayout official_page() {
    docx::PageLayout page;
    // Word measures page distances in twips, 1,440 to the inch, so the 25.4 mm of an inch become
    // 1,440. Margins, footer distance and page numbers are set here; the paper size stays as
    // PageLayout has it by default.
    page.margin_top = docx::twips_from_millimetres(print_layout::MARGIN_TOP_MM);
    page.margin_bottom = docx::twips_from_millimetres(print_layout::MARGIN_BOTTOM_MM);
    page.margin_left = docx::twips_from_millimetres(print_layout::MARGIN_LEFT_MM);
    page.margin_right = docx::twips_from_millimetres(print_layout::MARGIN_RIGHT_MM);
    page.footer_distance = docx::twips_from_millimetres(print_layout::FOOTER_FROM_EDGE_MM);
    page.page_numbers = true;
    return page;
}

// "{title}  {name}  (인)", two spaces either side of the name, which is "(성명)" until filled in.
std::string signature(const ContractContext& context) {
    const std::string name = context.reviewer_name.empty() ? "(성명)" : context.reviewer_name;
    return context.reviewer_title + "  " + name + "  (인)";
}

}  // namespace

// Amounts in won go through this one function so that they look alike across the opinion; the unit
// price change of a material uses amount_text instead. Functions above call it before this
// definition, so its declaration must come from an included header.
std::string _fmt_money(const Decimal& amount) { return won_text(amount); }

void _add_section_heading(docx::Document& document, std::string_view text) {
    // A section heading is an ordinary paragraph holding one bold run, without a heading style;
    // the document title is what carries STYLE_HEADING_1.
    docx::Run& run = document.add_paragraph().runs.emplace_back();
    run.text = "□ " + std::string(text);
    run.bold = true;
    run.size_half_points = SECTION_HEADING_HALF_POINTS;
}

void _add_body(docx::Document& document, std::string_view text) { document.add_paragraph(std::string(text)); }

void _method_specific_sections(docx::Document& document, const ReviewedAdjustment& result) {
    const RequirementCheck& check = result.requirement_check;
    const std::string rate = result.shown.rate_k_text();
    // The threshold texts follow the law mode stored with the check, so the period and rate named
    // here belong to the regime recorded beside the marks.
    const LawRuleTexts law = law_rule_texts(get_law_rule(check.law_mode));

    _add_section_heading(document, "검토내용");
    _add_body(document, "1. 물가변동 조정요건 검토");
    _add_body(document, "- 계약체결일(또는 직전조정기준일)로부터 " + law.period + " 경과 여부 : " +
                            std::to_string(check.elapsed_days) + "일 (" + mark(check.meets_period_requirement) + ")");
    _add_body(document, "- 물가변동 조정률이 " + law.fluctuation + " 이상 발생 여부 : " + rate + " (" +
                            mark(check.meets_fluctuation_requirement) + ")");

    _add_body(document, "2. 조정방법");
    add_method_description(document, result.method);

    _add_body(document, "3. 물가변동 기간 및 등락요건 검토");
    _add_body(document, "- 조정율(K) = " + rate + " (" + rate_direction(result) + ")");
    // Warnings are printed directly under K, in the order the check lists them; with none, the
    // text goes straight on to part 4.
    for (const std::string& warning : check.warnings) _add_body(document, "※ " + warning);

    _add_body(document, "4. 물가변동 적용대가 산출 및 선금급 공제");
    // The formulas in these labels only explain the figures. Nothing is multiplied or subtracted
    // here, so a change to the calculation needs a matching change of the wording.
    _add_body(document, "- 조정금액 (물가변동적용대가 × 조정율) : " + _fmt_money(result.shown.adjustment_amount));
    _add_body(document, "- 선금급 공제금액 : " + _fmt_money(result.shown.advance_payment_deduction));
    _add_body(document, "- 최종 조정금액 (조정금액 - 선금공제) : " + _fmt_money(result.shown.final_adjustment_amount));

    _add_body(document, "5. 물가변동 조정율(" + std::string(method_label(result.method)) + ") 검토");
    keep_with_table(document);
    add_rate_table(document, result);

    _add_body(document, "6. 조정요청보고서 검토사항");
    _add_body(document,
              "- 시공사(수행사) 제출 조정요청보고서상 산출근거·단가자료·지수자료가 관련 법령 및 기준에 적합하게 "
              "작성되었는지 확인함");
}

// The list must not be empty, because the closing line reads its first and last elements;
// write_opinion calls this only for two or more rounds.
void _rounds_section(docx::Document& document, const std::vector<RoundOutcome>& rounds) {
    _add_section_heading(document, "회차별 조정 내역");
    // One column per round and a row per figure, as the opinion's other tables put 항목 beside 금액:
    // nine columns of amounts across a portrait page would break every figure over two lines. Four
    // rounds to a table keep the columns as wide.
    constexpr std::size_t ROUNDS_PER_TABLE = 4;
    for (std::size_t first = 0; first < rounds.size(); first += ROUNDS_PER_TABLE) {
        // The bound keeps a group that is not full inside the list: with three rounds the end is
        // 3, not 4.
        const std::size_t end = std::min(rounds.size(), first + ROUNDS_PER_TABLE);
        // Each row starts with its label, and each round then adds one cell to every row. The
        // labels and the column array below must keep the same nine entries in the same order,
        // since the copying loop runs over the rows and would read past a shorter array.
        std::vector<std::vector<std::string>> rows{{"구분"},       {"조정기준일"},   {"조정신청일"},
                                                   {"조정방법"},   {"조정률(K)"},    {"조정금액"},
                                                   {"선금공제액"}, {"최종조정금액"}, {"조정 후 계약금액"}};
        for (std::size_t i = first; i < end; ++i) {
            const RoundOutcome& round = rounds[i];
            // K as the round's own documents show it; a single-item adjustment has none.
            const std::string rate = std::visit(
                [](const auto& result) -> std::string {
                    // Decided at compile time for each type the round's result can hold. A type
                    // without a matching shown_outcome still compiles and gets the dash, so a new
                    // kind of result with a K needs that function to have its rate printed.
                    if constexpr (requires { shown_outcome(result); }) return shown_outcome(result).rate_k_text();
                    return "-";
                },
                round.result);
            const std::string column[] = {
                std::to_string(round.number) + "회차",
                date_or(round.context.adjustment_base_date, "-"),
                date_or(build_claim_date(round.round.claim_date, InputReading::case_file()), "-"),
                std::string(round_method_label(round.method)),
                rate,
                _fmt_money(round.adjustment_amount),
                _fmt_money(round.advance_payment_deduction),
                _fmt_money(round.final_adjustment_amount),
                _fmt_money(round.contract_amount_after)};
            for (std::size_t r = 0; r < rows.size(); ++r) rows[r].push_back(column[r]);
        }
        keep_with_table(document);
        document.add_table(std::move(rows)).header_row = true;
    }
    // The amount before the first round and the amount after the last one frame the total, which
    // relies on the rounds being in the order they were made.
    _add_body(document, "- 누계 조정금액 : " + _fmt_money(cumulative_adjustment_amount(rounds)) + " (계약금액 " +
                            _fmt_money(rounds.front().contract_amount_before) + " → " +
                            _fmt_money(rounds.back().contract_amount_after) + ")");
}

}  // namespace review_opinion_export

namespace {

// The frame every opinion shares: title, draft notice, purpose, standards, overview, then the
// method's own sections, the verdict and the signature.
template <class Sections>
void write_opinion(const ContractContext& context, const std::filesystem::path& path,
                   const std::optional<std::string>& purpose, Sections&& method_sections,
                   const std::string& verdict_text, const std::vector<RoundOutcome>& rounds) {
    using namespace review_opinion_export;
    docx::Document document;
    document.page = official_page();
    document.properties.title = "검토의견서";
    document.properties.creator = docx::APPLICATION_NAME;

    document.add_paragraph("검토의견서", docx::STYLE_HEADING_1).alignment = docx::Alignment::CENTER;
    document.add_paragraph().runs.emplace_back().text = std::string(DRAFT_NOTICE);
    // The run is fetched again through the body because the statement above kept no reference to
    // it; this must happen before another block is added.
    std::get<docx::Paragraph>(document.body.back()).runs.back().italic = true;

    _add_section_heading(document, "검토목적");
    // An empty purpose counts as none given, so the standard sentence is used in both cases.
    _add_body(document, purpose && !purpose->empty() ? *purpose : standard_purpose(context));

    _add_section_heading(document, "검토기준");
    add_review_standards(document, context);

    _add_section_heading(document, "공사(용역) 개요");
    keep_with_table(document);
    add_overview_table(document, context);

    method_sections(document);
    // A history needs at least two rounds, the same limit the combined workbook applies to its
    // rounds sheets.
    if (rounds.size() > 1) _rounds_section(document, rounds);

    _add_section_heading(document, "검토결과");
    _add_body(document, verdict_text);
    // The signature is printed on the page of the verdict it signs.
    std::get<docx::Paragraph>(document.body.back()).keep_with_next = true;
    // The blank paragraph between verdict and signature needs the setting too: each paragraph
    // holds on to the next one only, so without it a page break could fall just before the
    // signature.
    document.add_paragraph().keep_with_next = true;
    document.add_paragraph(signature(context)).alignment = docx::Alignment::RIGHT;

    // Saving comes last and is the only use of the path here, so an exception while the text is
    // being composed leaves an existing file untouched.
    docx::save_docx(document, path);
}

// The materials as the opinion lists them: every one, eligible or not, with the reason.
void add_material_table(docx::Document& document, const SingleItemResult& result) {
    std::vector<std::vector<std::string>> rows{
        {"자재명(규격)", "비중(M/T)", "등락률", "판정", "단가변동(e)", "변동금액"}};
    for (const SingleItemMaterialResult& m : result.materials) {
        // The grade is joined to the name with a space, and left out together with that space when
        // it is empty.
        const std::string name = m.material.spec.empty() ? m.material.name : m.material.name + " " + m.material.spec;
        rows.push_back({name, single_item_rate_text(m.share_rate), single_item_rate_text(m.fluctuation_rate), m.reason,
                        amount_text(m.unit_price_change), review_opinion_export::_fmt_money(m.amount_change)});
    }
    document.add_table(std::move(rows)).header_row = true;
}

void single_item_sections(docx::Document& document, const SingleItemResult& result) {
    using namespace review_opinion_export;
    // The share and rate limits are printed from the rule record and the citations from its texts,
    // both for the result's own law mode, so the wording follows the regime without fixed
    // percentages in the sentences.
    const LawRule& rule = get_law_rule(result.law_mode);
    const LawRuleTexts law = law_rule_texts(rule);

    _add_section_heading(document, "검토내용");
    _add_body(document, "1. 단품조정 요건 검토 (" + law.decree_citation + rule.single_item_paragraph + ")");
    _add_body(document, "- 대상 자재: 특정규격 자재로서 해당 공사비를 구성하는 재료비·노무비·경비 합계액의 " +
                            cut_rate_text(rule.single_item_share_threshold) +
                            "를 초과하고, 입찰일 기준 가격 등락률이 " + cut_rate_text(rule.single_item_rate) +
                            " 이상인 자재");
    _add_body(document, "- 계약체결일(또는 직전조정기준일)로부터 " + law.period + " 경과 여부 : " +
                            std::to_string(result.elapsed_days) + "일 (" + mark(result.meets_period_requirement) + ")");
    _add_body(document, "- 품목조정률·지수조정률의 " + law.fluctuation +
                            " 요건은 \"제1항 각 호에도 불구하고\"에 따라 적용하지 않음");

    _add_body(document, "2. 자재별 검토");
    keep_with_table(document);
    add_material_table(document, result);

    _add_body(document, "3. 조정금액 산출 및 선금급 공제");
    _add_body(document, "- 조정금액 (대상 자재 변동금액 합계 × (1 + 제경비율 " + percent_text(result.overhead_rate, 2) +
                            "), 원 미만 절사) : " + _fmt_money(result.adjustment_amount));
    _add_body(document, "- 선금급 공제금액 : " + _fmt_money(result.advance_payment_deduction));
    _add_body(document, "- 최종 조정금액 (조정금액 - 선금공제) : " + _fmt_money(result.final_adjustment_amount));
    for (const std::string& warning : result.warnings) _add_body(document, "※ " + warning);
}

std::string single_item_verdict(const SingleItemResult& result) {
    using namespace review_opinion_export;
    std::size_t eligible = 0;
    for (const SingleItemMaterialResult& m : result.materials) eligible += m.eligible ? 1 : 0;
    // The period is judged first: if it is missed, the opinion refuses the adjustment even when
    // some materials qualify, and does not mention them. Otherwise the count decides; with two
    // eligible out of five and a rise, the sentence names "2종" and "증액".
    if (!result.meets_period_requirement) {
        return "조정요건(기간요건)을 충족하지 못하여 이번 회차 단품 조정이 불가한 것으로 판단됨.";
    }
    if (eligible == 0) return "단품 조정 대상 자재가 없어 단품 조정이 불가한 것으로 판단됨.";
    return "관련 법령 및 기준에 따라 산출한 결과 단품 조정 대상 자재 " + std::to_string(eligible) + "종에 대하여 " +
           direction(result.is_increase) + " 조정함이 타당한 것으로 판단됨.";
}

}  // namespace

void generate_review_opinion(const ReviewedAdjustment& result, const ContractContext& context,
                             const std::filesystem::path& path, const std::optional<std::string>& purpose,
                             const std::vector<RoundOutcome>& rounds) {
    // The callback refers to the caller's result instead of copying it, which holds because
    // write_opinion runs it before returning.
    write_opinion(
        context, path, purpose,
        [&](docx::Document& document) { review_opinion_export::_method_specific_sections(document, result); },
        review_opinion_export::verdict(result), rounds);
}

void generate_review_opinion(const SingleItemResult& result, const ContractContext& context,
                             const std::filesystem::path& path, const std::optional<std::string>& purpose,
                             const std::vector<RoundOutcome>& rounds) {
    write_opinion(
        context, path, purpose, [&](docx::Document& document) { single_item_sections(document, result); },
        single_item_verdict(result), rounds);
}

}  // namespace semir
