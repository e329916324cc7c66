#pragma once
// The service-contract page ("용역 조정요구서"): the user composes the staffing of a labour-based
// service contract freely (any jobs, free-text titles), adds optional direct-expense lines, sets the
// overhead, technical-fee and VAT rates and computes the whole adjustment chain with the common
// contract data. The last successful result is a snapshot kept on the tab and on the main screen;
// it is what the summary shows and what the request workbook is written from, whatever the user
// edits afterwards.

#include "calc_engine/service_contract_adjustment.h"
#include "case/adjustment_case.h"
#include "ui/session/undo_history.h"
#include "ui/widgets/case_page.h"
#include "ui/widgets/page_services.h"
#include "ui/widgets/row_table.h"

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

class Prompts;

class ServiceContractTab : public QWidget, public CasePage {
    Q_OBJECT
public:
    ServiceContractTab(QTabWidget* parent, PageServices services);

    // The jobs and the direct-expense lines as texts, in display order: row i of the job table shows
    // trackings()[i], row i of the direct-expense table direct_expense_items()[i], and the row
    // identifier is that index. What the forms or a paste added holds plain decimal text, what an
    // opened case file holds the file's text (checked by the calculation).
    [[nodiscard]] const std::vector<JobTexts>& trackings() const { return trackings_; }
    [[nodiscard]] const std::vector<DirectExpenseTexts>& direct_expense_items() const { return direct_expense_items_; }
    // "실행 취소" and Ctrl+Z take back the last change of either list, one step at a time.
    [[nodiscard]] bool can_undo() const { return undo_.can_undo(); }
    [[nodiscard]] SectionUndo<ServiceSection>& undo_history() { return undo_; }
    // Replace a whole list, redraw its table and report the list as changed inputs.
    void set_trackings(std::vector<JobTexts> jobs);
    void set_direct_expense_items(std::vector<DirectExpenseTexts> items);
    // The result of the last successful calculation: the main screen's service slot.
    [[nodiscard]] const std::optional<FullServiceAdjustmentResult>& last_full_result() const;

    // The tab's part of a case, and putting one on screen as its texts.
    [[nodiscard]] ServiceSection case_section() const;
    void show_case_section(const ServiceSection& section);
    // Back to "아직 계산하지 않았습니다.".
    void clear_result_display() override;
    void show_stored_result() override;

    // The page in the main screen's list.
    [[nodiscard]] Method method() const override { return Method::service; }
    void put_case_section(AdjustmentCase& adjustment) const override {
        put_touched(adjustment.service, case_section());
    }
    void show_case_section_of(const AdjustmentCase& adjustment) override {
        show_case_section(adjustment.service.value_or(ServiceSection{}));
    }
    void show_changed_section(const AdjustmentCase& before, const AdjustmentCase& after, UndoAction action) override {
        show_if_changed(*this, before.service, after.service, action);
    }

    // Texts of the three rate entries and of the summary box.
    [[nodiscard]] QString overhead_rate_text() const;
    [[nodiscard]] QString technical_fee_rate_text() const;
    [[nodiscard]] QString vat_rate_text() const;
    [[nodiscard]] QString summary() const;
    void set_overhead_rate_text(const QString& text);
    void set_technical_fee_rate_text(const QString& text);
    void set_vat_rate_text(const QString& text);

    [[nodiscard]] QTreeWidget* tree() const { return tree_; }        // the job table
    [[nodiscard]] QTreeWidget* de_tree() const { return de_tree_; }  // the direct-expense table

public slots:
    void add_personnel();
    void edit_personnel();
    // "직종 삭제" and "항목 삭제": every selected row, after one confirmation when there are several.
    void delete_personnel();
    // "붙여넣기" and Ctrl+V: appends jobs copied from a spreadsheet in the job table's column order,
    // all of them or, when a line does not read, none.
    void paste_personnel();
    void add_direct_expense();
    void edit_direct_expense();
    void delete_direct_expense();
    void calculate() override;
    void export_excel();

private:
    void build_layout();
    // Redraw a table from its list and report the list as changed inputs.
    void refresh_personnel_table();
    void refresh_de_table();
    [[nodiscard]] QString summary_text(const ServiceAdjustmentResult& result) const;

    PageServices services_;
    std::vector<JobTexts> trackings_;
    std::vector<DirectExpenseTexts> direct_expense_items_;
    SectionUndo<ServiceSection> undo_;
    // The two tables' additions, edits, deletions and pastes, each one step of `undo_`.
    RowTable<JobTexts>* jobs_table_ = nullptr;
    RowTable<DirectExpenseTexts>* expenses_table_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidget* de_tree_ = nullptr;
    QLineEdit* overhead_rate_entry_ = nullptr;
    QLineEdit* technical_fee_rate_entry_ = nullptr;
    QLineEdit* vat_rate_entry_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
