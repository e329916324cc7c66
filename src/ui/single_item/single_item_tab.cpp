/*
 * Edits a list of materials, calculates their adjustment and shows the outcome beside each row and
 * as a summary. The page's inputs are materials_ and two entries; case_section() and
 * show_case_section() carry them as one unit for the case, the calculation and the undo history.
 * The result lives in the shared store, and results_shown_ says whether the table may display it.
 * A row edit drops that flag, redraws and notes the change; calculate() stores the result, raises
 * the flag and then redraws.
 */
#include "ui/single_item/single_item_tab.h"

#include "calc_engine/law_rules.h"
#include "case/engine_input.h"
#include "report/single_item_export.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/session/result_store.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/single_item/material_dialog.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/tree_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <utility>

namespace semir::ui {
namespace {

constexpr Qt::Alignment kText = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kFigure = Qt::AlignRight | Qt::AlignVCenter;

// The inputs, then what the calculation found for each material; narrow enough that all of them
// show in a window 1200 pixels wide (a long verdict shows whole on hovering).
const TableColumn kColumns[] = {
    {"name", "자재명", 90, kText},
    {"spec", "규격", 85, kText},
    {"unit", "단위", 40, Qt::AlignCenter},
    {"qty", "잔여수량", 65, kFigure},
    {"share_amount", "자재금액(M)", 100, kFigure},
    {"a", "계약단가(a)", 80, kFigure},
    {"b", "입찰시단가(b)", 85, kFigure},
    {"c", "물가변동시단가(c)", 105, kFigure},
    {"share_rate", "비중(M/T)", 65, kFigure},
    {"fluctuation_rate", "등락률", 60, kFigure},
    {"verdict", "판정", 190, kText},
    {"e", "단가변동(e)", 75, kFigure},
    {"amount", "변동금액", 95, kFigure},
};
// The eight inputs fill columns 0 to 7, so the results begin at 8. It has to move along with
// kColumns when an input column is added or removed.
constexpr int kFirstResultColumn = 8;

// Between the row buttons, and on each side of "계산하기", which stands apart from them.
constexpr int kButtonGap = 4;
constexpr int kWideButtonGap = 20;

// The cells are matched to kColumns by position, so their order must be that of its first eight
// entries.
QStringList input_cells(const SingleItemMaterialTexts& material) {
    return {qtext(material.name),
            qtext(material.spec),
            qtext(material.unit),
            qtext(material.remaining_qty),
            format_typed_amount(material.share_amount),
            format_typed_amount(material.contract_unit_price),
            format_typed_amount(material.bid_unit_price),
            format_typed_amount(material.adjustment_unit_price)};
}

// A material left out shows why (its share or its movement short of the regime's threshold).
QStringList result_cells(const SingleItemMaterialResult& result) {
    // Five cells for columns 8 to 12, in the order of kColumns. The last two are blank rather than
    // zero for a material left out, which keeps it apart from one whose price did not move.
    return {qtext(single_item_rate_text(result.share_rate)), qtext(single_item_rate_text(result.fluctuation_rate)),
            qtext(result.reason), result.eligible ? format_amount(result.unit_price_change) : QString(),
            result.eligible ? format_amount(result.amount_change) : QString()};
}

}  // namespace

// The undo history works on whole sections: the first callback takes a snapshot of the page, the
// second puts one back. The two entries above the table are thus restored together with the
// materials.
SingleItemTab::SingleItemTab(QTabWidget* parent, PageServices services)
    : QWidget(parent),
      services_(std::move(services)),
      undo_(
          services.history, [this] { return case_section(); },
          [this](const SingleItemSection& section) { show_case_section(section); }) {
    setObjectName("single_item_tab");
    build_layout();
    // Has to follow build_layout(), which creates the entries. textChanged also fires when
    // setText() alters a text, so amounts put back by undo or by loading a case count as changed
    // inputs just like typed ones.
    for (QLineEdit* entry : {works_cost_total_entry_, overhead_rate_entry_}) {
        connect(entry, &QLineEdit::textChanged, this,
                [this] { services_.results.note_inputs_changed(InputScope::single_item); });
    }
}

// The page keeps no copy, so a result replaced or dropped in the store is seen here at once.
const std::optional<SingleItemResult>& SingleItemTab::last_result() const {
    return services_.results.last_single_item_result();
}

void SingleItemTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    // The works' total against which each material's share is measured, and the 제경비 rate.
    const AmountAndRateStrip strip =
        amount_and_rate_strip(this, QStringLiteral("재료비+노무비+경비 합계(T)"), "works_cost_total_entry",
                              QStringLiteral("제경비율(0~1, 예 0.123, 없으면 0)"), "overhead_rate_entry");
    works_cost_total_entry_ = strip.amount;
    overhead_rate_entry_ = strip.rate;
    layout->addLayout(strip.layout);
    table_ = make_tree_table("material_table", kColumns, 4, this);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setToolTip(
        QStringLiteral("특정규격 자재 중 비중(M/T)이 기준을 넘고 입찰시 대비 단가 등락률이 기준 이상인 자재만 따로 "
                       "조정합니다. 품목조정률의 3% 요건은 적용하지 않습니다."));
    layout->addWidget(table_, 2);  // a few materials: the summary's lines get more of the height
    rows_table_ = new RowTable<SingleItemMaterialTexts>(
        materials_,
        RowTableSetup{.page = this,
                      .view = table_,
                      .prompts = &services_.prompts,
                      .select_hint = QStringLiteral("먼저 표에서 자재 행을 선택해주세요."),
                      .record = [this](const std::function<void()>& change) { undo_.record(change); },
                      .redraw =
                          [this] {
                              // The flag must fall before the table is drawn. Changing one of
                              // three materials leaves three rows against three results, so the
                              // count check in refresh_table() would pass and old figures would
                              // stand beside the new input.
                              results_shown_ = false;
                              refresh_table();
                              services_.results.note_inputs_changed(InputScope::single_item);
                          }},
        [this](const std::optional<SingleItemMaterialTexts>& initial) {
            // An empty `initial` means a new material, a filled one the row being edited. `result`
            // is copied out before the dialog goes out of scope, and it is empty after a cancel.
            MaterialDialog dialog(window(), services_.prompts,
                                  initial ? QStringLiteral("자재 수정") : QStringLiteral("자재 추가"), initial);
            dialog.exec();
            return dialog.result;
        });
    using Cell = RowTable<SingleItemMaterialTexts>::CellColumn;
    // The numbers are table columns, so they must agree with the order in input_cells(). Columns 8
    // and up are not listed, as they hold calculated values.
    rows_table_->type_in_cells(
        {Cell{0, &SingleItemMaterialTexts::name}, Cell{1, &SingleItemMaterialTexts::spec},
         Cell{2, &SingleItemMaterialTexts::unit}, Cell{3, &SingleItemMaterialTexts::remaining_qty, true},
         Cell{4, &SingleItemMaterialTexts::share_amount, true},
         Cell{5, &SingleItemMaterialTexts::contract_unit_price, true},
         Cell{6, &SingleItemMaterialTexts::bid_unit_price, true},
         Cell{7, &SingleItemMaterialTexts::adjustment_unit_price, true}},
        &MaterialDialog::checked, SingleItemMaterialTexts{"자재", "", "", "0", "0", "0", "1", "1"});

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    auto* add_button = named_button(this, QStringLiteral("자재 추가"), "add_material_button");
    auto* edit_button = named_button(this, QStringLiteral("자재 수정"), "edit_material_button");
    auto* delete_button = named_button(this, QStringLiteral("자재 삭제"), "delete_material_button");
    QAbstractButton* undo_button = undo_.make_button(
        this, "undo_materials_button",
        QStringLiteral("이 사례의 마지막 변경(자재 표의 칸 입력·추가·수정·삭제, 다른 탭과 공통 정보 포함)을 "
                       "되돌립니다 (Ctrl+Z)"));
    QAbstractButton* redo_button =
        undo_.make_redo_button(this, "redo_materials_button", QStringLiteral("되돌린 변경을 다시 적용합니다 (Ctrl+Y)"));
    auto* calculate_button = named_button(this, QStringLiteral("계산하기"), "calculate_button");
    auto* export_button = named_button(this, QStringLiteral("엑셀로 내보내기"), "export_button");
    buttons->addWidget(add_button);
    buttons->addWidget(edit_button);
    buttons->addWidget(delete_button);
    buttons->addWidget(undo_button);
    buttons->addWidget(redo_button);
    // 16 pixels here and the layout's own 4 make the 20 of kWideButtonGap.
    buttons->addSpacing(kWideButtonGap - kButtonGap);  // the layout adds its own gap on one side only
    buttons->addWidget(calculate_button);
    buttons->addSpacing(kWideButtonGap - kButtonGap);
    buttons->addWidget(export_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add_button, &QPushButton::clicked, this, &SingleItemTab::add_material);
    connect(edit_button, &QPushButton::clicked, this, &SingleItemTab::edit_selected_material);
    connect(delete_button, &QPushButton::clicked, this, &SingleItemTab::delete_selected_material);
    connect(calculate_button, &QPushButton::clicked, this, &SingleItemTab::calculate);
    connect(export_button, &QPushButton::clicked, this, &SingleItemTab::export_excel);

