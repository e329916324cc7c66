#pragma once
// The item adjustment-rate page ("품목조정율"): a list of priced items (name, remaining quantity and
// the unit prices a, b, c), the amount the adjustment applies to and the incidental-expense rate; the
// per-row results in the table, the totals and the eligibility verdict in a summary box below it.
//
// A bill of quantities brings tens of thousands of items, so the table is a view over a model that
// reads `rows` and the last result directly and formats a cell only when the view paints it.

#include "calc_engine/item_adjustment.h"
#include "case/adjustment_case.h"
#include "platform/text/decimal.h"
#include "ui/item/item_table_model.h"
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
class QTableView;

namespace semir::ui {

class Prompts;

class ItemAdjustmentTab : public QWidget, public CasePage {
    Q_OBJECT
public:
    ItemAdjustmentTab(QTabWidget* parent, PageServices services);

    // The items in display order, as texts: a row the form or a paste added holds plain decimal
    // text, a row of an opened case file the text the file holds (checked by the calculation).
    [[nodiscard]] const std::vector<ItemRowTexts>& rows() const { return rows_; }
    // Replaces the whole list from outside: redraws the table (identifiers from 0, result columns
    // empty), forgets the undo and reports the rows as changed inputs. Neither the last result nor the
    // summary is touched. (The document import goes through show_case_section, as one undo step.)
    void set_rows(std::vector<ItemRowTexts> rows);
    // The result of the last successful calculation: the main screen's item slot.
    [[nodiscard]] const std::optional<ItemAdjustmentResult>& last_result() const;

    // The tab's part of a case, and putting one on screen.
    [[nodiscard]] ItemSection case_section() const;
    void show_case_section(const ItemSection& section);
    // Back to "아직 계산하지 않았습니다." with empty result columns.
    void clear_result_display() override;
    void show_stored_result() override;

    // The page in the main screen's list.
    [[nodiscard]] Method method() const override { return Method::item; }
    void put_case_section(AdjustmentCase& adjustment) const override { put_touched(adjustment.item, case_section()); }
    void show_case_section_of(const AdjustmentCase& adjustment) override {
        show_case_section(adjustment.item.value_or(ItemSection{}));
    }
    void show_changed_section(const AdjustmentCase& before, const AdjustmentCase& after, UndoAction action) override {
        show_if_changed(*this, before.item, after.item, action);
    }

    // Texts of the two entries and of the summary box.
    [[nodiscard]] QString applicable_price_base_text() const;
    void set_applicable_price_base_text(const QString& text);
    [[nodiscard]] QString incidental_rate_text() const;
    void set_incidental_rate_text(const QString& text);
    [[nodiscard]] QString summary() const;

    [[nodiscard]] QTableView* table() const { return table_; }
    [[nodiscard]] ItemTableModel* table_model() const { return model_; }

    // Whether "실행 취소" has a change of the rows to take back.
    [[nodiscard]] bool can_undo() const { return undo_.can_undo(); }
    // The page's undo history: the document import records its change here as one step.
    [[nodiscard]] SectionUndo<ItemSection>& undo_history() { return undo_; }

public slots:
    void add_row();            // "행 추가"
    void edit_selected_row();  // "행 수정"
    // "행 삭제": every selected row, after one confirmation when there are several.
    void delete_selected_row();
    // "붙여넣기" and Ctrl+V: appends a block copied from a spreadsheet (품명, 잔여수량, 계약단가,
    // 입찰시단가, 물가변동시단가), all of its rows or, when a line does not read, none.
    void paste_rows();
    // "실행 취소" and Ctrl+Z: takes back the last addition, edit, deletion, paste or import, one step
    // at a time.
    void undo();
    void calculate() override;  // "계산하기"
    void export_excel();        // "엑셀로 내보내기"

private:
    void build_layout();
    void show_summary(const ItemAdjustmentResult& result);
    // Puts `rows` in the table in place of the list, keeping the scroll position; no undo step.
    void show_rows(std::vector<ItemRowTexts> rows);

    std::vector<ItemRowTexts> rows_;
    SectionUndo<ItemSection> undo_;
    // Adds, edits, deletes and pastes `rows_`, each change one step of `undo_`.
    RowTable<ItemRowTexts>* rows_table_ = nullptr;

    PageServices services_;
    ItemTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* applicable_price_base_entry_ = nullptr;
    QLineEdit* incidental_rate_entry_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
