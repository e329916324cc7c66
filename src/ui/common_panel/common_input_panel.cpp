/*
 * Builds the form for the contract data shared by the calculations and moves its contents in and
 * out as text. Two kinds of signal leave it: a change of content, typed or set by code, marks the
 * stored results as stale, while a finished user action runs the callback given to when_edited.
 * case_context and show_case_context are the two directions of the text exchange, and to_context
 * turns the same texts into the validated input. The document imports work on this panel from
 * outside and are started by its two buttons.
 */
#include "ui/common_panel/common_input_panel.h"

#include "ui/common_panel/document_import.h"
#include "ui/session/result_store.h"
#include "ui/widgets/bundled_icons.h"
#include "ui/widgets/date_entry.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/display_sizing.h"
#include "ui/widgets/entry_hint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace semir::ui {
namespace {

// Name of the dynamic property that holds a radio button's regime text. build_layout writes it;
// the toggled handler and set_law_mode_text read it, so they must share this one name.
constexpr auto kLawModeValue = "law_mode_value";

// The parent owns the returned entry. The object name is read as Latin-1, so keep it plain ASCII.
QLineEdit* entry(const char* object_name, int width_in_chars, QWidget* parent) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(object_name));
    set_width_in_chars(line, width_in_chars);
    return line;
}

}  // namespace

// The three references are stored, so their objects must outlive the panel. build_layout has to
// run before the connections, because entries() and choices() return pointers it assigns;
// connecting afterwards also keeps the building of the form from marking results as stale.
CommonInputPanel::CommonInputPanel(QWidget* parent, ResultStore& results, Prompts& prompts, CaseScreen& screen)
    : QGroupBox(QStringLiteral("공통 정보"), parent), results_(results), prompts_(prompts), screen_(screen) {
    setObjectName("common_panel");
    build_layout();

    // Every field enters every method's calculation: a change marks all their results as stale.
    const auto changed = [this] { results_.note_inputs_changed(InputScope::common); };
    // textChanged also fires for setText, so filling the form from a file or an import marks the
    // results as stale too. Setting the text a field already has emits nothing.
    for (QLineEdit* entry : entries()) connect(entry, &QLineEdit::textChanged, this, changed);
    // Switching the regime toggles both radio buttons, one off and one on, so the store is told
    // twice; the handler has to tolerate repeats.
    for (QAbstractButton* button : choices()) connect(button, &QAbstractButton::toggled, this, changed);
    connect(contract_kind_combo_, &QComboBox::currentIndexChanged, this, changed);
}

// The one list from which both the stale marking and the edit callback are connected. A new entry
// must be added here and the array size raised, or its changes go unnoticed by both.
std::array<QLineEdit*, 10> CommonInputPanel::entries() const {
    return {project_name_entry_,         contractor_name_entry_, bid_date_entry_,
            contract_date_entry_,        contract_amount_entry_, last_adjustment_date_entry_,
            adjustment_base_date_entry_, completion_date_entry_, advance_payment_rate_entry_,
            reviewer_name_entry_};
}

// Radio buttons and the check box share QAbstractButton and so fit one list; the combo box does
// not, which is why it is connected separately wherever this list is used.
std::array<QAbstractButton*, 3> CommonInputPanel::choices() const {
    return {law_local_radio_, law_national_radio_, disaster_exception_check_};
}

// Listens to signals that come from the user: leaving a field or pressing Return, a click, a pick
// from the list. The setters below do not emit them, so loading a case does not count as an edit.
// Call it once and with a callable function: connections add up, while edited_ is replaced, and
// the connections call it without testing for empty.
void CommonInputPanel::when_edited(const std::function<void()>& edited) {
    edited_ = edited;
    for (QLineEdit* entry : entries()) connect(entry, &QLineEdit::editingFinished, this, edited);
    for (QAbstractButton* button : choices()) connect(button, &QAbstractButton::clicked, this, edited);
    connect(contract_kind_combo_, &QComboBox::activated, this, edited);
}

