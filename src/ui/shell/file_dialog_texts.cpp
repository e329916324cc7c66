/*
 * Replaces the type and date texts of a file dialog's list with Korean ones and passes everything
 * else through unchanged.
 */
#include "ui/shell/file_dialog_texts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace semir::ui {
namespace {

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDialogTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Other roles, such as icons and alignment, keep the base model's answer, as do the remaining
    // columns and a source that is no file system model.
    if (role != Qt::DisplayRole || files == nullptr || !index.isValid() ||
        (index.column() != kTypeColumn && index.column() != kDateColumn)) {
        return QIdentityProxyModel::data(index, role);
    }
    // The file system model knows its own indexes only, so the proxy's index is mapped first.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    if (index.column() == kDateColumn) {
        const QDateTime modified = info.lastModified();
        return modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    }
    if (info.isDir()) return QStringLiteral("폴더");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("파일") : suffix.toUpper() + QStringLiteral(" 파일");
}

// The dialog is the model's parent and deletes it.
void use_korean_file_texts(QFileDialog& dialog) { dialog.setProxyModel(new FileDialogTexts(&dialog)); }

}  // namespace semir::ui
