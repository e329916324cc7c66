// The two document imports of the common input panel: the electronic contract PDF fills the common
// contract fields, the priced bill of quantities fills the money fields and categories A and D of
// the index tab and the item rows of the item tab.
//
// The readers decide what a document says; this file decides where each value goes and what the
// user is told. Both actions block the window while the document is read and leave every result
// slot and every tab's last result alone. A document that cannot be read, or is not recognised,
// changes nothing at all. The bill's items never replace rows on the item tab unasked ("바꾸기 / 뒤에
// 덧붙이기 / 취소"), and what the bill wrote is one step of "실행 취소" on the pages it changed.

#include "ui/common_panel/document_import.h"

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "case/breakdown_fill.h"
#include "sources/breakdown_parser.h"
#include "sources/contract_parser.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/case_screen.h"
#include "ui/widgets/display_format.h"

#include <QStringList>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace semir::ui {
namespace {

const QString kReadFailedTitle = QStringLiteral("불러오기 오류");
const QString kNotRecognisedTitle = QStringLiteral("자동 인식 불가");

const QString kScannedPdfText = QStringLiteral(
    "이 PDF는 텍스트를 거의 추출하지 못했습니다 (스캔/이미지 계약서로 보입니다).\n"
    "나라장터(G2B)에서 출력한 전자계약서 PDF만 자동 인식이 가능합니다.\n"
    "공통 정보를 직접 입력해주세요.");

// What a bill must look like to be read, said once under the reader's own warnings.
const QString kBreakdownLayoutText = QStringLiteral(
    "읽을 수 있는 내역서: .xls 또는 .xlsx 파일의 '내역서' 시트(없으면 첫 시트)에, 첫 열이 '공종명'인 머리행과 "
    "그 아래 '단가 | 금액' 행, 공사 전체의 총계 행, 품목 행이 차례로 있고, 열이 공종명·규격·수량·단위·재료비·"
    "노무비·경비·합계(각 단가와 금액) 순서인 표준 도급내역서 형식입니다. 이 형식이 아니면 직접 입력해주세요.");

// The reader's call, run under the busy cursor; a failure becomes its own message.
template <class Result, class Read>
std::optional<Result> read_document(Read read, QString& failure) {
    try {
        BusyCursor busy;
        return read();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

// An empty line, then one "⚠ " line per warning, in the reader's order.
void append_warnings(QStringList& lines, const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    lines << QString();
    for (const std::string& warning : warnings) lines << QStringLiteral("⚠ ") + qtext(warning);
}

enum class ItemRowsPlacement { replace, append, cancel };

// The bill's items go in place of the rows on the item tab, after them, or not at all; an empty
// table is simply filled.
ItemRowsPlacement ask_item_rows_placement(Prompts& prompts, QWidget* parent, std::size_t existing,
                                          std::size_t imported) {
    if (existing == 0) return ItemRowsPlacement::replace;
    const int answer = prompts.ask_choice(
        parent, QStringLiteral("품목 행 확인"),
        QStringLiteral("품목조정율 탭에 이미 %1개 행이 있습니다.\n도급내역서의 품목 %2건을 어떻게 넣을까요?\n"
                       "(불러온 뒤에도 '실행 취소'(Ctrl+Z)로 되돌릴 수 있습니다.)")
            .arg(existing)
            .arg(imported),
        {QStringLiteral("기존 %1행을 바꾸기").arg(existing), QStringLiteral("뒤에 덧붙이기"), QStringLiteral("취소")},
        static_cast<int>(ItemRowsPlacement::cancel));
    switch (answer) {
        case static_cast<int>(ItemRowsPlacement::replace): return ItemRowsPlacement::replace;
        case static_cast<int>(ItemRowsPlacement::append): return ItemRowsPlacement::append;
        default: return ItemRowsPlacement::cancel;
    }
}

QString date_or_dash(const std::optional<Date>& date) { return date ? format_date_text(date) : QStringLiteral("-"); }

}  // namespace

DocumentImport::DocumentImport(CommonInputPanel& panel, Prompts& prompts, CaseScreen& screen)
    : panel_(panel), prompts_(prompts), screen_(screen) {}

void DocumentImport::from_contract_pdf() {
    Prompts& prompts = prompts_;
    QWidget* const parent = &panel_;
    const std::optional<QString> path =
        prompts.open_file(parent, QStringLiteral("도급계약서(PDF) 선택"), {QStringLiteral("PDF 파일"), {"*.pdf"}});
    if (!path) return;

    QString failure;
    const auto parsed = read_document<ParsedContract>([&] { return parse_contract_pdf(to_path(*path)); }, failure);
    if (!parsed) {
        prompts.error(parent, kReadFailedTitle, QStringLiteral("PDF를 여는 중 오류가 발생했습니다.\n") + failure);
        return;
    }
    // A scan has no text layer: whatever its few characters happened to match is not trusted.
    if (parsed->looks_like_scanned_pdf()) {
        prompts.warning(parent, kNotRecognisedTitle, kScannedPdfText);
        return;
    }

    // Each field only when the document gave a usable value; the others keep what the user typed.
    QStringList filled;
    if (parsed->project_name && !parsed->project_name->empty()) {
        panel_.set_project_name_text(qtext(*parsed->project_name));
        filled << QStringLiteral("공사명");
    }
    if (parsed->contractor_name && !parsed->contractor_name->empty()) {
        panel_.set_contractor_name_text(qtext(*parsed->contractor_name));
        filled << QStringLiteral("시공사");
    }
    if (parsed->contract_kind) {
        panel_.set_contract_kind_text(qtext(contract_kind_value(*parsed->contract_kind)));
        filled << QStringLiteral("계약방법");
    }
    if (parsed->bid_date) {
        panel_.set_bid_date_text(format_date_text(parsed->bid_date));
        filled << QStringLiteral("입찰일");
    }
    if (parsed->contract_date) {
        panel_.set_contract_date_text(format_date_text(parsed->contract_date));
        filled << QStringLiteral("계약체결일");
    }
    if (parsed->contract_amount && !parsed->contract_amount->is_zero()) {
        panel_.set_contract_amount_text(plain_number(*parsed->contract_amount));
        filled << QStringLiteral("원계약금액");
    }
    if (parsed->law_mode) {
        panel_.set_law_mode_text(qtext(law_mode_value(*parsed->law_mode)));
        filled << QStringLiteral("적용법령");
    }

    QStringList lines;
    lines << QStringLiteral("자동으로 채웠습니다: ") +
                 (filled.isEmpty() ? QStringLiteral("(없음)") : filled.join(QStringLiteral(", ")));
    if (parsed->ordering_agency) lines << QStringLiteral("발주처: ") + qtext(*parsed->ordering_agency);
    if (parsed->commencement_date || parsed->completion_date) {
        lines << QStringLiteral("착공일 %1 / 준공일 %2")
                     .arg(date_or_dash(parsed->commencement_date), date_or_dash(parsed->completion_date));
    }
    if (parsed->contract_guarantee_amount && !parsed->contract_guarantee_amount->is_zero()) {
        lines << QStringLiteral("계약보증금: ") + format_won(*parsed->contract_guarantee_amount);
    }
    if (parsed->adjustment_method_hint) {
        lines << QStringLiteral("※ 이 계약서의 물가변동적용기준은 '%1'입니다 — 해당 탭을 사용해주세요.")
                     .arg(qtext(*parsed->adjustment_method_hint));
    }
    append_warnings(lines, parsed->parse_warnings);
    lines << QString() << QStringLiteral("※ 자동 인식 결과이니 제출 전 꼭 한번 확인해주세요.");

    // A PDF with a text layer that gave nothing usable is no completed import: it warns instead.
    if (filled.isEmpty()) {
        prompts.warning(parent, QStringLiteral("인식한 항목 없음"), lines.join(QLatin1Char('\n')));
        return;
    }
    prompts.information(parent, QStringLiteral("불러오기 완료"), lines.join(QLatin1Char('\n')));
}

void DocumentImport::from_breakdown_file() {
    Prompts& prompts = prompts_;
    QWidget* const parent = &panel_;
    const std::optional<QString> path = prompts.open_file(parent, QStringLiteral("도급내역서/단가산출서 선택"),
                                                          {QStringLiteral("엑셀 파일"), {"*.xls", "*.xlsx"}});
    if (!path) return;

    QString failure;
    const auto parsed =
        read_document<BreakdownParseResult>([&] { return parse_breakdown_file(to_path(*path)); }, failure);
    if (!parsed) {
        prompts.error(parent, kReadFailedTitle, QStringLiteral("파일을 여는 중 오류가 발생했습니다.\n") + failure);
        return;
    }
    if (!parsed->grand_total && parsed->line_items.empty()) {
        QStringList warnings;
        for (const std::string& warning : parsed->parse_warnings) warnings << qtext(warning);
        prompts.warning(parent, kNotRecognisedTitle,
                        QStringLiteral("이 파일에서 내역서 구조를 인식하지 못했습니다.\n") +
                            warnings.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + kBreakdownLayoutText);
        return;
    }

    // Rows already on the item tab, typed or imported before, are never replaced unasked.
    const AdjustmentCase before = screen_.current_case();
    const std::vector<ItemRowTexts> typed_rows = before.item ? before.item->rows : std::vector<ItemRowTexts>{};
    const ItemRowsPlacement placement =
        parsed->line_items.empty()
            ? ItemRowsPlacement::replace
            : ask_item_rows_placement(prompts, parent, typed_rows.size(), parsed->line_items.size());
    if (placement == ItemRowsPlacement::cancel) return;

    // The case decides where each figure goes; the tabs then show the sections it changed, as one
    // step of "실행 취소".
    AdjustmentCase filled = before;
    fill_case_from_breakdown(filled, *parsed);
    if (placement == ItemRowsPlacement::append) {
        std::vector<ItemRowTexts>& rows = filled.item->rows;
        rows.insert(rows.begin(), typed_rows.begin(), typed_rows.end());
    }
    screen_.show_changed_sections(before, filled);

    QStringList lines;
    // The grand total is where both methods start: the net construction cost and the amount the
    // adjustment applies to, until the user corrects them.
    if (parsed->grand_total) {
        lines << QStringLiteral("순공사금액/물가변동적용대가(초기값) = ") + format_won(*parsed->grand_total);
    }
    // Labour and material went to categories A and D with neutral indices (100 -> 100), replacing
    // whatever indices they held, fetched ones included; the weights of the last calculation stay
    // in their rows until the next one.
    if (parsed->grand_labor_cost) {
        lines << QStringLiteral("A(노무비) 금액 = %1 (지수는 기본값 100→100, 실제 지수로 수정 필요)")
                     .arg(format_won(*parsed->grand_labor_cost));
    }
    if (parsed->grand_material_cost) {
        lines << QStringLiteral(
                     "D(공산품) 금액 = 재료비 전체 %1을 일단 그대로 넣었습니다 — 실제로는 광산품(C)/전력수도가스(E)/"
                     "농림수산품(F)으로도 나뉠 수 있어 근사치입니다. 필요하면 표에서 직접 재분류해주세요.")
                     .arg(format_won(*parsed->grand_material_cost));
    }
    // The bill gives the contract unit price only; b and c start equal to it (a fluctuation of 0 %)
    // until the user enters the surveyed prices.
    if (!parsed->line_items.empty()) {
        const QString registered =
            placement == ItemRowsPlacement::append
                ? QStringLiteral("품목조정율 탭의 기존 %1행 뒤에 품목 %2건을 덧붙였습니다")
                      .arg(typed_rows.size())
                      .arg(parsed->line_items.size())
                : QStringLiteral("품목조정율 탭에 품목 %1건을 등록했습니다").arg(parsed->line_items.size());
        lines << registered +
                     QStringLiteral(
                         " — 계약단가(a)만 실제 값이고, 입찰시단가(b)·물가변동시단가(c)는 "
                         "일단 계약단가와 동일하게(등락 0%) 채워뒀습니다. 이 문서만으로는 현재 시점 단가를 알 수 "
                         "없으니, 실제 조사단가로 각 행을 수정해주세요.");
    }
    append_warnings(lines, parsed->parse_warnings);

    prompts.information(parent, QStringLiteral("도급내역서 불러오기 완료"), lines.join(QLatin1Char('\n')));
}

}  // namespace semir::ui
