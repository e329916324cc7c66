/*
 * Edits two independent settings, an ECOS key and a site address, each stored in a file of its
 * own. The constructor fills the entries from the files, and on_ok() trims them, checks the
 * address, reads the files again and writes only what differs. Each failure in on_ok() returns
 * before accept(), so the dialog closes as accepted only after everything needed has been written.
 */
#include "ui/shell/online_settings_dialog.h"

#include "platform/build_settings.h"
#include "platform/network/service_address.h"
#include "sources/construction_data_client.h"
#include "sources/ecos_client.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace semir::ui {

// Only the file names come from the default paths; the folder is the caller's, so another
// `settings_folder` moves both files together.
OnlineSettingsDialog::OnlineSettingsDialog(QWidget* parent, Prompts& prompts,
                                           const std::filesystem::path& settings_folder)
    : QDialog(parent),
      prompts_(prompts),
      key_file_(settings_folder / CONFIG_PATH().filename()),
      address_file_(settings_folder / INSTITUTE_SETTINGS_PATH().filename()) {
    setObjectName("online_settings_dialog");
    setWindowTitle(QStringLiteral("온라인 조회 설정"));
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps to its size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("한국은행 ECOS 인증키"), this), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    key_entry_ = named_entry(this, "ecos_key_entry", 32, qtext(load_api_key(key_file_).value_or("")));
    key_entry_->setEchoMode(QLineEdit::Password);  // a key is a secret, as a password is
    grid->addWidget(key_entry_, 0, 1);
    show_key_check_ = new QCheckBox(QStringLiteral("키 보기"), this);
    show_key_check_->setObjectName("show_key_check");
    // The echo mode changes only what is drawn; text() returns the real key either way, so on_ok()
    // need not know about the box.
    connect(show_key_check_, &QCheckBox::toggled, key_entry_,
            [this](bool shown) { key_entry_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    grid->addWidget(show_key_check_, 0, 2);
    // One arg() call fills both %1 marks, the link's target and its visible text.
    const QString site = qtext(std::string(ECOS_KEY_SITE_URL));
    auto* link = new QLabel(QStringLiteral("인증키는 한국은행 경제통계시스템 Open API 누리집 <a href=\"%1\">%1</a>에서 "
                                           "무료로 발급받습니다 (생산자물가지수 C·D·E·F 조회에 필요).")
                                .arg(site),
                            this);
    link->setObjectName("ecos_key_link_label");
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    link->setWordWrap(true);
    grid->addWidget(link, 1, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("건설계약관리연구소 사이트 주소"), this), 2, 0,
                    Qt::AlignRight | Qt::AlignVCenter);
    address_entry_ =
        named_entry(this, "institute_address_entry", 32, qtext(load_institute_address(address_file_).value_or("")));
    // A placeholder is not text: while the built-in address shows in grey the entry still reads as
    // empty, and empty is what on_ok() compares and saves.
    const QString built_in = QString::fromUtf8(build_settings::institute_base_url);
    address_entry_->setPlaceholderText(built_in.isEmpty() ? QStringLiteral("https://…") : built_in);
    grid->addWidget(address_entry_, 2, 1, 1, 2);
    auto* address_note = new QLabel(QStringLiteral("시중노임(A)과 표준시장단가 공고(G)를 읽어 오는 사이트입니다. "
                                                   "비워 두면 프로그램에 정해진 주소를 씁니다."),
                                    this);
    address_note->setObjectName("institute_address_note");
    address_note->setStyleSheet(QStringLiteral("color: #888888;"));
    address_note->setWordWrap(true);
    grid->addWidget(address_note, 3, 1, 1, 2);
    layout->addLayout(grid);

    layout->addLayout(ok_cancel_row(this, prompts_, [this] { on_ok(); }));
}

void OnlineSettingsDialog::on_ok() {
    const std::string key = utf8(key_entry_->text().trimmed());
    std::string address = utf8(address_entry_->text().trimmed());
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (!address.empty()) {
        if (const auto problem = service_address_problem(address)) {
            prompts_.error(this, QStringLiteral("입력 오류"),
                           QStringLiteral("건설계약관리연구소 사이트 주소: ") + qtext(*problem));
            return;
        }
    }
    // The key goes first. If saving the address then throws, the key stays saved and the dialog
    // stays open; the next "확인" finds the key unchanged and writes the address alone.
    try {
        // Only what changed is written: an untouched key file stays as the user made it.
        if (load_api_key(key_file_).value_or("") != key) save_api_key(key, key_file_);
        if (load_institute_address(address_file_).value_or("") != address)
            save_institute_address(address, address_file_);
    } catch (const std::exception& error) {
        prompts_.error(this, QStringLiteral("저장 오류"),
                       QStringLiteral("설정을 저장하지 못했습니다.\n") + QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

}  // namespace semir::ui