    summary_label_ = add_summary_box(this, layout, Qt::PlainText, services_.results, Method::single_item);
}

void SingleItemTab::refresh_table() {
    table_->clear();
    const std::optional<SingleItemResult>& result = last_result();
    // Results are paired with materials by index, so the sizes must agree before a row reads its
    // result. With four materials and a result for three, the table shows the inputs alone.
    const bool with_results = results_shown_ && result && result->materials.size() == materials_.size();
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        QStringList cells = input_cells(materials_[i]);
        if (with_results) cells << result_cells(result->materials[i]);
        QTreeWidgetItem* row = add_tree_row(table_, i, cells);
        // Column 8 + 2 = 10 is the verdict, which is often wider than its cell.
        if (with_results) row->setToolTip(kFirstResultColumn + 2, qtext(result->materials[i].reason));
    }
}

QString SingleItemTab::summary() const { return summary_label_->text(); }

void SingleItemTab::add_material() { rows_table_->add(); }

void SingleItemTab::edit_selected_material() { rows_table_->edit_selected(); }

void SingleItemTab::delete_selected_material() { rows_table_->delete_selected(); }

void SingleItemTab::undo() { undo_.undo(); }

void SingleItemTab::calculate() {
    if (materials_.empty()) {
        services_.prompts.warning(this, QStringLiteral("안내"), QStringLiteral("먼저 자재 행을 추가해주세요."));
        return;
    }
    // Nothing of the page changes until the engine has returned a whole result.
    std::optional<SingleItemResult> result;
    // The common panel and the page are both read inside the callback, so a refused entry in
    // either is handled in the same way. `result` is used further down only when run_calculation()
    // returns true.
    const bool calculated = run_calculation(this, services_.prompts, [&] {
        const ContractContext context = services_.common_panel.to_context();
        // The case's own reading, as semir-cli single-item reads the file.
        const SingleItemInput input = build_single_item_input(case_section(), context, InputReading::desktop());
        // Comes after the inputs are read, so it covers the engine's work and not the reading; it
        // lasts until the callback ends.
        const BusyCursor busy;
        result = calc_single_item_adjustment(input);
        warn_of_claim_deadline(*result, services_, context);
    });
    if (!calculated) return;

    // The store comes first because the drawing below reads from it. `result` has been moved from,
    // so the summary takes last_result() instead.
    services_.results.store_single_item_result(std::move(*result));
    results_shown_ = true;
    refresh_table();
    show_summary(*last_result());
}

