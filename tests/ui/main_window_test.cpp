// The main screen as the user first sees it.

#include "scripted_prompts.h"
#include "ui/app.h"
#include "ui/report_tab.h"

#include <QTabWidget>
#include <QtTest>

using semir::ui::App;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_on_the_item_tab_with_empty_result_slots() {
        semir::ui::testing::ScriptedPrompts prompts;
        QWidget window;
        App app(&window, prompts);
        QCOMPARE(semir::ui::main_window_title(), QStringLiteral("세미르 - 건설기술 업무 지원 프로그램 (v0.5.0)"));
        QCOMPARE(app.notebook->count(), 4);
        const QStringList labels = {"품목조정율", "지수조정율", "용역 조정요구서", "보고서"};
        for (int i = 0; i < 4; ++i) QCOMPARE(app.notebook->tabText(i), labels[i]);
        QCOMPARE(app.notebook->currentIndex(), 0);
        QVERIFY(!app.last_item_result && !app.last_index_result && !app.last_service_result);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
