#pragma once
// What the three adjustment pages (item, index, service contract) do alike: run a calculation and
// report its failure, show the summary box of the last result, and write the result's workbook.

#include "calc_engine/adjustment_method.h"
#include "calc_engine/claim_deadline.h"
#include "calc_engine/common.h"
#include "case/engine_input.h"
#include "platform/text/clock.h"
#include "platform/text/decimal.h"
#include "report/shown_outcome.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/page_services.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QBoxLayout;
class QLabel;
class QWidget;

namespace semir::ui {

class Prompts;
class ResultStore;

// Runs one calculation of a page. A refused input (InputError) shows "입력 오류", any other failure
// "계산 오류", each with its message; then false comes back and the page keeps what it showed.
[[nodiscard]] bool run_calculation(QWidget* page, Prompts& prompts, const std::function<void()>& calculate);

// What a summary box reads before the first calculation and after another case replaced the inputs.
[[nodiscard]] QString not_calculated_text();

// Adds the grooved summary box to `layout` and returns its label: selectable text, top left, reading
// "아직 계산하지 않았습니다." until the first calculation. Above the text, a red mark ("stale_label")
// shows while the method's result is stale and is hidden otherwise.
[[nodiscard]] QLabel* add_summary_box(QWidget* parent, QBoxLayout* layout, Qt::TextFormat format, ResultStore& results,
                                      Method method);

// "변동요건(3%): 충족   기간요건(90일): 미충족 (경과 42일)" under the checked regime's rule, then one
// "⚠ " line per warning.
[[nodiscard]] QStringList requirement_lines(const RequirementCheck& check);

// The summary lines every method shows alike, from K with its direction to the warnings. `Result` is
// one of the methods' results, which name these figures the same; K and the amounts read as in the
// method's workbook and review opinion (shown_outcome), the final amount under `final_label`.
template <class Result>
[[nodiscard]] QStringList adjustment_summary_lines(const Result& result,
                                                   const QString& final_label = QStringLiteral("최종조정금액")) {
    const ShownOutcome shown = shown_outcome(result);
    QStringList lines;
    lines << QStringLiteral("조정율(K) = %1  (%2)")
                 .arg(qtext(shown.rate_k_text()), result.is_increase ? QStringLiteral("증액") : QStringLiteral("감액"));
    lines << QStringLiteral("조정금액 = %1").arg(format_won(shown.adjustment_amount));
    lines << QStringLiteral("선금공제금액 = %1").arg(format_won(shown.advance_payment_deduction));
    lines << QStringLiteral("%1 = %2").arg(final_label, format_won(shown.final_adjustment_amount));
    lines << requirement_lines(result.requirement_check);
    return lines;
}

// Adds the claim deadline's warnings to a result computed on screen: the completion date of the panel
// (`context`), the claim date of the case's last round.
template <class Result>
void warn_of_claim_deadline(Result& result, const PageServices& services, const ContractContext& context) {
    add_claim_deadline_warnings(result, context, build_claim_date(services.claim_date(), InputReading::desktop()),
                                clock_today());
}

// Writes how a page's workbook is written ("엑셀로 내보내기"): to `path`, from the last result and
// the common contract data.
using WorkbookWriter = std::function<void(const ContractContext& context, const std::filesystem::path& path)>;

// "엑셀로 내보내기" of a page. Before any calculation an "안내" box asks for one. A stale result is
// first offered for recalculation (confirm_stale_export). Then the user picks where to save (`proposed_name` offered);
// `write` writes there under the wait cursor with the common contract data as the panel holds it now, which may differ
// from what the calculation used. A "완료" box names the file (followed by `done_note`), or "저장 오류" tells why
// nothing was saved.
void export_workbook(QWidget* page, const PageServices& services, Method method, bool calculated,
                     const QString& proposed_name, const WorkbookWriter& write, const QString& done_note = {});

}  // namespace semir::ui
