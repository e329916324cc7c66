/*
 * Collects the eight texts of one material and hands them back only once they have passed the
 * check. A single table in the constructor drives the creation of the entries. on_ok() gathers
 * their texts and runs them through checked(); if that throws, neither `result` nor the dialog's
 * outcome is touched.
 */
#include "ui/single_item/material_dialog.h"

#include "case/engine_input.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/entry_hint.h"
#include "ui/widgets/form_widgets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace semir::ui {

MaterialDialog::MaterialDialog(QWidget* parent, Prompts& prompts, const QString& title,
                               const std::optional<SingleItemMaterialTexts>& initial)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("material_dialog");
    auto* layout = new QVBoxLayout(this);
    make_fixed_modal(this, layout, title);

    const SingleItemMaterialTexts shown = initial.value_or(SingleItemMaterialTexts{});
    const struct {
        const char* label;
        const char* object_name;
        // Refers into `shown`, which must therefore stay alive until the loop below is done.
        const std::string& text;
        // The address of the member, so that the loop can store the entry it creates there.
        QLineEdit** entry;
        bool amount;  // won: the grey reading of the typed amount beside it
    } fields[] = {
        {"자재명", "name_entry", shown.name, &name_entry_, false},
        {"규격", "spec_entry", shown.spec, &spec_entry_, false},
        {"단위", "unit_entry", shown.unit, &unit_entry_, false},
        {"잔여수량", "qty_entry", shown.remaining_qty, &qty_entry_, false},
        {"자재금액(M)", "share_entry", shown.share_amount, &share_entry_, true},
        {"계약단가(a)", "a_entry", shown.contract_unit_price, &a_entry_, true},
        {"입찰시단가(b)", "b_entry", shown.bid_unit_price, &b_entry_, true},
        {"물가변동시단가(c)", "c_entry", shown.adjustment_unit_price, &c_entry_, true},
    };
    auto* grid = form_grid();
    for (const auto& field : fields) {
        *field.entry = named_entry(this, field.object_name, 24, qtext(field.text));
        // An amount's row holds a wrapper with the hint in it, but the member keeps pointing to
        // the entry itself, which on_ok() reads.
        QWidget* shown_entry = field.amount ? with_amount_hint(*field.entry, this) : *field.entry;
        grid->addRow(QString::fromUtf8(field.label), shown_entry);
    }
    layout->addLayout(grid);

    // "취소" and the window's close box both reject: `result` stays empty.
    layout->addLayout(ok_cancel_row(this, prompts_, [this] { on_ok(); }));
}

// The texts are matched to the struct's members by position. All are strings, so a swapped pair
// would compile and put, say, the bid price where the contract price belongs.
void MaterialDialog::on_ok() {
    // The same reading as a calculation's; a refused entry keeps the form open.
    const SingleItemMaterialTexts typed{
        utf8(name_entry_->text()),  utf8(spec_entry_->text()), utf8(unit_entry_->text()), utf8(qty_entry_->text()),
        utf8(share_entry_->text()), utf8(a_entry_->text()),    utf8(b_entry_->text()),    utf8(c_entry_->text())};
    // Set before accept(), because the caller reads it as soon as exec() returns.
    result = checked(typed);
    accept();
}

// The texts become an engine material and then texts again: the first step refuses bad input by
// throwing, the second writes the numbers in their plain form.
SingleItemMaterialTexts MaterialDialog::checked(const SingleItemMaterialTexts& typed) {
    return single_item_material_texts(build_single_item_material(typed, std::nullopt, InputReading::desktop()));
}

}  // namespace semir::ui
