/*
 * Shows a text summary of the shown round's results and exports them as a combined Excel workbook
 * or as a Word review opinion for one method. Results come from the ResultStore and contract data
 * from the common panel, both reached through `services_`; the page keeps no copy of either, so
 * every refresh and export reads them anew. Both exports run the same sequence: check that a
 * result exists, confirm stale ones, ask for a path, then write and report the outcome.
 */
#include "ui/report/report_tab.h"

#include "calc_engine/law_rules.h"
#include "report/excel_export.h"
#include "report/review_opinion_export.h"
#include "report/shown_outcome.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/session/result_store.h"
#include "ui/session/stale_export.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/display_sizing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace semir::ui {
namespace {

constexpr auto kStatusColour = "#c0392b";

// A method's name as its tab shows it.
QString label_of(Method method) { return qtext(method_label(method)); }
constexpr int kSummaryLines = 18;

// A read-only text box that asks for the height of a given number of lines.
class SummaryBox final : public QPlainTextEdit {
public:
    SummaryBox(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {}
    // Only the height is replaced; the width stays the text box's own hint. This is a preferred
    // size, and the layout's stretch may still make the box taller.
    [[nodiscard]] QSize sizeHint() const override {
        return {QPlainTextEdit::sizeHint().width(), height_for_lines(this, lines_)};
    }

private:
    int lines_;
};

// "  조정율(K) = …%", then the three amounts, each line indented by two spaces; the figures read as on
// the method's tab and in its documents.
void append_value_lines(QStringList& lines, const ShownOutcome& shown) {
    // Takes a ShownOutcome so that the service, item and index results, which have different
    // types, share one layout once shown_outcome() has converted them.
    lines << QStringLiteral("  조정율(K) = %1").arg(qtext(shown.rate_k_text()))
          << QStringLiteral("  조정금액 = %1").arg(format_won(shown.adjustment_amount))
          << QStringLiteral("  선금공제금액 = %1").arg(format_won(shown.advance_payment_deduction))
          << QStringLiteral("  최종조정금액 = %1").arg(format_won(shown.final_adjustment_amount));
}

// The single-item adjustment has no rate: its amounts, and how many materials it adjusted.
void append_single_item_lines(QStringList& lines, const SingleItemResult& result) {
    // Counts the materials marked eligible: with three eligible out of five, the line reads "3개
    // (전체 5개)".
    const auto eligible = std::count_if(result.materials.begin(), result.materials.end(),
                                        [](const SingleItemMaterialResult& material) { return material.eligible; });
    lines << QStringLiteral("  조정 대상 자재: %1개 (전체 %2개)").arg(eligible).arg(result.materials.size())
          << QStringLiteral("  조정금액 = %1").arg(format_won(result.adjustment_amount))
          << QStringLiteral("  선금공제금액 = %1").arg(format_won(result.advance_payment_deduction))
          << QStringLiteral("  최종조정금액 = %1").arg(format_won(result.final_adjustment_amount));
}

QString message_of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

}  // namespace

// Builds the page from top to bottom, fills the summary, then subscribes to result changes.
// `tabs_` keeps the tab widget separately because adding the page to a QTabWidget gives it another
// parent, so the parent could not be used later to find the current tab.
ReportTab::ReportTab(QTabWidget* parent, PageServices services)
    : QWidget(parent), services_(std::move(services)), tabs_(parent) {
    setObjectName("report_tab");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    // Status of the statutory constants, read once when the tab is built.
    auto* status_row = new QHBoxLayout();
    status_row->setContentsMargins(0, 0, 0, 8);
    status_row->setSpacing(0);
    status_row->addWidget(new QLabel(QStringLiteral("법령 상수 확인 상태:"), this));
    law_status_label_ = new QLabel(qtext(check_law_updates()), this);
    law_status_label_->setObjectName("law_status_label");
    law_status_label_->setContentsMargins(6, 0, 6, 0);
    // Changes a copy of the label's palette, so only this label turns red.
    QPalette red = law_status_label_->palette();
    red.setColor(QPalette::WindowText, QColor(QString::fromLatin1(kStatusColour)));
    law_status_label_->setPalette(red);
    status_row->addWidget(law_status_label_);
    status_row->addSpacing(10);
    auto* refresh_button = new QPushButton(QStringLiteral("새로고침"), this);
    refresh_button->setObjectName("refresh_button");
    status_row->addWidget(refresh_button);
    status_row->addStretch(1);
    layout->addLayout(status_row);
    // The button rebuilds the summary only; the status label beside it keeps the text it was given
    // above.
    connect(refresh_button, &QPushButton::clicked, this, &ReportTab::refresh_summary);

    summary_text_ = new SummaryBox(kSummaryLines, this);
    summary_text_->setObjectName("summary_text");
    summary_text_->setReadOnly(true);
    summary_text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    summary_text_->setWordWrapMode(QTextOption::WordWrap);
    // Stretch 1 gives this box the spare height, so the status and button rows keep theirs.
    layout->addWidget(summary_text_, 1);
    layout->addSpacing(8);

    auto* button_row = new QHBoxLayout();
    button_row->setContentsMargins(4, 0, 0, 0);
    button_row->setSpacing(8);  // 4 pixels on each side of every button
    const auto add_button = [&](const QString& text, const char* object_name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(object_name));
        button_row->addWidget(button);
        return button;
    };
    QPushButton* combined_button = add_button(QStringLiteral("엑셀 통합본 내보내기"), "export_combined_button");
    QPushButton* item_review_button =
        add_button(QStringLiteral("품목조정 검토의견서(초안) 작성"), "item_review_button");
    QPushButton* index_review_button =
        add_button(QStringLiteral("지수조정 검토의견서(초안) 작성"), "index_review_button");
    QPushButton* single_item_review_button =
        add_button(QStringLiteral("단품조정 검토의견서(초안) 작성"), "single_item_review_button");
    button_row->addStretch(1);
    layout->addLayout(button_row);
    connect(combined_button, &QPushButton::clicked, this, &ReportTab::export_combined_excel);
    // The three review buttons share one slot and differ only in the method they pass.
    connect(item_review_button, &QPushButton::clicked, this, [this] { generate_review(Method::item); });
    connect(index_review_button, &QPushButton::clicked, this, [this] { generate_review(Method::index); });
    connect(single_item_review_button, &QPushButton::clicked, this, [this] { generate_review(Method::single_item); });

