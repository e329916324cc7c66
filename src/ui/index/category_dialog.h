#pragma once
// The index tab's form of one cost category.

#include "calc_engine/index_adjustment.h"
#include "case/adjustment_case.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace semir::ui {

class Prompts;

// The modal form of one category: amount, base index and comparison index. Not resizable, titled with
// the category's label, and it holds all input of the application until it closes.
class CategoryDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from the texts of `initial` when the category has an entry, else from "0", "100" and
    // "100". Input errors are shown through `prompts`, owned by the form.
    CategoryDialog(QWidget* parent, CostCategory category, const std::optional<CategoryTexts>& initial,
                   Prompts& prompts);

    // The new entry after "확인", checked and written as plain decimal text; nothing after "취소" or
    // the close box. (Hides QDialog's result code, which nobody reads from this form.)
    [[nodiscard]] const std::optional<CategoryTexts>& result() const { return result_; }

    // The category as the form stores it: checked (InputError with the form's message), numbers as
    // plain decimal text. The category table's cells are read by it too.
    [[nodiscard]] static CategoryTexts checked(const CategoryTexts& typed);

private slots:
    void confirm();

private:
    CostCategory category_;
    Prompts& prompts_;
    std::optional<CategoryTexts> result_;
    QLineEdit* amount_entry_ = nullptr;
    QLineEdit* base_index_entry_ = nullptr;
    QLineEdit* compare_index_entry_ = nullptr;
};

}  // namespace semir::ui
