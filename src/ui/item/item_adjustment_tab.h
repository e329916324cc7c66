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
#include "ui/session/undo_history.h"
#include "ui/widgets/row_table.h"

#include <QAbstractTableModel>
#include <QDialog>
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

class App;
class Prompts;

// The table's rows: row i shows element i of the tab's rows, as their texts, and its identifier
// (RowIdRole) is i as a decimal text. The five result columns stay empty until results are shown,
// and are emptied again by every redraw of the rows.
class ItemTableModel final : public QAbstractTableModel {
public:
    // The identifier of a row, "0", "1", ...
    static constexpr int RowIdRole = Qt::UserRole;

    enum Column { NAME, QTY, A, B, C, D, RULE, E, F, AMOUNT, COLUMN_COUNT };

    // Reads `rows` and `result` where they live (the tab's own members), copying neither.
    ItemTableModel(const std::vector<ItemRowTexts>& rows, const std::optional<ItemAdjustmentResult>& result,
                   QObject* parent = nullptr);

    // Drops every row and takes `rows` afresh, result columns empty.
    void reset_rows();
    // Fills the result columns from the row results of `result`, keeping selection and scroll.
    void show_results();
    // Empties the result columns after rows changed in place (the count stays), keeping selection
    // and scroll.
    void clear_results();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

    // Column keys, headings and widths in pixels, left to right.
    [[nodiscard]] static const char* column_key(int column);
    [[nodiscard]] static QString column_heading(int column);
    [[nodiscard]] static int column_width(int column);

private:
    [[nodiscard]] QString cell_text(int row, int column) const;

    const std::vector<ItemRowTexts>& rows_;
    // The row count the view was told about at the last reset; a caller that changes `rows` without
    // redrawing never makes the view read past the end.
    int row_count_ = 0;
    const std::optional<ItemAdjustmentResult>& result_;
    bool results_shown_ = false;
};

// The modal row form ("행 추가" / "행 수정"): five entries, "확인" and "취소". After exec() returns,
// `result` holds the new row, checked and written as plain decimal text, or nothing when the user
// cancelled or closed the form.
class RowDialog final : public QDialog {
    Q_OBJECT
public:
    RowDialog(QWidget* parent, const QString& title, const std::optional<ItemRowTexts>& initial, Prompts& prompts);

    std::optional<ItemRowTexts> result;

private slots:
    // "확인": checks the entries; a refused entry shows "입력 오류" and keeps the form open as typed.
    void _on_ok();

private:
    Prompts& prompts_;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* qty_entry_ = nullptr;
    QLineEdit* a_entry_ = nullptr;
    QLineEdit* b_entry_ = nullptr;
    QLineEdit* c_entry_ = nullptr;
};

// A typed number of this tab: blanks at both ends and every comma anywhere are dropped, the rest must
// be a decimal number (an empty text is not); otherwise InputError "{label}에는 숫자만 입력해주세요".
[[nodiscard]] Decimal _to_decimal(const QString& text, const QString& label);

class ItemAdjustmentTab : public QWidget {
    Q_OBJECT
public:
    ItemAdjustmentTab(QTabWidget* parent, App& app);

    // The items in display order, as texts: a row the form or a paste added holds plain decimal
    // text, a row of an opened case file the text the file holds (checked by the calculation).
    [[nodiscard]] const std::vector<ItemRowTexts>& rows() const { return rows_; }
    // Replaces the whole list from outside: redraws the table (identifiers from 0, result columns
    // empty), forgets the undo and reports the rows as changed inputs. Neither the last result nor the
    // summary is touched. (The document import goes through show_case_section, as one undo step.)
    void set_rows(std::vector<ItemRowTexts> rows);
    // The result of the last successful calculation: the main screen's item slot.
    [[nodiscard]] const std::optional<ItemAdjustmentResult>& last_result() const;

    // The tab's part of a case, and putting one on screen (case_sections.cpp).
    [[nodiscard]] ItemSection case_section() const;
    void show_case_section(const ItemSection& section);
    // Back to "아직 계산하지 않았습니다." with empty result columns.
    void clear_result_display();

    // Texts of the two entries and of the summary box.
    [[nodiscard]] QString applicable_price_base_var() const;
    void set_applicable_price_base_var(const QString& text);
    [[nodiscard]] QString incidental_rate_var() const;
    void set_incidental_rate_var(const QString& text);
    [[nodiscard]] QString summary_var() const;

    [[nodiscard]] QTableView* tree() const { return tree_; }
    [[nodiscard]] ItemTableModel* table_model() const { return model_; }

    // Whether "실행 취소" has a change of the rows to take back.
    [[nodiscard]] bool can_undo() const { return undo_.can_undo(); }
    // The page's undo history: the document import records its change here as one step.
    [[nodiscard]] SectionUndo<ItemSection>& undo_history() { return undo_; }

public slots:
    void _add_row();            // "행 추가"
    void _edit_selected_row();  // "행 수정"
    // "행 삭제": every selected row, after one confirmation when there are several.
    void _delete_selected_row();
    // "붙여넣기" and Ctrl+V: appends a block copied from a spreadsheet (품명, 잔여수량, 계약단가,
    // 입찰시단가, 물가변동시단가), all of its rows or, when a line does not read, none.
    void _paste_rows();
    // "실행 취소" and Ctrl+Z: takes back the last addition, edit, deletion, paste or import, one step
    // at a time.
    void _undo();
    void _calculate();          // "계산하기"
    void _export_excel();       // "엑셀로 내보내기"

private:
    void build_layout();
    void show_summary(const ItemAdjustmentResult& result);
    // Puts `rows` in the table in place of the list, keeping the scroll position; no undo step.
    void show_rows(std::vector<ItemRowTexts> rows);

    std::vector<ItemRowTexts> rows_;
    SectionUndo<ItemSection> undo_;
    // Adds, edits, deletes and pastes `rows_`, each change one step of `undo_`.
    RowTable<ItemRowTexts>* rows_table_ = nullptr;

    App& app_;
    ItemTableModel* model_ = nullptr;
    QTableView* tree_ = nullptr;
    QLineEdit* applicable_price_base_entry_ = nullptr;
    QLineEdit* incidental_rate_entry_ = nullptr;
    QLabel* summary_label_ = nullptr;
};

}  // namespace semir::ui
