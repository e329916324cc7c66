// Fills the main window with the worked example and saves one PNG of the whole window per tab, so
// that the layout can be looked at (scripts/screenshots.sh runs it on a virtual X display).
//
// Usage: screenshot_driver OUTPUT_FOLDER [WIDTHxHEIGHT]
//   WIDTHxHEIGHT: the window's size (default 1200x800), e.g. what a small screen leaves for it.
//
// Each tab has its own fill function: extend the one of your tab so that the picture shows it in
// use (rows entered, a calculation done), through the tab's own widgets where possible.

#include "case/case_file.h"
#include "case/engine_input.h"
#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/item/item_table_model.h"
#include "ui/service/service_contract_tab.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"
#include "ui/shell/qt_korean.h"
#include "ui/single_item/single_item_tab.h"
#include "worked_example.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

namespace {

using semir::Decimal;
using semir::ui::App;
using semir::ui::IndexAdjustmentTab;

// The two-item example worked by hand (b = 100, c = 110; a = 90 and 105; 5 % incidental expenses on a
// base of 400), entered as the import enters rows and then calculated with the tab's own button.
void fill_item_tab(App& app) {
    semir::ui::ItemAdjustmentTab& tab = *app.item_tab();
    tab.set_rows({{"철근 D13", "1", "90", "100", "110"}, {"레미콘 25-24-150", "1", "105", "100", "110"}});
    tab.set_applicable_price_base_text(QStringLiteral("400"));
    tab.set_incidental_rate_text(QStringLiteral("0.05"));
    if (auto* calculate = tab.findChild<QPushButton*>("calculate_button")) QTest::mouseClick(calculate, Qt::LeftButton);
}

// The index method's worked example: A and D entered, H and I derived from the auxiliary box, then
// calculated, so that the table shows every result column and the H, I and Z rows.
void fill_index_tab(App& app) {
    using semir::CostCategory;
    IndexAdjustmentTab& tab = *app.index_tab();
    tab.set_net_cost_text(QStringLiteral("1000"));
    tab.set_applicable_price_base_text(QStringLiteral("800"));
    const std::pair<const char*, const char*> aux[] = {{"labor_cost_amount", "300"}, {"direct_labor_cost", "250"},
                                                       {"material_cost", "200"},     {"accident_rate", "0.0373"},
                                                       {"safety_rate", "0.0203"},    {"labor_compare_index", "105"}};
    for (const auto& [key, text] : aux) tab.set_aux_text(QString::fromLatin1(key), QString::fromLatin1(text));
    tab.set_entry({CostCategory::A, "300", "100", "105"});
    tab.set_entry({CostCategory::D, "200", "110", "113.7"});
    tab.calculate();
}

// The worked example's job as a table row, calculated by the tab itself with the panel's data, so the
// page shows the row and the summary and the report tab finds the same result.
void fill_service_tab(App& app) {
    const auto example = semir::ui::testing::service_result_example();
    semir::ui::ServiceContractTab& tab = *app.service_tab();
    std::vector<semir::JobTexts> jobs;
    for (const auto& job : example.tracking_results) jobs.push_back(semir::job_texts(job.tracking));
    tab.set_trackings(std::move(jobs));
    tab.calculate();
}

// The single-item example of examples/single_item.semir (rebar adjusted, ready-mixed concrete too
// small a share), calculated by the page's own button.
void fill_single_item_tab(App& app) {
    const auto example =
        semir::load_case_file(std::filesystem::path(semir::test_paths::source_dir) / "examples" / "single_item.semir");
    semir::ui::SingleItemTab& tab = *app.single_item_tab();
    tab.show_case_section(example.single_item.value_or(semir::SingleItemSection{}));
    if (auto* calculate = tab.findChild<QPushButton*>("calculate_button")) QTest::mouseClick(calculate, Qt::LeftButton);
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
    semir::ui::install_qt_korean(application);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: screenshot_driver OUTPUT_FOLDER [WIDTHxHEIGHT]\n");
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    semir::ui::testing::ScriptedPrompts prompts;               // no box may block an unattended run
    const semir::test::TempDir settings("semir-screenshots");  // no recent list or autosave of the user's
    semir::ui::MainWindow window(prompts, settings.path());
    if (argc == 3) {
        const QStringList size = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
        if (size.size() == 2) window.resize(size[0].toInt(), size[1].toInt());
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    App& app = window.app();
    semir::ui::testing::fill_common_panel(*app.common_panel());
    // Saves one picture into the output folder and names it on standard output.
    const auto save_shot = [&output](const QPixmap& picture, const char* file_name) {
        const QString path = output.filePath(QString::fromLatin1(file_name));
        if (!picture.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };

    // In tab order.
    const Page pages[] = {{"1_item.png", fill_item_tab},
                          {"2_index.png", fill_index_tab},
                          {"3_single_item.png", fill_single_item_tab},
                          {"4_service.png", fill_service_tab},
                          {"5_report.png", fill_report_tab}};
    for (const Page& page : pages) page.fill(app);

    int index = 0;
    for (const Page& page : pages) {
        app.tabs()->setCurrentIndex(index++);
        QTest::qWait(200);  // let the page lay out and paint
        if (!save_shot(window.grab(), page.file_name)) return 1;
    }
    // The file menu open over the window: a menu is a window of its own, so the screen is taken.
    if (auto* menu = window.findChild<QMenu*>("file_menu")) {
        window.menu_bar()->setActiveAction(menu->menuAction());
        QTest::qWait(300);
        if (!save_shot(window.screen()->grabWindow(0), "6_file_menu.png")) return 1;
        menu->close();
    }
    // The item table typed in: a cell open, then a refused text kept with its message beside it.
    app.tabs()->setCurrentIndex(0);
    QTableView* table = app.item_tab()->table();
    QApplication::setActiveWindow(&window);
    table->setFocus();
    const QModelIndex cell = table->model()->index(1, semir::ui::ItemTableModel::C);
    table->setCurrentIndex(cell);
    table->edit(cell);
    if (auto* entry = table->viewport()->findChild<QLineEdit*>("cell_entry")) {
        // The refused text is left with Enter, which keeps the entry open with the message beside it.
        struct Shot {
            const char* file_name;
            const char* typed;
            bool entered;
        };
        const Shot shots[] = {{"7_item_cell_typing.png", "1억 2,000만", false},
                              {"8_item_cell_refused.png", "11O", true}};
        for (const auto& [file_name, typed, entered] : shots) {
            entry->setText(QString::fromUtf8(typed));
            if (entered) QTest::keyClick(entry, Qt::Key_Return);
            QTest::qWait(200);
            if (!save_shot(window.grab(), file_name)) return 1;
        }
        QTest::keyClick(entry, Qt::Key_Escape);
    }
    // The rounds of the example contract: the list beside the tabs with the first round chosen and
    // computed, then a third round carried from the second.
    app.show_case(
        semir::load_case_file(std::filesystem::path(semir::test_paths::source_dir) / "examples" / "rounds.semir"));
    app.tabs()->setCurrentIndex(0);
    const std::pair<const char*, std::function<void()>> rounds_shots[] = {
        {"9_rounds_list.png",
         [&] {
             app.choose_round(0);
             if (auto* calculate = app.item_tab()->findChild<QPushButton*>("calculate_button")) {
                 QTest::mouseClick(calculate, Qt::LeftButton);
             }
         }},
        {"10_carried_round.png", [&] { app.start_next_round(QStringLiteral("2025-01-15")); }}};
    for (const auto& [file_name, step] : rounds_shots) {
        step();
        QTest::qWait(200);
        if (!save_shot(window.grab(), file_name)) return 1;
    }
    for (const auto& prompt : prompts.recorded) {
        std::fprintf(stderr, "unexpected %s box: %s\n", qPrintable(prompt.kind), qPrintable(prompt.title));
    }
    return prompts.recorded.empty() ? 0 : 1;
}
