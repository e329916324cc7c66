/*
 * Builds the common parts of pages and modal forms, so that names, widths and key handling are the
 * same everywhere. The confirm row carries the error path: an InputError thrown by the form's own
 * function ends in a prompt, and the dialog stays open.
 */
#include "ui/widgets/form_widgets.h"

#include "case/engine_input.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_sizing.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace semir::ui {

QLineEdit* named_entry(QWidget* parent, const char* object_name, int width_in_chars, const QString& text) {
    auto* entry = new QLineEdit(text, parent);
    entry->setObjectName(QString::fromLatin1(object_name));
    // The width is measured in the font the entry has now, so a font set afterwards does not
    // change it.
    set_width_in_chars(entry, width_in_chars);
    return entry;
}

QPushButton* named_button(QWidget* parent, const QString& text, const char* object_name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(object_name));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Enter from the form's default button.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* ok_cancel_row(QDialog* dialog, Prompts& prompts, std::function<void()> confirm) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = named_button(dialog, QStringLiteral("확인"), "ok_button");
    ok->setDefault(true);
    auto* cancel = named_button(dialog, QStringLiteral("취소"), "cancel_button");
    // `prompts` is held by reference and must outlive the dialog, while `confirm` is moved into
    // the connection. Nothing here closes the dialog on success; `confirm` has to accept it.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, &prompts, confirm = std::move(confirm)] {
        try {
            confirm();
        } catch (const semir::InputError& error) {
            // The form stays open with the entries as typed.
            prompts.error(dialog, QStringLiteral("입력 오류"), QString::fromUtf8(error.what()));
        }
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    return row;
}

void on_key(QWidget* page, const QKeySequence& key, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(key, page);
    // The key works only while the focus is in the page, so other pages can use the same key for
    // their own action.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, action);
}

QFormLayout* form_grid() {
    auto* grid = new QFormLayout;
    grid->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return grid;
}

void make_fixed_modal(QDialog* dialog, QVBoxLayout* layout, const QString& title) {
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    // The layout sets the dialog's size from its size hint, so the dialog follows when its
    // contents grow or shrink. `layout` must be the dialog's own top layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace semir::ui
