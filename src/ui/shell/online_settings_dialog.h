#pragma once
// "설정 → 온라인 조회 설정…": the user's ECOS key (shown masked) and the address of the research
// institute's site, each kept in its own owner-only file in the per-user settings folder, where the
// look-ups read them. An environment variable naming a host still wins (tests point it at loopback).

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QLineEdit;

namespace semir::ui {

class Prompts;

class OnlineSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `settings_folder` holds the two files ("ecos_설정.json", "연구소_설정.json"); the dialog shows
    // what they hold now.
    OnlineSettingsDialog(QWidget* parent, Prompts& prompts, const std::filesystem::path& settings_folder);

    // "확인": an address that cannot serve is refused ("입력 오류") and the dialog stays open; a file
    // that cannot be written is reported ("저장 오류") and the dialog stays open as well.
    void on_ok();

private:
    Prompts& prompts_;
    std::filesystem::path key_file_;
    std::filesystem::path address_file_;
    QLineEdit* key_entry_ = nullptr;
    QCheckBox* show_key_check_ = nullptr;
    QLineEdit* address_entry_ = nullptr;
};

}  // namespace semir::ui
