/*
 * Turns each request of the program into a modal Qt box or file dialog and reduces the outcome to
 * a plain value: a bool, an index or a path. The fixed questions use Qt's ready-made boxes, while
 * ask_choice() assembles its own because its answers vary. Both file methods build their type
 * filter the same way and treat an empty selection like a cancel.
 */
#include "ui/shell/prompts.h"

#include "ui/shell/file_dialog_texts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace semir::ui {
namespace {

// Qt reads the patterns from the brackets, separated by spaces: {"Excel 파일", {"*.xlsx"}} becomes
// "Excel 파일 (*.xlsx)".
QString filter_of(const FileType& type) { return type.name + " (" + type.patterns.join(' ') + ")"; }

}  // namespace

void WidgetPrompts::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void WidgetPrompts::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void WidgetPrompts::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

// Whatever is not a plain Yes counts as no, closing the box included.
bool WidgetPrompts::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int WidgetPrompts::ask_choice(QWidget* parent, const QString& title, const QString& text, const QStringList& answers,
                              int escape_answer) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // Keeps the buttons in the order of `answers`. Qt may arrange them differently on screen by
    // role and platform, so the index returned must come from this list.
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // The escape answer is the reject role, so that Esc and the close box choose it.
        const auto role = i == escape_answer ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons << box.addButton(answers[i], role);
    }
    // Enter picks the first answer. The cast holds because addButton() with a text creates a
    // QPushButton.
    if (!buttons.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.constFirst()));
    // An index outside the answers, such as -1, sets no escape button instead of reading past the
    // list.
    if (escape_answer >= 0 && escape_answer < buttons.size()) box.setEscapeButton(buttons[escape_answer]);
    box.exec();
    // indexOf() gives -1 when the clicked button is none of ours or there was no click; that too
    // becomes the escape answer.
    const auto chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? escape_answer : static_cast<int>(chosen);
}

std::optional<QString> WidgetPrompts::open_file(QWidget* parent, const QString& title, const FileType& type) {
    QFileDialog dialog(parent, title, QString(), filter_of(type));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    use_korean_file_texts(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetPrompts::save_file(QWidget* parent, const QString& title, const FileType& type,
                                                const QString& default_suffix, const QString& proposed_name) {
    QFileDialog dialog(parent, title, proposed_name, filter_of(type));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    use_korean_file_texts(dialog);
    // ".xlsx" and "xlsx" both end up as "xlsx"; Qt adds it only to a name typed without a suffix.
    dialog.setDefaultSuffix(default_suffix.startsWith('.') ? default_suffix.mid(1) : default_suffix);
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace semir::ui
