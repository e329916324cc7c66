/*
 * Builds a modal form for one item row and hands the row back through `result`. The constructor
 * creates the entries from a table, fills them from an initial row if one is given, and ties the
 * confirm button to on_ok(). That slot gathers the typed texts, passes them through checked() and
 * closes the form only once they are accepted. A caller therefore reads `result` after exec() and
 * takes an empty one as no change.
 */
#include "ui/item/row_dialog.h"

#include "case/engine_input.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace semir::ui {

RowDialog::RowDialog(QWidget* parent, const QString& title, const std::optional<ItemRowTexts>& initial,
                     Prompts& prompts)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("item_row_dialog");
    setWindowTitle(title);
    // The form holds every input of the program until it closes.
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // not resizable

    auto* grid = new QGridLayout;
    // Each line pairs a label and object name with the address of a member pointer, so the loop
    // below both creates the entry and stores it in its member.
    const struct {
        const char* label;
        const char* object_name;
        QLineEdit** entry;
    } fields[] = {
        {"순번", "seq_entry", &seq_entry_},      {"품명", "name_entry", &name_entry_},
        {"규격", "spec_entry", &spec_entry_},    {"단위", "unit_entry", &unit_entry_},
        {"잔여수량", "qty_entry", &qty_entry_},  {"계약단가(a)", "a_entry", &a_entry_},
        {"입찰시단가(b)", "b_entry", &b_entry_}, {"물가변동시단가(c)", "c_entry", &c_entry_},
    };
    int line = 0;
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        grid->addWidget(label, line, 0, Qt::AlignRight | Qt::AlignVCenter);
        *field.entry = named_entry(this, field.object_name, 24);
        grid->addWidget(*field.entry, line, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++line;
    }
    layout->addLayout(grid);

    // This has to follow the loop: until then the entry pointers are still null.
    if (initial) {
        seq_entry_->setText(qtext(initial->seq));
        name_entry_->setText(qtext(initial->name));
        spec_entry_->setText(qtext(initial->spec));
        unit_entry_->setText(qtext(initial->unit));
        qty_entry_->setText(qtext(initial->remaining_qty));
        a_entry_->setText(qtext(initial->contract_unit_price));
        b_entry_->setText(qtext(initial->bid_unit_price));
        c_entry_->setText(qtext(initial->adjustment_unit_price));
    }

    // "취소" and the window's close box both reject: `result` stays empty.
    layout->addLayout(ok_cancel_row(this, prompts_, [this] { on_ok(); }));
}

// The braces follow the member order of ItemRowTexts, name and numbers first, which differs from
// the order on the form.
void RowDialog::on_ok() {
    // The same reading as a row pasted from a spreadsheet; a refused entry keeps the form open.
    const ItemRowTexts row{utf8(name_entry_->text()), utf8(qty_entry_->text()), utf8(a_entry_->text()),
                           utf8(b_entry_->text()),    utf8(c_entry_->text()),   utf8(seq_entry_->text()),
                           utf8(spec_entry_->text()), utf8(unit_entry_->text())};
    // An InputError thrown here leaves the slot before accept(), with `result` unchanged.
    result = checked(row);
    accept();
}

// Parses the typed texts into an item row and writes that row back as texts, so what is stored has
// passed the parser.
ItemRowTexts RowDialog::checked(const ItemRowTexts& typed) {
    return item_row_texts(build_item_row(typed, std::nullopt, InputReading::desktop()));
}

}  // namespace semir::ui
