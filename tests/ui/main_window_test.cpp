// The main window as the user first sees it, and the report summary kept current on page changes.

#include "ui/shell/main_window.h"
#include "platform/build_settings.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"
#include "ui/shell/rounds_list.h"
#include "worked_example.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using semir::ui::App;
using semir::ui::MainWindow;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_on_the_item_tab_with_empty_result_slots() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings;
        MainWindow window(prompts, settings.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const App& app = window.app();

        QCOMPARE(window.windowTitle(), QStringLiteral("세미르 - 건설기술 업무 지원 프로그램 (v%1)")
                                           .arg(QString::fromUtf8(semir::build_settings::version)));
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(QStringLiteral("#f4f5f7")));

        QCOMPARE(app.tabs()->count(), 5);
        const QStringList labels = {"품목조정율", "지수조정율", "단품조정", "용역 조정요구서", "보고서"};
        for (int i = 0; i < 5; ++i) QCOMPARE(app.tabs()->tabText(i), labels[i]);
        QCOMPARE(app.tabs()->widget(0), static_cast<QWidget*>(app.item_tab()));
        QCOMPARE(app.tabs()->widget(4), static_cast<QWidget*>(app.report_tab()));
        QCOMPARE(app.tabs()->currentIndex(), 0);
        QVERIFY(!app.results().last_item_result() && !app.results().last_index_result() &&
                !app.results().last_service_result() && !app.results().last_single_item_result());
        QCOMPARE(app.common_panel()->parentWidget(), &app);

        // The panel runs across the top, above the rounds column and the tabs beside it and as wide
        // as both, apart from them, and the main screen fills the window below the menu bar.
        const QRect panel = app.common_panel()->geometry();
        const QRect tabs = app.tabs()->geometry();
        const QRect rounds = app.rounds_list()->geometry();
        QVERIFY(tabs.top() > panel.bottom() + 1);
        QCOMPARE(rounds.left(), panel.left());
        QVERIFY(rounds.right() < tabs.left());
        QCOMPARE(tabs.right(), panel.right());
        const int menu_height = window.menu_bar()->height();
        QVERIFY(menu_height > 0);
        QCOMPARE(app.mapTo(&window, QPoint(0, 0)), QPoint(0, menu_height));
        QCOMPARE(app.size(), window.size() - QSize(0, menu_height));
        window.resize(1400, 900);
        QTRY_COMPARE(app.size(), QSize(1400, 900 - menu_height));
    }

    // What a fresh window shows comes from the case's defaults alone: every page's part of the case
    // is the default one (an advance rate "0", the overhead rate "0.749", the labour indices "100", the
    // regime 지방계약법, the reviewer's title, ...), so a new window saved and reopened is the same case.
    void a_fresh_window_holds_the_default_case() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings;
        MainWindow window(prompts, settings.path());
        const App& app = window.app();
        QVERIFY(app.common_panel()->case_context() == semir::CaseContext{});
        QVERIFY(app.item_tab()->case_section() == semir::ItemSection{});
        QVERIFY(app.index_tab()->case_section() == semir::IndexSection{});
        QVERIFY(app.service_tab()->case_section() == semir::ServiceSection{});
        QVERIFY(app.current_case() == semir::AdjustmentCase{});
        // The widgets show those texts.
        QCOMPARE(app.common_panel()->findChild<QLineEdit*>("advance_payment_rate_entry")->text(), QStringLiteral("0"));
        QVERIFY(app.common_panel()->findChild<QRadioButton*>("law_local_radio")->isChecked());
        QCOMPARE(app.service_tab()->findChild<QLineEdit*>("overhead_rate_entry")->text(), QStringLiteral("0.749"));
    }

    void every_page_change_rebuilds_the_report_summary() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings;
        MainWindow window(prompts, settings.path());
        App& app = window.app();
        const auto summary = [&] { return app.report_tab()->summary_text()->toPlainText(); };
        QVERIFY(summary().contains(QStringLiteral("아직 계산된 결과가 없습니다.")));

        // A result left in its slot shows as soon as the user opens the report page...
        app.results().store_item_result(semir::ui::testing::item_result_example());
        app.tabs()->setCurrentIndex(4);
        QVERIFY(summary().contains(QStringLiteral("[품목조정율 결과]")));
        QVERIFY(!summary().contains(QStringLiteral("아직 계산된 결과가 없습니다.")));

        // ...and any change of page, between other tabs too, refreshes it.
        app.tabs()->setCurrentIndex(1);
        app.results().store_index_result(semir::ui::testing::index_result_example());
        QVERIFY(!summary().contains(QStringLiteral("[지수조정율 결과]")));
        app.tabs()->setCurrentIndex(2);
        QVERIFY(summary().contains(QStringLiteral("[지수조정율 결과]")));
        semir::ui::testing::fill_common_panel(*app.common_panel());
        app.tabs()->setCurrentIndex(0);
        QVERIFY(summary().startsWith(QStringLiteral("공사(용역)명: 한강대교 보수보강공사\n")));
    }

    // Buttons carry drawn icons, not emoji: a PC without a colour emoji font shows an emoji as an empty
    // box, and Qt's GDI font engine fails on the colour-bitmap ones. The warning sign of the messages
    // stays, since the ordinary fonts carry it.
    void no_widget_text_holds_an_emoji_and_the_buttons_carry_icons() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings;
        MainWindow window(prompts, settings.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto pictographic = [](const QString& text) {
            for (const char32_t c : text.toUcs4()) {
                const bool symbol_block = c >= 0x2600 && c <= 0x27BF && c != 0x26A0;  // ⚠ is text
                if (c >= 0x1F000 || c == 0xFE0F || symbol_block) return true;
            }
            return false;
        };
        QStringList texts;
        for (const auto* button : window.findChildren<QAbstractButton*>()) texts << button->text();
        for (const auto* label : window.findChildren<QLabel*>()) texts << label->text();
        for (const auto* action : window.findChildren<QAction*>()) texts << action->text() << action->toolTip();
        for (const auto* widget : window.findChildren<QWidget*>()) texts << widget->toolTip() << widget->windowTitle();
        const App& app = window.app();
        for (int i = 0; i < app.tabs()->count(); ++i) texts << app.tabs()->tabText(i);
        QVERIFY(texts.size() > 100);
        for (const QString& text : texts) QVERIFY2(!pictographic(text), qPrintable(text));

        for (const char* name : {"import_pdf_button", "import_breakdown_button"}) {
            const auto* button = window.findChild<QPushButton*>(name);
            QVERIFY(button);
            // Sharp at 100 % and at 200 % scaling: both sizes come from the bundled files.
            QCOMPARE(button->icon().availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
            QVERIFY(!button->icon().pixmap(QSize(16, 16), 2.0).isNull());
        }
        const auto calendars = window.findChildren<QToolButton*>(QRegularExpression("_calendar_button$"));
        QVERIFY(!calendars.isEmpty());
        for (const auto* button : calendars) {
            QVERIFY(button->text().isEmpty() || !pictographic(button->text()));
            QVERIFY(!button->icon().isNull());
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
