#pragma once
// The job form of the service-contract tab.

#include "case/adjustment_case.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace semir::ui {

class Prompts;

// The job form ("직종 추가" / "직종 수정"): modal, not resizable, owned by the main window. It starts
// from the texts of `initial` when editing. After exec() returns, `result` holds the new job, checked
// and written as plain decimal text, or nothing when the user cancelled or closed it. A refused "확인"
// shows "입력 오류" and keeps the form open with the entries as typed.
class PersonnelDialog : public QDialog {
    Q_OBJECT
public:
    PersonnelDialog(QWidget* parent, Prompts& prompts, const QString& title, const std::optional<JobTexts>& initial);

    std::optional<JobTexts> result;

    // The job as the form stores it: checked (InputError with the form's message), numbers as plain
    // decimal text. The table's cells are read by it too.
    [[nodiscard]] static JobTexts checked(const JobTexts& typed);

private:
    void on_ok();
    [[nodiscard]] JobTexts read_entries() const;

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

}  // namespace semir::ui
