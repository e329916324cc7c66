#pragma once
// The single-item adjustment page ("단품조정"): the works' 재료비 + 노무비 + 경비 total T, the 제경비
// rate and the materials of a specific grade (name, 규격, 단위, remaining quantity, their cost M and
// the unit prices a, b, c). "계산하기" runs the single-item adjustment with the common contract data;
// each material's share, price movement, verdict (or why it is not adjusted), e and amount show in
// the table, the totals in the summary box below it.

#include "calc_engine/single_item_adjustment.h"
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
class QTabWidget;
class QTreeWidget;

namespace semir::ui {

class SingleItemTab : public QWidget, public CasePage {
    Q_OBJECT
public:
    SingleItemTab(QTabWidget* parent, PageServices services);

    // The materials in display order, as texts: what the form added holds plain decimal text, what
    // an opened case file holds the file's text (checked by the calculation).
    [[nodiscard]] const std::vector<SingleItemMaterialTexts>& materials() const { return materials_; }
    // The result of the last successful calculation: the main screen's single-item slot.
    [[nodiscard]] const std::optional<SingleItemResult>& last_result() const;

    // The page's part of a case, and putting one on screen.
    [[nodiscard]] SingleItemSection case_section() const;
    void show_case_section(const SingleItemSection& section);

    // The page in the main screen's list.
    [[nodiscard]] Method method() const override { return Method::single_item; }
    void put_case_section(AdjustmentCase& adjustment) const override {
        put_touched(adjustment.single_item, case_section());
    }
    void show_case_section_of(const AdjustmentCase& adjustment) override {
        show_case_section(adjustment.single_item.value_or(SingleItemSection{}));
    }
    void show_changed_section(const AdjustmentCase& before, const AdjustmentCase& after, UndoAction action) override {
        show_if_changed(*this, before.single_item, after.single_item, action);
    }
    // Back to "아직 계산하지 않았습니다." with empty result columns.
    void clear_result_display() override;
    void show_stored_result() override;

    [[nodiscard]] QString summary() const;
    [[nodiscard]] QTreeWidget* table() const { return table_; }
    [[nodiscard]] SectionUndo<SingleItemSection>& undo_history() { return undo_; }

public slots:
    void add_material();            // "자재 추가"
    void edit_selected_material();  // "자재 수정", or a double-click on the row
    // "자재 삭제": every selected row, after one confirmation when there are several.
    void delete_selected_material();
    void undo();                // "실행 취소" and Ctrl+Z
    void calculate() override;  // "계산하기"
    void export_excel();        // "엑셀로 내보내기": the sheet "단품조정 산출표"

private:
    void build_layout();
    // Redraws every row from `materials_`, with the result columns while `results_shown_` holds.
    void refresh_table();
    void show_summary(const SingleItemResult& result);

    PageServices services_;
    std::vector<SingleItemMaterialTexts> materials_;
    SectionUndo<SingleItemSection> undo_;
    // Adds, edits and deletes `materials_`, each change one step of `undo_`.
    RowTable<SingleItemMaterialTexts>* rows_table_ = nullptr;
    // The table shows the last result's columns until a material changes.
    bool results_shown_ = false;

    QLineEdit* works_cost_total_entry_ = nullptr;
    QLineEdit* overhead_rate_entry_ = nullptr;
    QTreeWidget* table_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
