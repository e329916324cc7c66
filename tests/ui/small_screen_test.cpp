// The main window on the screens people have: 1366 x 768, and 1920 x 1080 at 150 % scaling (1280 x 720
// in the program's own pixels), less the task bar and the title bar. The window keeps the size it is
// given, and every entry and button of every page can be scrolled into view at its full size.

#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/app.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

using semir::ui::App;
using semir::ui::MainWindow;

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void every_field_and_button_can_be_reached_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366 - 16, 768 - 40 - 38);
        QTest::newRow("1920x1080 at 150%") << QSize(1280 - 16, 720 - 40 - 38);
    }
    void every_field_and_button_can_be_reached() {
        QFETCH(QSize, window);
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-small-screen");
        MainWindow main(prompts, settings.path());
        main.resize(window);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.size(), window);  // nothing makes the window taller or wider than the screen

        App& app = main.app();
        auto* scroll = main.findChild<QScrollArea*>("main_scroll");
        QVERIFY(scroll);
        for (int page = 0; page < app.notebook()->count(); ++page) {
            app.notebook()->setCurrentIndex(page);
            QTest::qWait(20);
            // Nothing is squeezed below the size it needs: the main screen scrolls instead.
            QVERIFY(app.width() >= app.minimumSizeHint().width());
            QVERIFY(app.height() >= app.minimumSizeHint().height());
            QList<QWidget*> widgets;
            for (auto* entry : app.findChildren<QLineEdit*>()) widgets << entry;
            for (auto* button : app.findChildren<QAbstractButton*>()) widgets << button;
            for (QWidget* widget : widgets) {
                if (!widget->isVisibleTo(&app) || !widget->isVisible()) continue;
                // A page with a scrolling area of its own scrolls there first, then the window.
                QList<QScrollArea*> areas;
                for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
                    if (auto* area = qobject_cast<QScrollArea*>(parent)) areas << area;
                }
                for (QScrollArea* area : areas) area->ensureWidgetVisible(widget, 0, 0);
                QVERIFY(areas.contains(scroll));
                const QRect on_screen(widget->mapTo(&main, QPoint(0, 0)), widget->size());
                QVERIFY2(QRect(QPoint(0, 0), main.size()).contains(on_screen),
                         qPrintable(QStringLiteral("page %1: %2 at %3,%4 %5x%6")
                                        .arg(page)
                                        .arg(widget->objectName())
                                        .arg(on_screen.x())
                                        .arg(on_screen.y())
                                        .arg(on_screen.width())
                                        .arg(on_screen.height())));
            }
        }
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
