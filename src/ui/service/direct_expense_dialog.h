#pragma once
// The direct-expense form of the service-contract tab.

#include "case/adjustment_case.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace semir::ui {

class Prompts;

// The direct-expense form ("직접경비 항목 추가" / "직접경비 항목 수정"), like the job form.
class DirectExpenseDialog : public QDialog {
    Q_OBJECT
public:
    DirectExpenseDialog(QWidget* parent, Prompts& prompts, const QString& title,
                        const std::optional<DirectExpenseTexts>& initial);

    std::optional<DirectExpenseTexts> result;

    // The line as the form stores it: checked (InputError with the form's message), the rate as a
    // plain fraction ("0.03"), or as a percentage ("3%") when it was typed as one, so that the table
    // shows it the way the user writes it. The table's cells are read by it too.
    [[nodiscard]] static DirectExpenseTexts checked(const DirectExpenseTexts& typed);

private:
    void on_ok();

    Prompts& prompts_;
    QLineEdit* name_entry_ = nullptr;
    QLineEdit* rate_entry_ = nullptr;
};

}  // namespace semir::ui
