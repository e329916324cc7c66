#pragma once
// The item tab's row form ("행 추가" / "행 수정").

#include "case/adjustment_case.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace semir::ui {

class Prompts;

// The modal row form ("행 추가" / "행 수정"): five entries, "확인" and "취소". After exec() returns,
// `result` holds the new row, checked and written as plain decimal text, or nothing when the user
// cancelled or closed the form.
class RowDialog final : public QDialog {
    Q_OBJECT
public:
    RowDialog(QWidget* parent, const QString& title, const std::optional<ItemRowTexts>& initial, Prompts& prompts);

    std::optional<ItemRowTexts> result;

    // The row as the form stores it: checked (InputError with the form's message) and its numbers as
    // plain decimal text. The table's cells are read by it too.
    [[nodiscard]] static ItemRowTexts checked(const ItemRowTexts& typed);

private slots:
    // "확인": checks the entries; a refused entry shows "입력 오류" and keeps the form open as typed.
    void on_ok();

private:
    Prompts& prompts_;
    QLineEdit* seq_entry_ = nullptr;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* spec_entry_ = nullptr;
    QLineEdit* unit_entry_ = nullptr;
    QLineEdit* qty_entry_ = nullptr;
    QLineEdit* a_entry_ = nullptr;
    QLineEdit* b_entry_ = nullptr;
    QLineEdit* c_entry_ = nullptr;
};

}  // namespace semir::ui