    refresh_summary();
    // The panel stays editable above the report page: a result turning stale shows at once there.
    connect(&services_.results, &ResultStore::results_changed, this, [this] {
        // While another tab is in front the signal is ignored, which avoids rebuilding text nobody
        // sees.
        if (tabs_ != nullptr && tabs_->currentWidget() == this) refresh_summary();
    });
}

// Adds the note directly under a method's figures, so it has to be called before that block's
// closing blank line.
void ReportTab::append_stale_mark(QStringList& lines, Method method) const {
    if (services_.results.is_stale(method)) lines << QStringLiteral("  ") + stale_result_note();
}

// Rebuilds the text from nothing on each call: round, common data, then one block per stored
// result in the order service, item, index, single item. It changes no result, so it may be called
// at any time.
void ReportTab::refresh_summary() {
    QStringList lines;
    // The round line appears only with two or more rounds. shown_round() counts from zero, so the
    // second of three reads "2회차 (전체 3회차)".
    if (services_.results.round_count() > 1) {
        // The results below are those of the round chosen beside the tabs.
        lines << QStringLiteral("조정 회차: %1회차 (전체 %2회차)")
                     .arg(services_.results.shown_round() + 1)
                     .arg(services_.results.round_count());
    }
    // The context and the law rule are fetched before the first line is added, so when either
    // throws, the summary gets the request to fill in the common data in place of these lines.
    try {
        const ContractContext context = services_.common_panel.to_context();
        const LawRule& rule = get_law_rule(context.law_mode);
        // An empty name is shown as missing rather than refused, so a half-filled panel can still
        // be summarised.
        const auto or_missing = [](const std::string& name) {
            return name.empty() ? QStringLiteral("(미입력)") : qtext(name);
        };
        lines << QStringLiteral("공사(용역)명: ") + or_missing(context.project_name)
              << QStringLiteral("시공사/수행사: ") + or_missing(context.contractor_name)
              << QStringLiteral("적용 법령: %1  (%2)")
                     .arg(qtext(law_mode_value(context.law_mode)), qtext(law_rule_texts(rule).decree_citation))
              << QStringLiteral("법령 상수 최종 확인일: ") + qtext(format_date(rule.last_verified)) << QString();
    } catch (const std::exception&) {
        // Whatever is wrong with the common data, the summary asks for it first and still shows results.
        lines << QStringLiteral("※ 공통 정보를 먼저 입력해주세요.") << QString();
    }

    // The hint needs all four results to be absent; a single-item result alone is enough to
    // suppress it.
    if (!services_.results.last_item_result() && !services_.results.last_index_result() &&
        !services_.results.last_service_result() && !services_.results.last_single_item_result()) {
        lines << QStringLiteral("아직 계산된 결과가 없습니다. %1/%2/%3 탭에서 먼저 계산해주세요.")
                     .arg(label_of(Method::item), label_of(Method::index), label_of(Method::service));
    }
    if (services_.results.last_service_result()) {
        // The stored service entry wraps its calculation, hence the extra `service_result` step
        // that the other methods do not have.
        const ServiceAdjustmentResult& service = services_.results.last_service_result()->service_result;
        lines << QStringLiteral("[%1 결과]").arg(label_of(Method::service));
        append_value_lines(lines, shown_outcome(service));
        append_stale_mark(lines, Method::service);
        lines << QStringLiteral("  → '%1' 탭에서 실제 제출 서식(1~5,10번 시트) 엑셀로 내보낼 수 있습니다.")
                     .arg(label_of(Method::service))
              << QString();
    }
    if (services_.results.last_item_result()) {
        const ItemAdjustmentResult& item = *services_.results.last_item_result();
        lines << QStringLiteral("[%1 결과]").arg(label_of(Method::item));
        append_value_lines(lines, shown_outcome(item));
        append_stale_mark(lines, Method::item);
        lines << QString();
    }
    if (services_.results.last_index_result()) {
        const IndexAdjustmentResult& index = *services_.results.last_index_result();
        lines << QStringLiteral("[%1 결과]").arg(label_of(Method::index));
        append_value_lines(lines, shown_outcome(index));
        append_stale_mark(lines, Method::index);
    }
    if (services_.results.last_single_item_result()) {
        // The index block ends without a blank line while the service and item blocks end with
        // one, so a separator is added only when the last line has text. After an item block alone
        // nothing is added; after an index block one blank line is.
        if (!lines.isEmpty() && !lines.last().isEmpty()) lines << QString();
        lines << QStringLiteral("[%1 결과]").arg(label_of(Method::single_item));
        append_single_item_lines(lines, *services_.results.last_single_item_result());
        append_stale_mark(lines, Method::single_item);
    }
    // Replaces the whole content, so nothing of the previous summary remains.
    summary_text_->setPlainText(lines.join('\n'));
}

