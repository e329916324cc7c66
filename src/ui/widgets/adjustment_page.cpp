/*
 * Carries out the steps the adjustment pages share around a calculation: running it, showing its
 * summary and exporting its workbook. Failures arrive as exceptions and end here as message boxes,
 * so the callbacks handed in can simply throw. The summary box is built once per page; afterwards
 * the caller writes to the returned label, while the stale mark follows the result store's signal
 * by itself. Exporting passes a chain of checks and questions, and the writer runs only after all
 * of them.
 */
#include "ui/widgets/adjustment_page.h"

#include "calc_engine/law_rules.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/session/result_store.h"
#include "ui/session/stale_export.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

#include <exception>
#include <optional>
#include <string>

namespace semir::ui {

// False means `calculate` threw; whatever it changed before throwing is not rolled back here, so
// it should update the page only once its result is complete.
bool run_calculation(QWidget* page, Prompts& prompts, const std::function<void()>& calculate) {
    try {
        calculate();
    } catch (const semir::InputError& error) {
        // Handlers are tried in order, so this specific one has to stand before the one for
        // std::exception.
        prompts.error(page, QStringLiteral("입력 오류"), QString::fromUtf8(error.what()));
        return false;
    } catch (const std::exception& error) {
        prompts.error(page, QStringLiteral("계산 오류"), QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

QString not_calculated_text() { return QStringLiteral("아직 계산하지 않았습니다."); }

// The Qt parent chain from `parent` down owns every widget made here, including the returned
// label, so callers must not delete it.
QLabel* add_summary_box(QWidget* parent, QBoxLayout* layout, Qt::TextFormat format, ResultStore& results,
                        Method method) {
    auto* frame = new QFrame(parent);
    frame->setObjectName("summary_frame");
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);  // a groove
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(2, 2, 2, 2);

    // A long summary (many warnings) scrolls inside its box, so that the page's buttons above it
    // stay on a small screen.
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName("summary_scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(6, 6, 6, 6);
    scroll->setWidget(content);
    frame_layout->addWidget(scroll);

    auto* stale = new QLabel(stale_result_note(), content);
    stale->setObjectName("stale_label");
    stale->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    stale->setWordWrap(true);
    stale->hide();
    content_layout->addWidget(stale);
    // With `stale` as the context object, Qt drops the connection when the label is destroyed, so
    // the lambda never touches a dead label.
    QObject::connect(&results, &ResultStore::results_changed, stale, [stale, &results, method](Method changed) {
        if (changed == method) stale->setVisible(results.is_stale(method));
    });
    auto* label = new QLabel(not_calculated_text(), content);
    label->setObjectName("summary_label");
    label->setTextFormat(format);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content_layout->addWidget(label);
    content_layout->addStretch(1);
    // At least three lines show; the box grows with the window and shares the height with the table.
    scroll->setMinimumHeight(3 * label->fontMetrics().lineSpacing() + 12);
    layout->addWidget(frame, 1);
    return label;
}

QStringList requirement_lines(const RequirementCheck& check) {
    const auto verdict = [](bool met) { return met ? QStringLiteral("충족") : QStringLiteral("미충족"); };
    QStringList lines;
    const LawRuleTexts law = law_rule_texts(get_law_rule(check.law_mode));
    // One arg() call with all the texts fills the places in a single pass, so a percent sign
    // inside a law text cannot be taken for a placeholder.
    lines << QStringLiteral("변동요건(%1): %2   기간요건(%3): %4 (경과 %5일)")
                 .arg(qtext(law.fluctuation), verdict(check.meets_fluctuation_requirement), qtext(law.period),
                      verdict(check.meets_period_requirement), QString::number(check.elapsed_days));
    for (const std::string& warning : check.warnings) lines << QStringLiteral("⚠ ") + qtext(warning);
    return lines;
}

void export_workbook(QWidget* page, const PageServices& services, Method method, bool calculated,
                     const QString& proposed_name, const WorkbookWriter& write, const QString& done_note) {
    Prompts& prompts = services.prompts;
    if (!calculated) {
        prompts.warning(page, QStringLiteral("안내"), QStringLiteral("먼저 계산하기를 눌러주세요."));
        return;
    }
    if (!confirm_stale_export(page, prompts, services.results, {method})) return;
    const std::optional<QString> path =
        prompts.save_file(page, QString(), FileType{QStringLiteral("Excel 파일"), {QStringLiteral("*.xlsx")}},
                          QStringLiteral(".xlsx"), services.proposed_path(proposed_name));
    // No path means no file was chosen: the export ends without a message.
    if (!path) return;
    try {
        // Read inside the try, so a panel input that throws is also reported as "저장 오류" and
        // `write` never starts.
        const ContractContext context = services.common_panel.to_context();
        // Lives only inside the try block, so it is gone before either closing message box opens.
        const BusyCursor busy;
        write(context, to_path(*path));
    } catch (const std::exception& error) {
        prompts.error(page, QStringLiteral("저장 오류"), QString::fromUtf8(error.what()));
        return;
    }
    prompts.information(page, QStringLiteral("완료"), QStringLiteral("저장했습니다:\n%1").arg(*path) + done_note);
}

}  // namespace semir::ui
