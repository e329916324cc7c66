// The menus beside "파일(F)" and what the user meets in Qt's own boxes: the on-line settings dialog,
// the help menu's examples and program information, Ctrl+Q, the keyboard letters of the unsaved-
// changes question, and the file dialog's list in Korean.

#include "platform/build_settings.h"
#include "scripted_prompts.h"
#include "sources/construction_data_client.h"
#include "sources/ecos_client.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialog_texts.h"
#include "ui/shell/main_window.h"
#include "ui/shell/online_settings_dialog.h"
#include "ui/shell/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using semir::ui::MainWindow;

namespace {

// Runs `act` on the modal window once it is up (a modal exec() blocks the caller until it closes).
void when_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(20);
}

QAction* action_named(const QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) qFatal("no action %s", name);
    return action;
}

fs::perms permissions_of(const fs::path& file) { return fs::status(file).permissions() & fs::perms::all; }

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    // The key is shown masked and saved owner-only where the ECOS client reads it; the dialog names
    // where keys are issued; an address that cannot serve is refused and the dialog stays open.
    void the_settings_dialog_keeps_the_key_and_the_address() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-settings-dialog");
        MainWindow window(prompts, settings.path());
        QString link;
        bool masked = false;
        bool stayed_open = false;
        when_modal([&](QWidget* dialog) {
            auto* key = dialog->findChild<QLineEdit*>("ecos_key_entry");
            auto* address = dialog->findChild<QLineEdit*>("institute_address_entry");
            masked = key->echoMode() == QLineEdit::Password;
            link = dialog->findChild<QLabel*>("ecos_key_link_label")->text();
            key->setText(QStringLiteral(" SECRET-KEY-1234 "));
            address->setText(QStringLiteral("www.institute.kr"));
            dialog->findChild<QPushButton*>("ok_button")->click();
            stayed_open = dialog->isVisible();
            address->setText(QStringLiteral("https://www.institute.kr/"));
            dialog->findChild<QPushButton*>("ok_button")->click();
        });
        action_named(window, "online_settings_action")->trigger();

        QVERIFY(masked);
        QVERIFY2(link.contains(QString::fromStdString(std::string(semir::ECOS_KEY_SITE_URL))), qPrintable(link));
        QVERIFY(stayed_open);
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().title, QStringLiteral("입력 오류"));
        const fs::path key_file = settings.path() / semir::CONFIG_PATH().filename();
        const fs::path address_file = settings.path() / semir::INSTITUTE_SETTINGS_PATH().filename();
        QCOMPARE(semir::load_api_key(key_file), std::optional<std::string>("SECRET-KEY-1234"));
        QCOMPARE(semir::load_institute_address(address_file), std::optional<std::string>("https://www.institute.kr"));
        for (const fs::path& file : {key_file, address_file}) {
            QVERIFY(permissions_of(file) == (fs::perms::owner_read | fs::perms::owner_write));
        }

        // Opened again, it shows what is stored, the key still masked until "키 보기".
        QString shown_key;
        QString shown_address;
        QLineEdit::EchoMode after_show = QLineEdit::Password;
        when_modal([&](QWidget* dialog) {
            auto* key = dialog->findChild<QLineEdit*>("ecos_key_entry");
            shown_key = key->text();
            shown_address = dialog->findChild<QLineEdit*>("institute_address_entry")->text();
            dialog->findChild<QCheckBox*>("show_key_check")->setChecked(true);
            after_show = key->echoMode();
            dialog->findChild<QPushButton*>("cancel_button")->click();
        });
        action_named(window, "online_settings_action")->trigger();
        QCOMPARE(shown_key, QStringLiteral("SECRET-KEY-1234"));
        QCOMPARE(shown_address, QStringLiteral("https://www.institute.kr"));
        QCOMPARE(after_show, QLineEdit::Normal);
    }

    // "예제 열기" lists the example cases and opens one as a new case without a file, so that saving
    // never overwrites the example; "정보" names the version and the licences.
    void the_help_menu_opens_examples_and_tells_about_the_program() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-help-menu");
        MainWindow window(prompts, settings.path());
        auto* examples = window.findChild<QMenu*>("examples_menu");
        QVERIFY(examples);
        QStringList names;
        for (const QAction* action : examples->actions()) names << action->text();
        QCOMPARE(names, (QStringList{"combined.semir", "index.semir", "item.semir", "rounds.semir", "service.semir",
                                     "single_item.semir"}));

        examples->actions().at(2)->trigger();
        QVERIFY(prompts.recorded.empty());
        QVERIFY(!window.app().item_tab()->rows().empty());
        QVERIFY(!window.session().file());
        QVERIFY(window.session().has_unsaved_changes());

        action_named(window, "about_action")->trigger();
        QCOMPARE(prompts.last().title, QStringLiteral("세미르 정보"));
        QVERIFY(prompts.last().text.startsWith(
            QStringLiteral("세미르 %1\n").arg(QString::fromUtf8(semir::build_settings::version))));
        for (const char* licence : {"Qt 6 — LGPL-3.0", "MuPDF — AGPL-3.0", "libxlsxwriter — BSD-2-Clause"}) {
            QVERIFY2(prompts.last().text.contains(QString::fromUtf8(licence)), licence);
        }
    }

    // The save and export dialogs open in the case file's folder and propose the project's name, with
    // what no file name may hold replaced.
    void save_and_export_dialogs_propose_the_case_folder_and_the_project() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-proposed-names");
        MainWindow window(prompts, settings.path());
        semir::ui::App& app = window.app();
        app.common_panel()->set_project_name_text(QStringLiteral(" 한강대교 보수/보강: 2차? "));
        QCOMPARE(app.proposed_path(QStringLiteral("물가변동_품목조정_내역.xlsx")),
                 QStringLiteral("한강대교 보수_보강_ 2차__물가변동_품목조정_내역.xlsx"));

        const QString saved = QString::fromStdString((settings.path() / "사례.semir").string());
        prompts.file_answers.push_back(saved);
        QVERIFY(window.session().save_as());
        QCOMPARE(prompts.last().text.section(QLatin1Char('|'), 2),
                 QStringLiteral("한강대교 보수_보강_ 2차__물가변동_사례.semir"));
        QCOMPARE(app.proposed_path(QStringLiteral("물가변동_조정내역_통합.xlsx")),
                 QString::fromStdString(
                     (settings.path() / "한강대교 보수_보강_ 2차__물가변동_조정내역_통합.xlsx").string()));
        // Saving again under another name starts from the case's own file.
        QVERIFY(!window.session().save_as());  // cancelled
        QCOMPARE(prompts.last().text.section(QLatin1Char('|'), 2), saved);
    }

    // Ctrl+Q closes the window like "끝내기" (nothing unsaved here, so nothing is asked).
    void ctrl_q_quits() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-ctrl-q");
        MainWindow window(prompts, settings.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(action_named(window, "quit_action")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!window.isVisible());
    }

    // In Qt's own box, Alt+N answers "저장 안 함(N)" and Alt+S "저장(S)".
    void the_unsaved_changes_question_answers_from_the_keyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Alt+S") << int(Qt::Key_S) << 0;
        QTest::newRow("Alt+N") << int(Qt::Key_N) << 1;
    }
    void the_unsaved_changes_question_answers_from_the_keyboard() {
        QFETCH(int, key);
        QFETCH(int, answer);
        semir::ui::WidgetPrompts prompts;
        QStringList buttons;
        when_modal([&](QWidget* box) {
            for (const QPushButton* button : box->findChildren<QPushButton*>()) buttons << button->text();
            QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::AltModifier);
        });
        QCOMPARE(prompts.ask_choice(
                     nullptr, QStringLiteral("저장 확인"), QStringLiteral("저장할까요?"),
                     {QStringLiteral("저장(&S)"), QStringLiteral("저장 안 함(&N)"), QStringLiteral("취소")}, 2),
                 answer);
        QVERIFY(buttons.contains(QStringLiteral("저장 안 함(&N)")));
    }

    // Qt's own file dialog lists a folder as "폴더", a workbook as "XLSX 파일" and its date as
    // YYYY-MM-DD, whatever the system locale says.
    void the_file_dialog_lists_in_korean() {
        const semir::test::TempDir folder("semir-file-dialog");
        fs::create_directory(folder.path() / "계약 서류");
        std::ofstream(folder.path() / "내역.xlsx") << "x";
        QFileDialog dialog(nullptr, QStringLiteral("열기"), QString::fromStdString(folder.path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        semir::ui::use_korean_file_texts(dialog);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>("treeView");
        QVERIFY(view);
        const auto row_texts = [&](const QString& name) {
            QStringList texts;
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                if (model->index(row, 0, view->rootIndex()).data().toString() != name) continue;
                for (int column = 0; column < 4; ++column)
                    texts << model->index(row, column, view->rootIndex()).data().toString();
            }
            return texts;
        };
        QTRY_COMPARE(row_texts(QStringLiteral("계약 서류")).value(2), QStringLiteral("폴더"));
        const QStringList workbook = row_texts(QStringLiteral("내역.xlsx"));
        QCOMPARE(workbook.value(2), QStringLiteral("XLSX 파일"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"))
                     .match(workbook.value(3))
                     .hasMatch(),
                 qPrintable(workbook.value(3)));
        dialog.close();
    }
};

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