void SingleItemTab::show_summary(const SingleItemResult& result) {
    // With two of three materials eligible the line below reads "조정 대상 자재: 2개 (전체 3개)".
    std::size_t eligible = 0;
    for (const SingleItemMaterialResult& material : result.materials) eligible += material.eligible ? 1 : 0;
    // The rule is taken from the result's own law_mode, not from the common panel, so the period
    // text fits the calculation even if the panel has been changed since.
    const LawRuleTexts law = law_rule_texts(get_law_rule(result.law_mode));
    QStringList lines;
    lines << QStringLiteral("조정금액 = %1  (%2)")
                 .arg(format_won(result.adjustment_amount),
                      result.is_increase ? QStringLiteral("증액") : QStringLiteral("감액"))
          << QStringLiteral("선금공제금액 = %1").arg(format_won(result.advance_payment_deduction))
          << QStringLiteral("최종조정금액 = %1").arg(format_won(result.final_adjustment_amount))
          << QStringLiteral("조정 대상 자재: %1개 (전체 %2개)").arg(eligible).arg(result.materials.size())
          << QStringLiteral("기간요건(%1): %2 (경과 %3일)")
                 .arg(qtext(law.period),
                      result.meets_period_requirement ? QStringLiteral("충족") : QStringLiteral("미충족"))
                 .arg(result.elapsed_days);
    // Each warning gets a line of its own after the fixed ones; with no warnings the summary ends
    // at the period line.
    for (const std::string& warning : result.warnings) lines << QStringLiteral("⚠ ") + qtext(warning);
    summary_label_->setText(lines.join(QLatin1Char('\n')));
}