// Reads the current case afresh on each call. Both exports call it inside their try block, so a
// failure while listing the rounds is reported like a failed save.
std::vector<RoundOutcome> ReportTab::listed_rounds() const {
    return rounds_to_list(services_.current_case(), InputReading::desktop());
}

// Writes whichever of the item, index and single-item results exist into one workbook; one of them
// is enough. Every early return comes before the file is written.
void ReportTab::export_combined_excel() {
    // The combined workbook holds the works contract's calculations; a service result alone has no
    // sheet here.
    if (!services_.results.last_item_result() && !services_.results.last_index_result() &&
        !services_.results.last_single_item_result()) {
        services_.prompts.warning(this, QStringLiteral("안내"),
                                  QStringLiteral("먼저 %1 또는 %2 탭에서 계산해주세요.")
                                      .arg(label_of(Method::item), label_of(Method::index)));
        return;
    }
    // Asked before the file dialog, so a user who declines is not made to choose a path first.
    if (!confirm_stale_export(this, services_.prompts, services_.results,
                              {Method::item, Method::index, Method::single_item})) {
        return;
    }
    const std::optional<QString> path = services_.prompts.save_file(
        this, QString(), FileType{QStringLiteral("Excel 파일"), {QStringLiteral("*.xlsx")}}, QStringLiteral(".xlsx"),
        services_.proposed_path(QStringLiteral("물가변동_조정내역_통합.xlsx")));
    if (!path) return;
    try {
        const ContractContext context = services_.common_panel.to_context();
        // Lives only inside the try block: it is destroyed before the handler runs and before the
        // success message, so both boxes appear with the normal cursor.
        const BusyCursor busy;
        // The item, index and single-item results are passed as the store holds them, possibly
        // empty, because only one of the three is known to exist here.
        export_combined(services_.results.last_item_result(), services_.results.last_index_result(), context,
                        to_path(*path), services_.results.last_single_item_result(), listed_rounds());
    } catch (const std::exception& failure) {
        services_.prompts.error(this, QStringLiteral("저장 오류"), message_of(failure));
        return;
    }
    services_.prompts.information(this, QStringLiteral("완료"), QStringLiteral("저장했습니다:\n") + *path);
}

