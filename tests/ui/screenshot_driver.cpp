// Fills the main window with the worked example and saves one PNG of the whole window per tab, so
// that the layout can be looked at (scripts/screenshots.sh runs it on a virtual X display).
//
// Usage: screenshot_driver OUTPUT_FOLDER
//
// Each tab has its own fill function: extend the one of your tab so that the picture shows it in
// use (rows entered, a calculation done), through the tab's own widgets where possible.

#include "scripted_prompts.h"
#include "ui/app.h"
#include "ui/common_input_frame.h"
#include "ui/main_window.h"
#include "ui/service_contract_tab.h"
#include "worked_example.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

using semir::ui::App;

void fill_item_tab(App& app) { app.last_item_result = semir::ui::testing::item_result_example(); }

void fill_index_tab(App& app) { app.last_index_result = semir::ui::testing::index_result_example(); }

// The worked example's job as a table row, calculated by the tab itself with the panel's data, so the
// page shows the row and the summary and the report tab finds the same result.
void fill_service_tab(App& app) {
    const auto example = semir::ui::testing::service_result_example();
    semir::ui::ServiceContractTab& tab = *app.service_tab;
    for (const auto& job : example.tracking_results) tab.trackings.push_back(job.tracking);
    tab._refresh_personnel_table();
    tab._calculate();
}

// The report tab shows whatever the other tabs left in the result slots.
void fill_report_tab(App&) {}

struct Page {
    const char* file_name;
    std::function<void(App&)> fill;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_driver OUTPUT_FOLDER\n");
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    semir::ui::testing::ScriptedPrompts prompts;  // no box may block an unattended run
    semir::ui::MainWindow window(prompts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    App& app = window.app();
    semir::ui::testing::fill_common_panel(*app.common_panel);

    // In notebook order.
    const Page pages[] = {{"1_item.png", fill_item_tab},
                          {"2_index.png", fill_index_tab},
                          {"3_service.png", fill_service_tab},
                          {"4_report.png", fill_report_tab}};
    for (const Page& page : pages) page.fill(app);

    int index = 0;
    for (const Page& page : pages) {
        app.notebook->setCurrentIndex(index++);
        QTest::qWait(200);  // let the page lay out and paint
        const QString path = output.filePath(QString::fromLatin1(page.file_name));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    for (const auto& prompt : prompts.recorded) {
        std::fprintf(stderr, "unexpected %s box: %s\n", qPrintable(prompt.kind), qPrintable(prompt.title));
    }
    return prompts.recorded.empty() ? 0 : 1;
}
