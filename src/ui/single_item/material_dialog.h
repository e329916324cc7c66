#pragma once
// The single-item page's material form ("자재 추가" / "자재 수정").

#include "case/adjustment_case.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace semir::ui {

class Prompts;

// The modal material form: eight entries, "확인" and "취소". After exec() returns, `result` holds the
// material, checked and written as plain decimal text, or nothing when the user cancelled or closed
// the form.
class MaterialDialog final : public QDialog {
    Q_OBJECT
public:
    MaterialDialog(QWidget* parent, Prompts& prompts, const QString& title,
                   const std::optional<SingleItemMaterialTexts>& initial);

    std::optional<SingleItemMaterialTexts> result;

    // The material as the form stores it: checked (InputError with the form's message), numbers as
    // plain decimal text. The table's cells are read by the same check.
    [[nodiscard]] static SingleItemMaterialTexts checked(const SingleItemMaterialTexts& typed);

private:
    // "확인": checks the entries; a refused entry shows "입력 오류" and keeps the form open as typed.
    void on_ok();

    Prompts& prompts_;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* spec_entry_ = nullptr;
    QLineEdit* unit_entry_ = nullptr;
    QLineEdit* qty_entry_ = nullptr;
    QLineEdit* share_entry_ = nullptr;
    QLineEdit* a_entry_ = nullptr;
    QLineEdit* b_entry_ = nullptr;
    QLineEdit* c_entry_ = nullptr;
};

}  // namespace semir::ui
