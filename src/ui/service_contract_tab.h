#pragma once
// The service-contract page ("용역 조정요구서"): the user composes the staffing of a labour-based
// service contract freely (any jobs, free-text titles), adds optional direct-expense lines, sets the
// overhead, technical-fee and VAT rates and computes the whole adjustment chain with the common
// contract data. The last successful result is a snapshot kept on the tab and on the main screen;
// it is what the summary shows and what the request workbook is written from, whatever the user
// edits afterwards.

#include "calc_engine/service_contract_adjustment.h"
#include "case/adjustment_case.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace semir::ui {

class App;
class Prompts;

// The job form ("직종 추가" / "직종 수정"): modal, not resizable, owned by the main window. After
// exec() returns, `result` holds the new job, or nothing when the user cancelled or closed it. A
// refused "확인" shows "입력 오류" and keeps the form open with the entries as typed.
class PersonnelDialog : public QDialog {
    Q_OBJECT
public:
    PersonnelDialog(QWidget* parent, Prompts& prompts, const QString& title,
                    const std::optional<PersonnelTracking>& initial);

    std::optional<PersonnelTracking> result;

private:
    void _on_ok();
    [[nodiscard]] PersonnelTracking _read_entries() const;

    Prompts& prompts_;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* unit_entry_ = nullptr;
    QLineEdit* total_quantity_entry_ = nullptr;
    QLineEdit* contract_time_price_entry_ = nullptr;
    QLineEdit* contract_book_price_entry_ = nullptr;
    QLineEdit* adjustment_time_price_entry_ = nullptr;
    QLineEdit* planned_quantity_entry_ = nullptr;
    QLineEdit* actual_quantity_entry_ = nullptr;
    QLineEdit* completed_quantity_entry_ = nullptr;
};

// The direct-expense form ("직접경비 항목 추가" / "직접경비 항목 수정"), like the job form.
class DirectExpenseDialog : public QDialog {
    Q_OBJECT
public:
    DirectExpenseDialog(QWidget* parent, Prompts& prompts, const QString& title,
                        const std::optional<DirectExpenseItem>& initial);

    std::optional<DirectExpenseItem> result;

private:
    void _on_ok();

    Prompts& prompts_;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* rate_entry_ = nullptr;
};

class ServiceContractTab : public QWidget {
    Q_OBJECT
public:
    ServiceContractTab(QTabWidget* parent, App& app);

    // The tab's number reader: blanks at both ends and every comma dropped, then an exact decimal
    // number (an empty text is not one); otherwise InputError "{label}에는 숫자만 입력해주세요".
    [[nodiscard]] static Decimal _to_decimal(const QString& text, const QString& label);

    // Row i of the job table shows trackings[i]; row i of the direct-expense table shows
    // direct_expense_items[i]. The row identifier is that index.
    std::vector<PersonnelTracking> trackings;
    std::vector<DirectExpenseItem> direct_expense_items;
    // The result of the last successful calculation: the main screen's service slot.
    [[nodiscard]] const std::optional<FullServiceAdjustmentResult>& last_full_result() const;

    // The tab's part of a case, and putting one on screen with its jobs and direct expenses already
    // read from the section (case_sections.cpp).
    [[nodiscard]] ServiceSection case_section() const;
    void show_case_section(const ServiceSection& section, std::vector<PersonnelTracking> jobs,
                           std::vector<DirectExpenseItem> expenses);
    // Back to "아직 계산하지 않았습니다.".
    void clear_result_display();

    // Texts of the three rate entries and of the summary box.
    [[nodiscard]] QString overhead_rate_var() const;
    [[nodiscard]] QString technical_fee_rate_var() const;
    [[nodiscard]] QString vat_rate_var() const;
    [[nodiscard]] QString summary_var() const;
    void set_overhead_rate_var(const QString& text);
    void set_technical_fee_rate_var(const QString& text);
    void set_vat_rate_var(const QString& text);

    QTreeWidget* tree = nullptr;     // the job table
    QTreeWidget* de_tree = nullptr;  // the direct-expense table

    // Redraw a table from its list and report the list as changed inputs.
    void _refresh_personnel_table();
    void _refresh_de_table();
    // The index of the top-most selected row, or nothing after an "안내" box.
    [[nodiscard]] std::optional<std::size_t> _selected_personnel_index();
    [[nodiscard]] std::optional<std::size_t> _selected_de_index();

public slots:
    void _add_personnel();
    void _edit_personnel();
    // "직종 삭제" and "항목 삭제": every selected row, after one confirmation when there are several.
    void _delete_personnel();
    // "붙여넣기" and Ctrl+V: appends jobs copied from a spreadsheet in the job table's column order,
    // all of them or, when a line does not read, none.
    void _paste_personnel();
    void _add_direct_expense();
    void _edit_direct_expense();
    void _delete_direct_expense();
    void _calculate();
    void _export_excel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_layout();
    [[nodiscard]] QString summary_text(const ServiceAdjustmentResult& result) const;

    App& app_;
    QLineEdit* overhead_rate_entry_ = nullptr;
    QLineEdit* technical_fee_rate_entry_ = nullptr;
    QLineEdit* vat_rate_entry_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