// Columns 0 and 2 hold captions, 1 and 3 their fields, and 4 the spare width. The grid counts rows
// from 0, so "Row 4" in the comments here is grid row 3.
void CommonInputPanel::build_layout() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    // Row 1: the two document imports and what they can read.
    auto* import_row = new QHBoxLayout();
    import_row->setSpacing(8);
    import_row->setContentsMargins(0, 0, 0, 6);
    import_pdf_button_ = new QPushButton(contract_pdf_icon(), QStringLiteral("도급계약서 불러오기(PDF)"), this);
    import_pdf_button_->setObjectName("import_pdf_button");
    import_breakdown_button_ =
        new QPushButton(bill_workbook_icon(), QStringLiteral("도급내역서/단가산출서 불러오기(엑셀)"), this);
    import_breakdown_button_->setObjectName("import_breakdown_button");
    QLabel* import_note =
        grey_label(QStringLiteral("나라장터(G2B) 전자계약서 PDF만 지원 — 스캔본은 자동 인식이 안 됩니다"), this);
    import_note->setObjectName("import_note_label");
    import_row->addWidget(import_pdf_button_);
    import_row->addWidget(import_breakdown_button_);
    import_row->addWidget(import_note);
    import_row->addStretch(1);
    // Spans the four form columns, so the long button captions do not widen a single one of them.
    grid->addLayout(import_row, 0, 0, 1, 4);
    connect(import_pdf_button_, &QPushButton::clicked, this, &CommonInputPanel::import_from_contract_pdf);
    connect(import_breakdown_button_, &QPushButton::clicked, this, &CommonInputPanel::import_from_breakdown_file);

    const auto label_at = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, this), row, column, Qt::AlignRight | Qt::AlignVCenter);
    };
    // Left alignment keeps a widget at its own width instead of stretching it across the cell. The
    // span counts columns: the check box in row 3 takes two.
    const auto widget_at = [&](QWidget* widget, int row, int column, int column_span = 1) {
        grid->addWidget(widget, row, column, 1, column_span, Qt::AlignLeft | Qt::AlignVCenter);
    };

    // Row 2: names.
    project_name_entry_ = entry("project_name_entry", 30, this);
    contractor_name_entry_ = entry("contractor_name_entry", 20, this);
    label_at(QStringLiteral("공사(용역)명"), 1, 0);
    widget_at(project_name_entry_, 1, 1);
    label_at(QStringLiteral("시공사/수행사"), 1, 2);
    widget_at(contractor_name_entry_, 1, 3);

    // Row 3: the regime (each radio button's value is its text) and the force-majeure exception.
    auto* radios = new QWidget(this);
    // The container lets the two radio buttons share one grid cell.
    auto* radio_row = new QHBoxLayout(radios);
    radio_row->setContentsMargins(0, 0, 0, 0);
    law_local_radio_ = new QRadioButton(qtext(law_mode_value(LawMode::LOCAL)), radios);
    law_local_radio_->setObjectName("law_local_radio");
    law_national_radio_ = new QRadioButton(qtext(law_mode_value(LawMode::NATIONAL)), radios);
    law_national_radio_->setObjectName("law_national_radio");
    radio_row->addWidget(law_local_radio_);
    radio_row->addWidget(law_national_radio_);
    // A button group is exclusive by default, so checking one regime clears the other.
    // set_law_mode_text has to suspend this to clear both.
    law_mode_group_ = new QButtonGroup(this);
    law_mode_group_->addButton(law_local_radio_);
    law_mode_group_->addButton(law_national_radio_);
    for (QRadioButton* radio : {law_local_radio_, law_national_radio_}) {
        // The value is kept apart from the caption, which a platform theme may decorate.
        radio->setProperty(kLawModeValue, radio->text());
        // The button being switched off also emits toggled; acting on it could overwrite the new
        // regime with the old one. With both buttons off, law_mode_text_ keeps what it had.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            if (on) law_mode_text_ = radio->property(kLawModeValue).toString();
        });
    }
    disaster_exception_check_ = new QCheckBox(QStringLiteral("천재지변 또는 원자재 가격 급등 (기간요건 예외)"), this);
    disaster_exception_check_->setObjectName("disaster_exception_check");
    label_at(QStringLiteral("적용 법령"), 2, 0);
    widget_at(radios, 2, 1);
    widget_at(disaster_exception_check_, 2, 2, 2);

    // Row 4: how the contract was let and its bid date. A competitive contract's prices and indices
    // are measured from the bid date; a negotiated one has none and is measured from the contract date.
    contract_kind_combo_ = new QComboBox(this);
    contract_kind_combo_->setObjectName("contract_kind_combo");
    // The order matters: the first item added becomes the current one, and set_contract_kind_text
    // falls back to index 0, so COMPETITIVE is the default in both cases.
    for (const ContractKind kind : {ContractKind::COMPETITIVE, ContractKind::NEGOTIATED}) {
        contract_kind_combo_->addItem(qtext(contract_kind_value(kind)));
    }
    bid_date_entry_ = entry("bid_date_entry", 14, this);
    label_at(QStringLiteral("계약방법"), 3, 0);
    widget_at(contract_kind_combo_, 3, 1);
    label_at(QStringLiteral("입찰일(경쟁입찰)"), 3, 2);
    widget_at(with_calendar_button(bid_date_entry_, this), 3, 3);
    // Connected after the items are added, so it does not run for the initial selection; the entry
    // starts enabled, which fits COMPETITIVE. Disabling the entry does not erase it: a bid date
    // typed before switching to a negotiated contract stays there and is still returned by
    // case_context.
    connect(contract_kind_combo_, &QComboBox::currentIndexChanged, this, [this] {
        bid_date_entry_->setEnabled(contract_kind_combo_->currentText() ==
                                    qtext(contract_kind_value(ContractKind::COMPETITIVE)));
    });

    // Rows 5 to 7: dates, amounts and the reviewer.
    contract_date_entry_ = entry("contract_date_entry", 14, this);
    // The entries are created before any is placed, because the calendar buttons of the later
    // dates are handed contract_date_entry_.
    contract_amount_entry_ = entry("contract_amount_entry", 18, this);
    last_adjustment_date_entry_ = entry("last_adjustment_date_entry", 14, this);
    adjustment_base_date_entry_ = entry("adjustment_base_date_entry", 14, this);
    advance_payment_rate_entry_ = entry("advance_payment_rate_entry", 14, this);
    reviewer_name_entry_ = entry("reviewer_name_entry", 18, this);
    // Dates carry a calendar button, the amount and the rate a grey line of what they read as.
    label_at(QStringLiteral("계약체결일"), 4, 0);
    widget_at(with_calendar_button(contract_date_entry_, this), 4, 1);
    label_at(QStringLiteral("원계약금액"), 4, 2);
    widget_at(with_amount_hint(contract_amount_entry_, this), 4, 3);
    label_at(QStringLiteral("직전조정기준일(없으면 공란)"), 5, 0);
    // The later dates open their calendar near the contract date while they are empty.
    widget_at(with_calendar_button(last_adjustment_date_entry_, this, contract_date_entry_), 5, 1);
    label_at(QStringLiteral("조정기준일"), 5, 2);
    widget_at(with_calendar_button(adjustment_base_date_entry_, this, contract_date_entry_), 5, 3);
    // Beside the base date, in the spare width at the right (a row of its own would not fit a 1366x768
    // screen): the completion date the claim deadline's warnings count to.
    completion_date_entry_ = entry("completion_date_entry", 14, this);
    completion_date_entry_->setToolTip(
        QStringLiteral("조정 신청은 준공대가(장기계속계약은 차수별 준공대가)를 받기 전에 해야 합니다.\n"
                       "장기계속계약은 이번 차수의 준공일(금차준공일자)을 입력하면 신청 기한을 경고합니다."));
    // Caption and field share one container because only column 4 is left in this row; the caption
    // is therefore not aligned with those of the grid.
    auto* completion = new QWidget(this);
    auto* completion_row = new QHBoxLayout(completion);
    completion_row->setContentsMargins(0, 0, 0, 0);
    completion_row->addWidget(new QLabel(QStringLiteral("준공예정일"), completion));
    completion_row->addWidget(with_calendar_button(completion_date_entry_, completion, contract_date_entry_));
    grid->addWidget(completion, 5, 4, Qt::AlignLeft);
    label_at(QStringLiteral("선금율(0~1, 예 0.3)"), 6, 0);
    widget_at(with_rate_hint(advance_payment_rate_entry_, this), 6, 1);
    label_at(QStringLiteral("검토자(책임건설사업관리기술인)"), 6, 2);
    widget_at(reviewer_name_entry_, 6, 3);

    // The date format hint stands beside the bid date, the first date of the form, in the spare width
    // at the right: a row of its own would push the page below out of a 1366x768 screen.
    QLabel* date_hint = grey_label(QStringLiteral("날짜는 YYYY-MM-DD 형식으로 입력해주세요"), this);
    date_hint->setObjectName("date_hint_label");
    grid->addWidget(date_hint, 3, 4, Qt::AlignLeft);

    // The form keeps its natural width at the left; spare width goes to the right of it.
    grid->setColumnStretch(4, 1);
}

