/*
 * Asks for one direct-expense line in a modal form and hands it back in the public result member.
 * The constructor fills the two entries, on_ok sends their texts to checked, and the form closes
 * once the line has been accepted. Because checked is static and needs no open form, the service
 * tab's table runs typed cells through it too, so both ways of entry store the same texts.
 */
#include "ui/service/direct_expense_dialog.h"

#include "case/engine_input.h"
#include "case/typed_text.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace semir::ui {

DirectExpenseDialog::DirectExpenseDialog(QWidget* parent, Prompts& prompts, const QString& title,
                                         const std::optional<DirectExpenseTexts>& initial)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("direct_expense_dialog");
    auto* layout = new QVBoxLayout(this);
    make_fixed_modal(this, layout, title);

    name_entry_ = named_entry(this, "name_entry", 20, initial ? qtext(initial->name) : QString());
    rate_entry_ = named_entry(this, "rate_entry", 20, initial ? qtext(initial->rate) : QString());
    auto* grid = form_grid();
    grid->addRow(QStringLiteral("항목명"), name_entry_);
    grid->addRow(QStringLiteral("직접인건비 대비 비율(0~1, 예 0.03)"), rate_entry_);
    layout->addLayout(grid);

    layout->addLayout(ok_cancel_row(this, prompts_, [this] { on_ok(); }));
}

void DirectExpenseDialog::on_ok() {
    // The same reading as a calculation's; no range: 3 means 300 % of the direct labour cost.
    const DirectExpenseTexts typed{utf8(name_entry_->text()), utf8(rate_entry_->text())};
    // An InputError thrown by checked leaves before result is set and before accept closes the
    // form.
    result = checked(typed);
    accept();
}

DirectExpenseTexts DirectExpenseDialog::checked(const DirectExpenseTexts& typed) {
    DirectExpenseTexts stored =
        direct_expense_texts(build_direct_expense(typed, std::nullopt, InputReading::desktop()));
    // The percent sign is looked for in the typed text because the engine's reading has turned it
    // into a fraction: "3%" gives "0.03" in stored.rate, which the next step replaces with "3%". A
    // typed "0.03" skips that step and stays a fraction.
    const TypedRate rate = split_percent_sign(typed.rate);
    // The number before the sign has been read: only its separators and blanks go.
    if (rate.percent) stored.rate = cleaned_number_text(rate.number, "") + "%";
    return stored;
}

}  // namespace semir::ui
