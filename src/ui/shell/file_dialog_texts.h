#pragma once
// Qt's own file dialog (the one it draws itself where the system offers none) names a folder's type
// "Folder" and writes dates in the system locale's short form ("17 Dec"), whatever the translation.
// Its file list is shown through this model instead: "폴더", "XLSX 파일", and dates as
// "2024-03-15 14:05", as dates are written everywhere else in the program.

#include <QIdentityProxyModel>

class QFileDialog;

namespace semir::ui {

class FileDialogTexts final : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

// Shows `dialog`'s file list through FileDialogTexts (a native dialog speaks the system's language
// and ignores it).
void use_korean_file_texts(QFileDialog& dialog);

}  // namespace semir::ui