// Writes the review opinion for one method. The first switch only tests for a result, since the
// results have different types; the second hands the chosen one to the writer.
void ReportTab::generate_review(Method method) {
    const ResultStore& results = services_.results;
    const QString label = label_of(method);
    bool present = false;
    switch (method) {
        case Method::item: present = results.last_item_result().has_value(); break;
        case Method::index: present = results.last_index_result().has_value(); break;
        case Method::single_item: present = results.last_single_item_result().has_value(); break;
        case Method::service: break;  // its request workbook is written on its own page
    }
    // `present` stays false for the service method, so that value ends here with the warning and
    // never reaches the writing below.
    if (!present) {
        services_.prompts.warning(this, QStringLiteral("안내"),
                                  QStringLiteral("먼저 %1 탭에서 계산해주세요.").arg(label));
        return;
    }
    // Only the chosen method is checked, so a stale result of another method does not raise the
    // question.
    if (!confirm_stale_export(this, services_.prompts, services_.results, {method})) return;
    const std::optional<QString> path = services_.prompts.save_file(
        this, QString(), FileType{QStringLiteral("Word 문서"), {QStringLiteral("*.docx")}}, QStringLiteral(".docx"),
        services_.proposed_path(QStringLiteral("물가변동_검토의견서_%1.docx").arg(label)));
    // A cancelled dialog ends silently, with neither an error nor a completion message.
    if (!path) return;
    try {
        // Read inside the try block because to_context() may throw on the panel's data; the
        // message is then shown as a save error and nothing has been written.
        const ContractContext context = services_.common_panel.to_context();
        const BusyCursor busy;
        const std::vector<RoundOutcome> rounds = listed_rounds();
        // No purpose text: the document carries its standard purpose paragraph.
        const auto write = [&](const auto& result) {
            generate_review_opinion(result, context, to_path(*path), std::nullopt, rounds);
        };
        // Dereferencing the optionals relies on the `present` test above; a method added here
        // needs its case in both switches.
        switch (method) {
            case Method::item: write(*results.last_item_result()); break;
            case Method::index: write(*results.last_index_result()); break;
            case Method::single_item: write(*results.last_single_item_result()); break;
            case Method::service: break;
        }
    } catch (const std::exception& failure) {
        services_.prompts.error(this, QStringLiteral("저장 오류"), message_of(failure));
        return;
    }
    // Reached only when the writer returned without throwing, so the path shown is that of a
    // document just written.
    services_.prompts.information(
        this, QStringLiteral("완료"),
        QStringLiteral(
            "검토의견서 초안을 저장했습니다:\n%1\n\n⚠ 자동 생성된 초안입니다. 제출 전 반드시 내용을 검토·보완해주세요.")
            .arg(*path));
}

}  // namespace semir::ui
