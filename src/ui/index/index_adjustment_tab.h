#pragma once
// The index adjustment-rate tab (지수조정율): the net construction cost and the applicable price base,
// an auxiliary box from which the engine derives H (산재보험료) and I (산업안전보건관리비), and a fixed
// table of cost categories (비목군), each filled through a small modal form. A calculation adds the
// weights and base-date coefficients to the table, a summary below it, and leaves its result on the
// tab and in the main screen's slot for the report tab and the workbook export.

#include "calc_engine/index_adjustment.h"
#include "case/adjustment_case.h"
#include "ui/index/category_labels.h"
#include "ui/index/index_data_lookups.h"
#include "ui/session/undo_history.h"
#include "ui/widgets/case_page.h"
#include "ui/widgets/cell_entry_delegate.h"
#include "ui/widgets/page_services.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace semir::ui {

class Prompts;

class IndexAdjustmentTab : public QWidget, public CasePage, public TypedCells {
    Q_OBJECT
public:
    IndexAdjustmentTab(QTabWidget* parent, PageServices services);

    // Keys of the auxiliary entries, in their order in the box.
    static const std::array<const char*, 8> AUX_KEYS;

    // --- State read by the report tab, the tests and the writes below ---
    // The entered categories as texts, in the order in which each first received an entry: an entry
    // the form or a look-up made holds plain decimal text, one of an opened case file the text the
    // file holds (checked by the calculation).
    [[nodiscard]] const std::vector<CategoryTexts>& entries() const { return entries_; }
    [[nodiscard]] std::optional<CategoryTexts> entry(CostCategory category) const;
    // The result of the last successful calculation: the main screen's index slot.
    [[nodiscard]] const std::optional<IndexAdjustmentResult>& last_result() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QTreeWidget* tree() const { return tree_; }

    // --- Field texts, as typed; written by the document import ---
    [[nodiscard]] QString net_cost_text() const;
    void set_net_cost_text(const QString& text);
    [[nodiscard]] QString applicable_price_base_text() const;
    void set_applicable_price_base_text(const QString& text);
    // `key` is one of AUX_KEYS (the import writes "labor_cost_amount" and "material_cost").
    [[nodiscard]] QString aux_text(const QString& key) const;
    void set_aux_text(const QString& key, const QString& text);

    // The tab's part of a case, and putting one on screen: the texts, each
    // category's row showing its amount and indices as the section holds them (a category without
    // entry shows 0 and "-"); the weights of the last calculation stay.
    [[nodiscard]] IndexSection case_section() const;
    void show_case_section(const IndexSection& section);
    // Back to "아직 계산하지 않았습니다.": no weights or coefficients, no rows for H, I and Z.
    void clear_result_display() override;
    void show_stored_result() override;

    // The page in the main screen's list.
    [[nodiscard]] Method method() const override { return Method::index; }
    void put_case_section(AdjustmentCase& adjustment) const override { put_touched(adjustment.index, case_section()); }
    void show_case_section_of(const AdjustmentCase& adjustment) override {
        show_case_section(adjustment.index.value_or(IndexSection{}));
    }
    void show_changed_section(const AdjustmentCase& before, const AdjustmentCase& after, UndoAction action) override {
        show_if_changed(*this, before.index, after.index, action);
    }

    // Stores the entry of an editable category (a category new to the tab goes to the end of the
    // order) and rewrites the amount and index columns of its row; the label and the weight and
    // coefficient of the last calculation stay. The last result and the summary are not touched.
    void set_entry(const CategoryTexts& entry);
    // The on-line look-ups: the two indices of a category as plain decimal text, the amount typed for
    // it kept (a category without entry gets one of amount 0, which takes no part in a calculation
    // until an amount is entered).
    void set_indices(CostCategory category, const Decimal& base_index, const Decimal& compare_index);

    // "실행 취소" and Ctrl+Z take back a category's form, a look-up or an import, one step at a time.
    [[nodiscard]] bool can_undo() const { return undo_.can_undo(); }
    [[nodiscard]] SectionUndo<IndexSection>& undo_history() { return undo_; }

public slots:
    // Double-click with the first mouse button: opens the form of the selected editable row.
    void on_double_click();
    // "계산하기"
    void calculate() override;
    // "엑셀로 내보내기"
    void export_excel();
    // "지수 자동조회(A/C/D/E/F)": fills the indices of A from the average construction wages and of
    // C, D, E and F from the producer price indices, and reports what was found and what failed.
    void fetch_indices();
    // "표준시장단가 공고 확인(G)": names the standard-market-price notice of each notice group that
    // applies at the base date and at the comparison date. Changes nothing on the tab.
    void check_market_price_notices();
    // "조정기준일 찾기": the earliest adjustment base date, month by month from the published indices.
    void find_adjustment_date();

public:
    // How the look-ups reach the services (tests: a test authority and short time-outs).
    void set_lookup_transports(const LookupTransports& transports) { lookup_transports_ = transports; }
    [[nodiscard]] const LookupTransports& lookup_transports() const { return lookup_transports_; }

    // Typing in the category table: the amount and the two indices of each category that is entered
    // (not H, I and Z), each cell read as the category's form reads it.
    [[nodiscard]] std::optional<QString> cell_text(int row, int column) const override;
    [[nodiscard]] QString type_in_cell(int row, int column, const QString& text) override;

private:
    void build_layout();
    // The category a table row shows, when it is one the user enters.
    [[nodiscard]] std::optional<CostCategory> editable_category(int row) const;
    // `edited` in its row, as one step of the case's "실행 취소"; the row's result figures go.
    void put_edited_entry(QTreeWidgetItem* row, const CategoryTexts& edited);
    // Replaces the entry of its category or appends it.
    void store_entry(const CategoryTexts& entry);
    [[nodiscard]] QTreeWidgetItem* row_of(const QString& value) const;
    [[nodiscard]] QLineEdit* aux_entry(const QString& key) const;
    void show_result(const IndexAdjustmentResult& result);

    PageServices services_;
    std::vector<CategoryTexts> entries_;
    LookupTransports lookup_transports_;
    SectionUndo<IndexSection> undo_;

    QLineEdit* net_cost_entry_ = nullptr;
    QLineEdit* applicable_price_base_entry_ = nullptr;
    QCheckBox* index_method_in_contract_check_ = nullptr;  // "계약서에 지수조정률 적용 명시", once per case
    std::array<QLineEdit*, 8> aux_entries_{};
    QTreeWidget* tree_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
