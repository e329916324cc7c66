#pragma once
// The common contract input panel ("공통 정보") at the top of the main screen.
//
// The panel keeps the texts of its fields as the user typed them and converts nothing until a tab
// asks for a ContractContext through to_context(), which reads them as the case library does for
// every program (build_contract_context) and reports the first bad one. The `*_text` accessors read and write those
// texts (the document import fills them).

#include "calc_engine/common.h"
#include "case/adjustment_case.h"
#include "case/engine_input.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <QGroupBox>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace semir::ui {

class CaseScreen;
class Prompts;
class ResultStore;

class CommonInputPanel : public QGroupBox {
    Q_OBJECT
public:
    // A change of a field marks the results stale in `results`; the imports ask through `prompts`
    // and reach the item and index pages through `screen`. All three outlive the panel.
    CommonInputPanel(QWidget* parent, ResultStore& results, Prompts& prompts, CaseScreen& screen);

    // The regime whose text is selected; LOCAL when the text names none.
    [[nodiscard]] LawMode law_mode() const;

    // A new context from the current field texts, or semir::InputError for the first bad field (dates
    // first, then numbers). Reads only; the fields keep their texts either way.
    [[nodiscard]] ContractContext to_context() const;

    // The panel's part of a case, and putting one on screen.
    [[nodiscard]] CaseContext case_context() const;
    void show_case_context(const CaseContext& texts);
    // Calls `edited` when the user has finished an edit of the panel: an entry left or confirmed with
    // Enter, a choice made, the fields a contract PDF filled in (one step of the case's "실행 취소" each).
    void when_edited(const std::function<void()>& edited);
    // A round after the first counts from the round before it: its "직전조정기준일" is that round's
    // base date, shown but not typed.
    void set_last_adjustment_date_from_previous_round(bool from_previous_round);

    // The field texts, as typed.
    [[nodiscard]] QString law_mode_text() const { return law_mode_text_; }
    [[nodiscard]] QString project_name_text() const;
    [[nodiscard]] QString contractor_name_text() const;
    [[nodiscard]] QString contract_kind_text() const;
    [[nodiscard]] QString bid_date_text() const;
    [[nodiscard]] QString contract_date_text() const;
    [[nodiscard]] QString contract_amount_text() const;
    [[nodiscard]] QString last_adjustment_date_text() const;
    [[nodiscard]] QString adjustment_base_date_text() const;
    [[nodiscard]] QString completion_date_text() const;
    [[nodiscard]] QString advance_payment_rate_text() const;
    [[nodiscard]] QString advance_payment_amount_text() const { return advance_payment_amount_text_; }
    [[nodiscard]] bool is_disaster_exception() const;
    [[nodiscard]] QString reviewer_name_text() const;

    // A regime text selects the radio button of that text; any other text selects none.
    void set_law_mode_text(const QString& text);
    void set_project_name_text(const QString& text);
    void set_contractor_name_text(const QString& text);
    // "경쟁입찰" or "수의계약"; any other text selects 경쟁입찰, the usual case.
    void set_contract_kind_text(const QString& text);
    void set_bid_date_text(const QString& text);
    void set_contract_date_text(const QString& text);
    void set_contract_amount_text(const QString& text);
    void set_last_adjustment_date_text(const QString& text);
    void set_adjustment_base_date_text(const QString& text);
    void set_completion_date_text(const QString& text);
    void set_advance_payment_rate_text(const QString& text);
    void set_advance_payment_amount_text(const QString& text) { advance_payment_amount_text_ = text; }
    void set_disaster_exception(bool checked);
    void set_reviewer_name_text(const QString& text);

public slots:
    // The two import buttons (DocumentImport).
    void import_from_contract_pdf();
    void import_from_breakdown_file();

private:
    void build_layout();
    // The typed fields and the regime and exception choices, each once.
    [[nodiscard]] std::array<QLineEdit*, 10> entries() const;
    [[nodiscard]] std::array<QAbstractButton*, 3> choices() const;

    ResultStore& results_;
    Prompts& prompts_;
    CaseScreen& screen_;
    QString law_mode_text_;
    QString advance_payment_amount_text_;  // no widget shows or sets it
    std::string reviewer_title_;           // kept from a case file; no widget

    QPushButton* import_pdf_button_ = nullptr;
    QPushButton* import_breakdown_button_ = nullptr;
    QLineEdit* project_name_entry_ = nullptr;
    QLineEdit* contractor_name_entry_ = nullptr;
    QButtonGroup* law_mode_group_ = nullptr;
    QRadioButton* law_local_radio_ = nullptr;
    QRadioButton* law_national_radio_ = nullptr;
    QCheckBox* disaster_exception_check_ = nullptr;
    QComboBox* contract_kind_combo_ = nullptr;
    QLineEdit* bid_date_entry_ = nullptr;
    QLineEdit* contract_date_entry_ = nullptr;
    QLineEdit* contract_amount_entry_ = nullptr;
    QLineEdit* last_adjustment_date_entry_ = nullptr;
    QLineEdit* adjustment_base_date_entry_ = nullptr;
    QLineEdit* completion_date_entry_ = nullptr;
    QLineEdit* advance_payment_rate_entry_ = nullptr;
    QLineEdit* reviewer_name_entry_ = nullptr;
    std::function<void()> edited_;  // when_edited
};

}  // namespace semir::ui
