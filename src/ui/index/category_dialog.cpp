/*
 * Edits the amount and the two indices of one cost category in a modal form. The constructor fills
 * three text fields, and confirming sends their texts through checked(), the same reading that
 * other callers can use without opening a form. The result stays empty unless that reading
 * succeeds, so callers can tell a confirmed entry from a cancelled one by result() alone.
 */
#include "ui/index/category_dialog.h"

#include "case/engine_input.h"
#include "ui/index/category_labels.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/display_sizing.h"
#include "ui/widgets/form_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace semir::ui {

CategoryDialog::CategoryDialog(QWidget* parent, CostCategory category, const std::optional<CategoryTexts>& initial,
                               Prompts& prompts)
    : QDialog(parent), category_(category), prompts_(prompts) {
    setObjectName("category_dialog");
    // A category without a label of its own is titled with its plain value.
    setWindowTitle(category_label(category).value_or(category_value(category)));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // not resizable

    auto* form = new QGridLayout;
    const auto add_entry = [&](int row, const QString& label, const QString& text, const char* name) {
        auto* caption = new QLabel(label, this);
        form->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        auto* entry = new QLineEdit(text, this);
        entry->setObjectName(QString::fromLatin1(name));
        set_width_in_chars(entry, 20);
        form->addWidget(entry, row, 1);
        return entry;
    };
    amount_entry_ =
        add_entry(0, QStringLiteral("금액"), initial ? qtext(initial->amount) : QStringLiteral("0"), "amount_entry");
    base_index_entry_ = add_entry(1, QStringLiteral("기준시점지수"),
                                  initial ? qtext(initial->base_index) : QStringLiteral("100"), "base_index_entry");
    compare_index_entry_ =
        add_entry(2, QStringLiteral("비교시점지수"), initial ? qtext(initial->compare_index) : QStringLiteral("100"),
                  "compare_index_entry");
    layout->addLayout(form);

    // confirm() catches nothing itself, so the prompts are handed over together with it for
    // showing a refused entry.
    layout->addLayout(ok_cancel_row(this, prompts_, [this] { confirm(); }));
}

void CategoryDialog::confirm() {
    // The same reading as a calculation's, without a place to name: the form is the place. A refused
    // entry keeps the form open with the texts as typed.
    const CategoryTexts typed{category_, utf8(amount_entry_->text()), utf8(base_index_entry_->text()),
                              utf8(compare_index_entry_->text())};
    // checked() throws on a refused entry, so result_ is set and the form accepted only for texts
    // that were read in full.
    result_ = checked(typed);
    accept();
}

// Goes from texts to numbers and back, so what is stored is the engine's reading of the entry and
// not the characters typed.
CategoryTexts CategoryDialog::checked(const CategoryTexts& typed) {
    return category_texts(build_category_entry(typed, std::nullopt, InputReading::desktop()));
}

}  // namespace semir::ui
