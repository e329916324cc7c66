/*
 * Runs the service-contract page: three rates, a table of jobs and a table of direct expenses go
 * in, and a price adjustment comes out as a summary and a workbook. The inputs are kept as texts,
 * in the entries and two vectors, and case_section gathers them for both the undo history and the
 * calculation. Edits reach the vectors through two RowTable objects that share one history, and a
 * redraw reports changed inputs to the result store. The calculated result lives in that store,
 * not here, so the export and the redisplayed summary read it from there. build_layout must run
 * before anything else touches the widgets.
 */
#include "ui/service/service_contract_tab.h"

#include "case/engine_input.h"
#include "entry_text/pasted_rows.h"
#include "report/service_contract_report_export.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/service/direct_expense_dialog.h"
#include "ui/service/personnel_dialog.h"
#include "ui/session/result_store.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/tree_table.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <string>

namespace semir::ui {
namespace {

const QString kHintTitle = QStringLiteral("안내");

// The job table's columns, left to right.
const TableColumn kPersonnelColumns[] = {
    {"name", "직종명", 130, Qt::AlignLeft | Qt::AlignVCenter},
    {"unit", "단위", 95, Qt::AlignCenter},
    // Figures from the right, as in a spreadsheet.
    {"total_qty", "전체수량(D)", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"a", "계약체결단가(A)", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"b", "계약내역서단가(B)", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"c", "조정기준일단가(C)", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"planned", "계획투입", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"actual", "실투입", 95, Qt::AlignRight | Qt::AlignVCenter},
    {"completed", "기성누계", 95, Qt::AlignRight | Qt::AlignVCenter},
};

// The direct-expense table's columns; the rate is shown as stored: a fraction (0.03), or a percentage
// (3%) when typed as one.
const TableColumn kDirectExpenseColumns[] = {
    {"name", "항목명", 160, Qt::AlignLeft | Qt::AlignVCenter},
    {"rate", "비율(직접인건비 대비)", 140, Qt::AlignRight | Qt::AlignVCenter},
};

QLineEdit* rate_entry(const char* object_name, QWidget* parent) { return named_entry(parent, object_name, 10); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The tab

ServiceContractTab::ServiceContractTab(QTabWidget* parent, PageServices services)
    : QWidget(parent),
      services_(std::move(services)),
      undo_(
          services.history, [this] { return case_section(); },
          [this](const ServiceSection& section) { show_case_section(section); }) {
    setObjectName("service_contract_tab");
    // This has to come before the loop below, which connects the three rate entries that
    // build_layout creates.
    build_layout();
    // textChanged fires for setText as well as for typing, so showing a case with different rates
    // also counts as a change of inputs. Setting the text an entry already has emits nothing.
    for (QLineEdit* entry : {overhead_rate_entry_, technical_fee_rate_entry_, vat_rate_entry_}) {
        connect(entry, &QLineEdit::textChanged, this,
                [this] { services_.results.note_inputs_changed(InputScope::service); });
    }
}

// The tab holds no copy of its own: this refers to the store's slot, which is empty while there is
// no service result.
const std::optional<FullServiceAdjustmentResult>& ServiceContractTab::last_full_result() const {
    return services_.results.last_service_result();
}

// Builds the page from top to bottom. Within it, a tree widget must exist before the RowTable that
// is given it as its view, and both row tables must be made before a button can be clicked,
// because the slots use them without a null check.
void ServiceContractTab::build_layout() {
    // The page fits the window as it is: the two tables and the summary scroll inside themselves.
    QWidget* page = this;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);

    // 1. Rates.
    auto* rates = new QGroupBox(QStringLiteral("비율 입력"), page);
    rates->setObjectName("rates_frame");
    auto* rates_row = new QHBoxLayout(rates);
    rates_row->setContentsMargins(8, 8, 8, 8);
    overhead_rate_entry_ = rate_entry("overhead_rate_entry", rates);
    technical_fee_rate_entry_ = rate_entry("technical_fee_rate_entry", rates);
    vat_rate_entry_ = rate_entry("vat_rate_entry", rates);
    rates_row->addWidget(new QLabel(QStringLiteral("제경비율(직접인건비 대비, 예 0.749)"), rates));
    rates_row->addWidget(with_rate_hint(overhead_rate_entry_, rates));
    rates_row->addWidget(new QLabel(QStringLiteral("기술료율((인건비+제경비) 대비, 예 0.145)"), rates));
    rates_row->addWidget(with_rate_hint(technical_fee_rate_entry_, rates));
    rates_row->addWidget(new QLabel(QStringLiteral("부가세율(예 0.1)"), rates));
    rates_row->addWidget(with_rate_hint(vat_rate_entry_, rates));
    rates_row->addStretch(1);
    layout->addWidget(rates);

    // 2. Jobs: the table takes the remaining height.
    auto* jobs = new QGroupBox(QStringLiteral("직종/인원 구성 (자유 입력)"), page);
    jobs->setObjectName("personnel_frame");
    auto* jobs_layout = new QVBoxLayout(jobs);
    jobs_layout->setContentsMargins(8, 8, 8, 8);
    tree_ = make_tree_table("personnel_tree", kPersonnelColumns, 3, jobs);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Nine columns may be wider than the page: the three rows stay in view under a horizontal bar.
    tree_->setMinimumHeight(tree_->minimumHeight() + tree_->horizontalScrollBar()->sizeHint().height());
    jobs_layout->addWidget(tree_);
    // The direct expenses stand at the right of the jobs, so that the page fits a small screen.
    auto* tables = new QHBoxLayout;
    // The jobs box gets stretch 1 and the expenses box, added to the same row further down, gets
    // 0, so extra width goes to the nine job columns.
    tables->addWidget(jobs, 1);
    layout->addLayout(tables, 3);

    // 3. Job buttons.
    auto* job_buttons = new QHBoxLayout;
    auto* add_job = named_button(page, QStringLiteral("직종 추가"), "add_personnel_button");
    auto* edit_job = named_button(page, QStringLiteral("직종 수정"), "edit_personnel_button");
    auto* delete_job = named_button(page, QStringLiteral("직종 삭제"), "delete_personnel_button");
    job_buttons->addWidget(add_job);
    job_buttons->addWidget(edit_job);
    job_buttons->addWidget(delete_job);
    auto* paste_jobs = named_button(page, QStringLiteral("붙여넣기"), "paste_personnel_button");
    paste_jobs->setToolTip(
        QStringLiteral("스프레드시트에서 복사한 직종 행을 표의 칸 순서대로 표 끝에 붙입니다 (Ctrl+V)"));
    job_buttons->addWidget(paste_jobs);
    job_buttons->addWidget(
        undo_.make_button(page, "undo_service_button",
                          QStringLiteral("이 사례의 마지막 변경(직종·직접경비 표의 칸 입력·추가·수정·삭제·붙여넣기, "
                                         "다른 탭과 공통 정보 포함)을 되돌립니다 (Ctrl+Z)")));
    job_buttons->addWidget(
        undo_.make_redo_button(page, "redo_service_button", QStringLiteral("되돌린 변경을 다시 적용합니다 (Ctrl+Y)")));
    job_buttons->addStretch(1);
    layout->addLayout(job_buttons);
    connect(paste_jobs, &QPushButton::clicked, this, &ServiceContractTab::paste_personnel);
    // Both tables record their changes in the page's one history.
    const auto table_setup = [this](QAbstractItemView* view, const QString& select_hint, std::function<void()> redraw) {
        // The setup outlives this function, so its callbacks capture the tab itself and no local
        // variable. Sending record through undo_ is what makes a change in either table a step of
        // the same history; a change made around it could not be taken back.
        return RowTableSetup{.page = this,
                             .view = view,
                             .prompts = &services_.prompts,
                             .select_hint = select_hint,
                             .record = [this](const std::function<void()>& change) { undo_.record(change); },
                             .redraw = std::move(redraw)};
    };
    jobs_table_ = new RowTable<JobTexts>(
        trackings_,
        table_setup(tree_, QStringLiteral("먼저 표에서 직종 행을 선택해주세요."),
                    [this] { refresh_personnel_table(); }),
        [this](const std::optional<JobTexts>& initial) {
            // An empty initial means a new job and a filled one means an edit, which decides the
            // title as well as the starting texts. The dialog lives on the stack, so its result is
            // copied out before it is destroyed. After a cancel that result is an empty optional.
            PersonnelDialog dialog(window(), services_.prompts,
                                   initial ? QStringLiteral("직종 수정") : QStringLiteral("직종 추가"), initial);
            dialog.exec();
            return dialog.result;
        });
    jobs_table_->accept_pastes(
        [](const std::string& text) {
            // Pasted rows are read into engine jobs first and then written back with job_texts, as
            // PersonnelDialog::checked does, so a pasted job is stored in the same form as a typed
            // one.
            std::vector<JobTexts> pasted;
            for (const PersonnelTracking& job : read_pasted_personnel_rows(text)) pasted.push_back(job_texts(job));
            return pasted;
        },
        personnel_paste_columns());
    jobs_table_->paste_on_key_of(tree_);
    using JobCell = RowTable<JobTexts>::CellColumn;
    // The numbers are positions in kPersonnelColumns. Moving a column there means changing the
    // index here and the order of the cells in refresh_personnel_table, or a typed value would
    // land in another field. The flag is set for the seven figures, columns 2 to 8, and left out
    // for the name and the unit. A typed cell goes through the same check as the dialog.
    jobs_table_->type_in_cells(
        {JobCell{0, &JobTexts::name}, JobCell{1, &JobTexts::unit}, JobCell{2, &JobTexts::total_quantity, true},
         JobCell{3, &JobTexts::contract_time_price, true}, JobCell{4, &JobTexts::contract_book_price, true},
         JobCell{5, &JobTexts::adjustment_time_price, true}, JobCell{6, &JobTexts::planned_quantity, true},
         JobCell{7, &JobTexts::actual_quantity, true}, JobCell{8, &JobTexts::completed_quantity, true}},
        &PersonnelDialog::checked, JobTexts{"직종", "개월", "0", "1", "0", "0", "0", "0", "0"});
    connect(add_job, &QPushButton::clicked, this, &ServiceContractTab::add_personnel);
    connect(edit_job, &QPushButton::clicked, this, &ServiceContractTab::edit_personnel);
    connect(delete_job, &QPushButton::clicked, this, &ServiceContractTab::delete_personnel);

    // 4. Direct expenses: a three-row table and its buttons stacked at its right.
    auto* expenses = new QGroupBox(QStringLiteral("직접경비 세부항목 (선택)"), page);
    expenses->setObjectName("direct_expense_frame");
    auto* expenses_row = new QHBoxLayout(expenses);
    expenses_row->setContentsMargins(8, 8, 8, 8);
    expenses_row->setSpacing(12);
    de_tree_ = make_tree_table("de_tree", kDirectExpenseColumns, 3, expenses);
    // Three rows show; more scroll.
    de_tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    de_tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A maximum equal to the minimum fixes the height. Without it the table would grow along with
    // the jobs table beside it, which takes the spare height of the page.
    de_tree_->setMaximumHeight(de_tree_->minimumHeight());
    // 160 and 140 are the widths of the two columns in kDirectExpenseColumns, and the frame is
    // added once for each side: with a frame of 1 pixel the minimum is 302. The horizontal bar is
    // off, so a narrower table would cut off the rate with no way to scroll to it. Change the sum
    // together with those widths.
    de_tree_->setMinimumWidth(160 + 140 + 2 * de_tree_->frameWidth());
    expenses_row->addWidget(de_tree_);
    auto* expense_buttons = new QVBoxLayout;
    auto* add_expense = named_button(expenses, QStringLiteral("항목 추가"), "add_direct_expense_button");
    auto* edit_expense = named_button(expenses, QStringLiteral("항목 수정"), "edit_direct_expense_button");
    auto* delete_expense = named_button(expenses, QStringLiteral("항목 삭제"), "delete_direct_expense_button");
    expense_buttons->addWidget(add_expense);
    expense_buttons->addWidget(edit_expense);
    expense_buttons->addWidget(delete_expense);
    expense_buttons->addStretch(1);
    expenses_row->addLayout(expense_buttons);
    tables->addWidget(expenses, 0);
    connect(add_expense, &QPushButton::clicked, this, &ServiceContractTab::add_direct_expense);
    connect(edit_expense, &QPushButton::clicked, this, &ServiceContractTab::edit_direct_expense);
    connect(delete_expense, &QPushButton::clicked, this, &ServiceContractTab::delete_direct_expense);

    expenses_table_ = new RowTable<DirectExpenseTexts>(
        direct_expense_items_,
        table_setup(de_tree_, QStringLiteral("먼저 표에서 직접경비 항목을 선택해주세요."),
                    [this] { refresh_de_table(); }),
        [this](const std::optional<DirectExpenseTexts>& initial) {
            // Works like the job form above: the title follows from whether there is a line to
            // edit, and an empty result means the user gave up.
            DirectExpenseDialog dialog(
                window(), services_.prompts,
                initial ? QStringLiteral("직접경비 항목 수정") : QStringLiteral("직접경비 항목 추가"), initial);
            dialog.exec();
            return dialog.result;
        });
    using ExpenseCell = RowTable<DirectExpenseTexts>::CellColumn;
    // The rate alone is flagged as a figure. Its check keeps a percentage as typed, so "3%" in the
    // cell stays "3%" and is not redrawn as 0.03.
    expenses_table_->type_in_cells(
        {ExpenseCell{0, &DirectExpenseTexts::name}, ExpenseCell{1, &DirectExpenseTexts::rate, true}},
        &DirectExpenseDialog::checked, DirectExpenseTexts{"항목", "0"});

    // 5. Calculate and export.
    auto* actions = new QHBoxLayout;
    auto* calculate = named_button(page, QStringLiteral("계산하기"), "calculate_button");
    auto* export_excel =
        named_button(page, QStringLiteral("조정요구서 엑셀 내보내기 (1~5,10번 시트)"), "export_button");
    actions->addWidget(calculate);
    actions->addWidget(export_excel);
    actions->addStretch(1);
    layout->addLayout(actions);
    connect(calculate, &QPushButton::clicked, this, &ServiceContractTab::calculate);
    connect(export_excel, &QPushButton::clicked, this, &ServiceContractTab::export_excel);

    // 6. Summary box.
    summary_label_ = add_summary_box(page, layout, Qt::PlainText, services_.results, Method::service);
}

QString ServiceContractTab::overhead_rate_text() const { return overhead_rate_entry_->text(); }
QString ServiceContractTab::technical_fee_rate_text() const { return technical_fee_rate_entry_->text(); }
QString ServiceContractTab::vat_rate_text() const { return vat_rate_entry_->text(); }
QString ServiceContractTab::summary() const { return summary_label_->text(); }
// The three rate setters go through setText, so a new text reaches the textChanged connection of
// the constructor and is reported to the result store like typing.
void ServiceContractTab::set_overhead_rate_text(const QString& text) { overhead_rate_entry_->setText(text); }
void ServiceContractTab::set_technical_fee_rate_text(const QString& text) { technical_fee_rate_entry_->setText(text); }
void ServiceContractTab::set_vat_rate_text(const QString& text) { vat_rate_entry_->setText(text); }

// Redraws the whole table from trackings_, which is the data; the tree is just its picture. The
// closing call reports changed inputs on every redraw, even when the rows are the same as before,
// so this must not be used merely to repaint after a calculation.
void ServiceContractTab::refresh_personnel_table() {
    tree_->clear();
    for (std::size_t i = 0; i < trackings_.size(); ++i) {
        const JobTexts& job = trackings_[i];
        // The cells follow the order of kPersonnelColumns. The row gets its index in trackings_,
        // so rows and vector must stay in the same order. The three prices are formatted for
        // display, while the quantities are shown exactly as stored.
        add_tree_row(
            tree_, i,
            {qtext(job.name), qtext(job.unit), qtext(job.total_quantity), format_typed_amount(job.contract_time_price),
             format_typed_amount(job.contract_book_price), format_typed_amount(job.adjustment_time_price),
             qtext(job.planned_quantity), qtext(job.actual_quantity), qtext(job.completed_quantity)});
    }
    services_.results.note_inputs_changed(InputScope::service);
}

// The counterpart of refresh_personnel_table for the expenses, with the same report of changed
// inputs at the end. The rate is shown as stored, so a fraction and a percentage can stand in the
// same column.
void ServiceContractTab::refresh_de_table() {
    de_tree_->clear();
    for (std::size_t i = 0; i < direct_expense_items_.size(); ++i) {
        const DirectExpenseTexts& item = direct_expense_items_[i];
        add_tree_row(de_tree_, i, {qtext(item.name), qtext(item.rate)});
    }
    services_.results.note_inputs_changed(InputScope::service);
}

// Replaces the list without going through undo_.record. show_case_section relies on this: the
// history calls it to put back an earlier state, and that must not be recorded as a new change.
// Code that edits the list for the user should go through jobs_table_ instead.
void ServiceContractTab::set_trackings(std::vector<JobTexts> jobs) {
    trackings_ = std::move(jobs);
    refresh_personnel_table();
}

// Like set_trackings, this is not recorded in the history, and the redraw must follow the
// assignment or the table would still show the old items.
void ServiceContractTab::set_direct_expense_items(std::vector<DirectExpenseTexts> items) {
    direct_expense_items_ = std::move(items);
    refresh_de_table();
}

// The seven slots from here on just forward to the row tables, which were given the form, the
// selection hint, the history and the redraw in build_layout.
void ServiceContractTab::add_personnel() { jobs_table_->add(); }
void ServiceContractTab::edit_personnel() { jobs_table_->edit_selected(); }
void ServiceContractTab::delete_personnel() { jobs_table_->delete_selected(); }
void ServiceContractTab::paste_personnel() { jobs_table_->paste(); }
void ServiceContractTab::add_direct_expense() { expenses_table_->add(); }
void ServiceContractTab::edit_direct_expense() { expenses_table_->edit_selected(); }
void ServiceContractTab::delete_direct_expense() { expenses_table_->delete_selected(); }

void ServiceContractTab::calculate() {
    // The job list is the one input tested here, and an empty one ends the attempt before anything
    // is read. The expense list may be empty. The rates and figures are read inside
    // run_calculation, where a failure makes it return false.
    if (trackings_.empty()) {
        services_.prompts.warning(this, kHintTitle, QStringLiteral("먼저 직종/인원 행을 추가해주세요."));
        return;
    }
    // Everything is computed into locals first: a failure leaves the stored result and the summary
    // exactly as they were.
    FullServiceAdjustmentResult result;
    const bool calculated = run_calculation(this, services_.prompts, [&] {
        // The common panel and the page are read at the moment of the click, so the calculation
        // uses what is on screen, including edits made since the last result.
        const ContractContext context = services_.common_panel.to_context();
        // The case's own reading: a job of an opened file that is no number is named by its place.
        const ServiceInput input = build_service_input(case_section(), context, InputReading::desktop());
        result = calculate_service(input, InputReading::desktop());
    });
    if (!calculated) return;
    // The text has to be made before the next line moves result into the store; after the move its
    // contents can no longer be relied on.
    const QString summary = summary_text(result.service_result);
    services_.results.store_service_result(std::move(result));
    summary_label_->setText(summary);
}

// Only formats figures that are already in the result. calculate and show_stored_result both use
// it, so a fresh result and one shown again from the store read the same. Its own two lines come
// first, followed by those adjustment_summary_lines makes for the result, joined by line breaks.
QString ServiceContractTab::summary_text(const ServiceAdjustmentResult& result) const {
    QStringList lines = {
        QStringLiteral("직접인건비 등락폭 합계 = %1").arg(format_won(result.direct_labor_cost_amount_change)),
        QStringLiteral("물가변동적용대가(계약내역서 기준) = %1").arg(format_won(result.applicable_price_base)),
    };
    lines << adjustment_summary_lines(result, QStringLiteral("최종조정금액(10만원단위 절사)"));
    return lines.join(QLatin1Char('\n'));
}

void ServiceContractTab::export_excel() {
    // The figures are those of the last calculation.
    export_workbook(
        this, services_, Method::service, last_full_result().has_value(),
        QStringLiteral("용역_물가변동_조정요구서.xlsx"),
        [this](const ContractContext& context, const std::filesystem::path& path) {
            // The dereference needs a stored result; the has_value() passed above tells
            // export_workbook whether there is one. The result is looked up when this runs, not
            // when the export starts, and the context and the path come from export_workbook.
            export_service_contract_report(*last_full_result(), context, path);
        },
        QStringLiteral("\n\n⚠ 자동 생성된 초안입니다. 제출 전 반드시 내용을 검토·보완해주세요."));
}

// Takes a snapshot of the page as texts, without reading any number, so it works even while a rate
// is half typed. The undo history, the calculation and show_case_section depend on the same set of
// fields: an input added to the page must be added here and there, or undo would not bring it
// back.
ServiceSection ServiceContractTab::case_section() const {
    ServiceSection section;
    section.overhead_rate = utf8(overhead_rate_text());
    section.technical_fee_rate = utf8(technical_fee_rate_text());
    section.vat_rate = utf8(vat_rate_text());
    section.trackings = trackings_;
    section.direct_expense_items = direct_expense_items_;
    return section;
}

// The reverse of case_section. The setters take their lists by value, so the section passed in is
// left unchanged. Redrawing both tables reports changed inputs to the store, and the summary is
// not touched: clear_result_display or show_stored_result sets it separately.
void ServiceContractTab::show_case_section(const ServiceSection& section) {
    set_overhead_rate_text(qtext(section.overhead_rate));
    set_technical_fee_rate_text(qtext(section.technical_fee_rate));
    set_vat_rate_text(qtext(section.vat_rate));
    set_trackings(section.trackings);
    set_direct_expense_items(section.direct_expense_items);
}

// Besides resetting the summary this empties the undo history, so it is meant for a change of case
// and not for hiding a result while the user goes on editing. The stored result itself stays in
// the store.
void ServiceContractTab::clear_result_display() {
    undo_.clear();  // another case is on screen: nothing of the one before to take back
    summary_label_->setText(not_calculated_text());
}

// Clearing first means that a case without a service result is left with the "not calculated" text
// instead of the summary of the case before. It also clears the undo history. Nothing is
// recalculated: the figures are those in the store.
void ServiceContractTab::show_stored_result() {
    clear_result_display();
    if (services_.results.last_service_result()) {
        summary_label_->setText(summary_text(services_.results.last_service_result()->service_result));
    }
}

}  // namespace semir::ui
