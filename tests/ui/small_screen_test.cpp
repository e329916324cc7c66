// The main window on the screens people have: 1366 x 768 less the task bar and the title bar, and
// maximised on 1920 x 1080. With two rows or five thousand, before and after 계산하기, on every page,
// every button and entry lies inside the window where the user sees it: nothing scrolls but the
// tables and the summaries, each inside itself, and no scrolling area sits inside another.

#include "every_method_case.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <string>
#include <vector>

using semir::ui::App;
using semir::ui::MainWindow;

namespace {

// The task bar (40) and the title bar with its frame (38 high, 16 wide) of a Windows desktop.
QSize window_on(QSize screen) { return {screen.width() - 16, screen.height() - 40 - 38}; }

// `rows` item rows and as many jobs, on top of a case that sets every input (its forty-digit contract
// amount has a reading beside it wider than any screen).
void fill_case(App& app, int rows) {
    semir::ui::testing::fill_every_tab(app);
    std::vector<semir::ItemRowTexts> items;
    std::vector<semir::JobTexts> jobs;
    const semir::JobTexts job = app.service_tab()->trackings().front();
    for (int i = 0; i < rows; ++i) {
        items.push_back({"품목 " + std::to_string(i), "2", std::to_string(1000 + i), "1000", "1050"});
        jobs.push_back(job);
    }
    app.item_tab()->set_rows(std::move(items));
    app.service_tab()->set_trackings(std::move(jobs));
}

// Where `widget` is cut off: by the window's edge or by any widget it lies in. Empty when the whole
// widget is seen.
QString cut_off(const QWidget* widget, const QWidget* window) {
    const QRect own(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        const QRect shown(outer == window ? QPoint(0, 0) : outer->mapTo(window, QPoint(0, 0)), outer->size());
        if (!shown.contains(own)) {
            return QStringLiteral("%1 (%2) at %3,%4 %5x%6 is cut by %7")
                .arg(widget->objectName(), widget->metaObject()->className())
                .arg(own.x())
                .arg(own.y())
                .arg(own.width())
                .arg(own.height())
                .arg(outer->objectName());
        }
        if (outer == window) break;
    }
    return {};
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void every_control_stays_in_view_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rows");
        QTest::newRow("1366x768, 5,000 rows") << window_on({1366, 768}) << 5000;
        QTest::newRow("1366x768, 2 rows") << window_on({1366, 768}) << 2;
        QTest::newRow("1920x1080 maximised, 5,000 rows") << QSize(1920, 1080 - 40 - 30) << 5000;
    }
    void every_control_stays_in_view() {
        QFETCH(QSize, window);
        QFETCH(int, rows);
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-small-screen");
        MainWindow main(prompts, settings.path());
        App& app = main.app();
        fill_case(app, rows);
        main.resize(window);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Nothing makes the window taller or wider than the screen leaves it.
        QCOMPARE(main.size(), window);

        for (const bool calculated : {false, true}) {
            for (int page = 0; page < app.tabs()->count(); ++page) {
                app.tabs()->setCurrentIndex(page);
                QWidget* shown = app.tabs()->currentWidget();
                const bool method_page = page < app.tabs()->count() - 1;  // every page but the report
                if (calculated && method_page) {
                    auto* calculate = shown->findChild<QPushButton*>("calculate_button");
                    QVERIFY(calculate);
                    QTest::mouseClick(calculate, Qt::LeftButton);
                    QVERIFY2(prompts.recorded.empty(),
                             qPrintable(prompts.recorded.empty() ? QString() : prompts.last().text));
                }
                QTest::qWait(20);
                QList<QWidget*> controls;
                for (auto* button : main.findChildren<QAbstractButton*>()) controls << button;
                for (auto* entry : main.findChildren<QLineEdit*>()) controls << entry;
                int checked = 0;
                for (QWidget* control : controls) {
                    if (!control->isVisible() || control->window() != &main) continue;
                    const QString where = cut_off(control, &main);
                    QVERIFY2(
                        where.isEmpty(),
                        qPrintable(
                            QStringLiteral("page %1%2: %3").arg(page).arg(calculated ? " calculated" : "").arg(where)));
                    ++checked;
                }
                // The panel's fields and the page's own actions were among those seen.
                QVERIFY(checked > 10);
                if (method_page) {
                    for (const char* name : {"calculate_button", "export_button"}) {
                        auto* button = shown->findChild<QPushButton*>(name);
                        QVERIFY2(button && button->isVisible(), name);
                    }
                }
            }
        }

        // Tables and summaries scroll inside themselves; no scrolling area lies in another.
        for (const QAbstractScrollArea* area : main.findChildren<QAbstractScrollArea*>()) {
            if (qobject_cast<const QHeaderView*>(area) != nullptr) continue;  // a table's own headings
            for (const QWidget* outer = area->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
                QVERIFY2(qobject_cast<const QAbstractScrollArea*>(outer) == nullptr,
                         qPrintable(area->objectName() + QStringLiteral(" lies in ") + outer->objectName()));
            }
        }
    }

    // Without a size of its own the window fits the smallest of those screens.
    void the_window_fits_a_small_screen() {
        semir::ui::testing::ScriptedPrompts prompts;
        const semir::test::TempDir settings("semir-small-screen-minimum");
        MainWindow main(prompts, settings.path());
        const QSize smallest = window_on({1366, 768});
        QVERIFY2(
            main.minimumSizeHint().width() <= smallest.width() && main.minimumSizeHint().height() <= smallest.height(),
            qPrintable(
                QStringLiteral("%1x%2").arg(main.minimumSizeHint().width()).arg(main.minimumSizeHint().height())));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