// The import fills fields through code, which emits no user signal, so the edit callback is run by
// hand. It runs whenever the import returns, whatever was filled in, and is skipped if when_edited
// was never called.
void CommonInputPanel::import_from_contract_pdf() {
    DocumentImport(*this, prompts_, screen_).from_contract_pdf();
    // What the contract filled in is one step of "실행 취소", apart from the user's next edit.
    if (edited_) edited_();
}

// Unlike the contract import, this one does not run edited_ itself.
void CommonInputPanel::import_from_breakdown_file() { DocumentImport(*this, prompts_, screen_).from_breakdown_file(); }

// An empty or unknown text reads as LOCAL. The text itself stays in law_mode_text_, so the
// fallback affects the calculation but does not rewrite the case.
LawMode CommonInputPanel::law_mode() const {
    return law_mode_from_value(utf8(law_mode_text_)).value_or(LawMode::LOCAL);
}

ContractContext CommonInputPanel::to_context() const {
    // The same reading as semir-cli's, with the desktop's messages: one rule for what the fields mean.
    return build_contract_context(case_context(), InputReading::desktop());
}

// The readers return the text as it stands, with no trimming or checking; a half-typed date or a
// stray blank passes through to whoever interprets it.
QString CommonInputPanel::project_name_text() const { return project_name_entry_->text(); }
QString CommonInputPanel::contractor_name_text() const { return contractor_name_entry_->text(); }
QString CommonInputPanel::contract_kind_text() const { return contract_kind_combo_->currentText(); }
QString CommonInputPanel::bid_date_text() const { return bid_date_entry_->text(); }
QString CommonInputPanel::contract_date_text() const { return contract_date_entry_->text(); }
QString CommonInputPanel::contract_amount_text() const { return contract_amount_entry_->text(); }
// Read-only stops typing, but set_last_adjustment_date_text still works and still marks results as
// stale. The date itself is not filled in here.
void CommonInputPanel::set_last_adjustment_date_from_previous_round(bool from_previous_round) {
    last_adjustment_date_entry_->setReadOnly(from_previous_round);
}

