#pragma once
// The main screen of the index tab's tests: the App in a shown 1200 x 800 window with scripted
// prompts and the index tab selected, and the widgets those tests reach by object name.

#include "scripted_prompts.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/app.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <QtTest>

namespace semir::ui::testing {

struct IndexScreen {
    ScriptedPrompts prompts;
    QWidget window;
    App* app;
    IndexAdjustmentTab* tab;

    IndexScreen() : app(new App(&window, prompts)), tab(app->index_tab()) {
        window.resize(1200, 800);
        app->resize(1200, 800);
        app->tabs()->setCurrentWidget(tab);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    // The entry of that name: the other tabs have entries of the same names, so this tab's first,
    // then the common panel's; nullptr when neither has one.
    [[nodiscard]] QLineEdit* field(const char* name) const {
        auto* found = tab->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (found == nullptr) found = app->common_panel()->findChild<QLineEdit*>(QString::fromLatin1(name));
        return found;
    }

    // Presses this tab's button of that name with the first mouse button.
    void click(const char* name) const {
        auto* button = tab->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

}  // namespace semir::ui::testing