void SingleItemTab::export_excel() {
    // The callback dereferences last_result(), so it may run only when the has_value() passed here
    // is true.
    export_workbook(this, services_, Method::single_item, last_result().has_value(),
                    QStringLiteral("물가변동_단품조정_산출표.xlsx"),
                    [this](const ContractContext& context, const std::filesystem::path& path) {
                        export_single_item_adjustment(*last_result(), context, path);
                    });
}

// The texts go out as they stand in the entries, unparsed, so a half-typed number survives saving
// and undo. Checking is left to calculate().
SingleItemSection SingleItemTab::case_section() const {
    SingleItemSection section;
    section.works_cost_total = utf8(works_cost_total_entry_->text());
    section.overhead_rate = utf8(overhead_rate_entry_->text());
    section.materials = materials_;
    return section;
}

void SingleItemTab::show_case_section(const SingleItemSection& section) {
    // These two are set even when the materials turn out to be the same, so they must stay ahead
    // of the early return below.
    works_cost_total_entry_->setText(qtext(section.works_cost_total));
    overhead_rate_entry_->setText(qtext(section.overhead_rate));
    // Unchanged materials keep their result columns, as when only the amounts above the table change.
    if (section.materials == materials_) return;
    materials_ = section.materials;
    // The new materials may be as many as the old ones, so the count alone would not keep the
    // former results off the table.
    results_shown_ = false;
    rows_table_->redraw();
}

void SingleItemTab::clear_result_display() {
    // Another case is on screen: the materials of the one before are nothing to go back to.
    undo_.clear();
    // Only the display is reset. The store keeps its result, which show_stored_result() depends on
    // when it calls this method first.
    results_shown_ = false;
    refresh_table();
    summary_label_->setText(not_calculated_text());
}

// Expects the case's materials to be in place already, since the stored result is matched to them
// by row. Clearing first drops the previous case's undo steps and leaves the "not calculated" text
// standing when the store has no result.
void SingleItemTab::show_stored_result() {
    clear_result_display();
    if (!last_result()) return;
    results_shown_ = true;
    refresh_table();
    show_summary(*last_result());
}

}  // namespace semir::ui
