/*
 * Implements the prompts with Qt's standard message boxes and file dialogs. Each call blocks until
 * the user answers, and the file prompts turn a cancelled dialog into an empty optional, so
 * callers need not test for empty paths.
 */
#include "ui/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace semir::ui {
namespace {

// Builds Qt's filter syntax: the name "Excel 파일" with the pattern "*.xlsx" gives "Excel 파일
// (*.xlsx)", and several patterns are separated by spaces.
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

// Only an explicit Yes counts; dismissing the box with Escape returns No and so false.
bool WidgetPrompts::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> WidgetPrompts::open_file(QWidget* parent, const QString& title, const FileType& type) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter_of(type));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// Uses a dialog object rather than the static getSaveFileName(), which has no parameter for a
// default suffix.
std::optional<QString> WidgetPrompts::save_file(QWidget* parent, const QString& title, const FileType& type,
                                                const QString& default_suffix, const QString& proposed_name) {
    QFileDialog dialog(parent, title, proposed_name, filter_of(type));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Accepts the suffix with or without its dot: ".xlsx" and "xlsx" both end up as "xlsx".
    dialog.setDefaultSuffix(default_suffix.startsWith('.') ? default_suffix.mid(1) : default_suffix);
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace semir::ui