QString CommonInputPanel::last_adjustment_date_text() const { return last_adjustment_date_entry_->text(); }
QString CommonInputPanel::adjustment_base_date_text() const { return adjustment_base_date_entry_->text(); }
QString CommonInputPanel::completion_date_text() const { return completion_date_entry_->text(); }
QString CommonInputPanel::advance_payment_rate_text() const { return advance_payment_rate_entry_->text(); }
bool CommonInputPanel::is_disaster_exception() const { return disaster_exception_check_->isChecked(); }
QString CommonInputPanel::reviewer_name_text() const { return reviewer_name_entry_->text(); }

// The text is stored before the buttons are touched: if the matching button is already checked,
// setChecked emits nothing and the toggled handler would not store it.
void CommonInputPanel::set_law_mode_text(const QString& text) {
    law_mode_text_ = text;
    for (QRadioButton* radio : {law_local_radio_, law_national_radio_}) {
        if (radio->property(kLawModeValue).toString() == text) {
            radio->setChecked(true);
            return;
        }
    }
    // A text that names no regime leaves both buttons clear (law_mode() then reads LOCAL).
    law_mode_group_->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is off for these
    // two calls and restored after them. The toggled handler ignores buttons going off, so the
    // unknown text stored above survives.
    law_local_radio_->setChecked(false);
    law_national_radio_->setChecked(false);
    law_mode_group_->setExclusive(true);
}

