#include "ui/widgets/form_widgets.h"

#include "ui/widgets/display_sizing.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace semir::ui {

QLineEdit* named_entry(QWidget* parent, const char* object_name, int width_in_chars, const QString& text) {
    auto* entry = new QLineEdit(text, parent);
    entry->setObjectName(QString::fromLatin1(object_name));
    set_width_in_chars(entry, width_in_chars);
    return entry;
}

QPushButton* named_button(QWidget* parent, const QString& text, const char* object_name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(object_name));
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* ok_cancel_row(QDialog* dialog, QPushButton*& ok) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok = named_button(dialog, QStringLiteral("확인"), "ok_button");
    auto* cancel = named_button(dialog, QStringLiteral("취소"), "cancel_button");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    return row;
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
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace semir::ui