// The text setters emit textChanged when the text differs, so they mark results as stale, but they
// do not run the edit callback.
void CommonInputPanel::set_project_name_text(const QString& text) { project_name_entry_->setText(text); }
void CommonInputPanel::set_contractor_name_text(const QString& text) { contractor_name_entry_->setText(text); }
// findText gives -1 for a text that is not in the list, and index 0 is chosen instead. Unlike an
// unknown regime, the unknown text is not kept: case_context then returns the first item's text.
void CommonInputPanel::set_contract_kind_text(const QString& text) {
    const int found = contract_kind_combo_->findText(text);
    contract_kind_combo_->setCurrentIndex(found >= 0 ? found : 0);
}
void CommonInputPanel::set_bid_date_text(const QString& text) { bid_date_entry_->setText(text); }
void CommonInputPanel::set_contract_date_text(const QString& text) { contract_date_entry_->setText(text); }
void CommonInputPanel::set_contract_amount_text(const QString& text) { contract_amount_entry_->setText(text); }
void CommonInputPanel::set_last_adjustment_date_text(const QString& text) {
    last_adjustment_date_entry_->setText(text);
}
void CommonInputPanel::set_adjustment_base_date_text(const QString& text) {
    adjustment_base_date_entry_->setText(text);
}
void CommonInputPanel::set_completion_date_text(const QString& text) { completion_date_entry_->setText(text); }
void CommonInputPanel::set_advance_payment_rate_text(const QString& text) {
    advance_payment_rate_entry_->setText(text);
}
void CommonInputPanel::set_disaster_exception(bool checked) { disaster_exception_check_->setChecked(checked); }
void CommonInputPanel::set_reviewer_name_text(const QString& text) { reviewer_name_entry_->setText(text); }

// A snapshot of the form as UTF-8 text, valid or not. to_context reads the form through it, so a
// new field must be copied here to reach the calculation, and in show_case_context to be restored.
CaseContext CommonInputPanel::case_context() const {
    CaseContext texts;
    texts.project_name = utf8(project_name_text());
    texts.contractor_name = utf8(contractor_name_text());
    texts.law_mode = utf8(law_mode_text());
    texts.contract_kind = utf8(contract_kind_text());
    texts.bid_date = utf8(bid_date_text());
    texts.contract_date = utf8(contract_date_text());
    texts.contract_amount = utf8(contract_amount_text());
    texts.last_adjustment_date = utf8(last_adjustment_date_text());
    texts.adjustment_base_date = utf8(adjustment_base_date_text());
    texts.completion_date = utf8(completion_date_text());
    texts.advance_payment_rate = utf8(advance_payment_rate_text());
    texts.advance_payment_amount = utf8(advance_payment_amount_text());
    texts.is_disaster_exception = is_disaster_exception();
    // The title has no field in this form; it is carried in a member so that showing a case and
    // reading it back does not lose it.
    texts.reviewer_title = reviewer_title_;
    texts.reviewer_name = utf8(reviewer_name_text());
    return texts;
}

// Works through the setters, so fields that change mark results as stale and the contract kind
// enables or disables the bid date. Disabled and read-only entries are filled as well, since those
// states block typing but not setText.
void CommonInputPanel::show_case_context(const CaseContext& texts) {
    set_project_name_text(qtext(texts.project_name));
    set_contractor_name_text(qtext(texts.contractor_name));
    set_law_mode_text(qtext(texts.law_mode));
    set_contract_kind_text(qtext(texts.contract_kind));
    set_bid_date_text(qtext(texts.bid_date));
    set_contract_date_text(qtext(texts.contract_date));
    set_contract_amount_text(qtext(texts.contract_amount));
    set_last_adjustment_date_text(qtext(texts.last_adjustment_date));
    set_adjustment_base_date_text(qtext(texts.adjustment_base_date));
    set_completion_date_text(qtext(texts.completion_date));
    set_advance_payment_rate_text(qtext(texts.advance_payment_rate));
    set_advance_payment_amount_text(qtext(texts.advance_payment_amount));
    set_disaster_exception(texts.is_disaster_exception);
    reviewer_title_ = texts.reviewer_title;
    set_reviewer_name_text(qtext(texts.reviewer_name));
}

}  // namespace semir::ui
