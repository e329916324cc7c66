// The item page with a large bill of quantities: how long the window is held while a bill file is
// imported (when one is given), 20,000 rows are loaded into the table, calculated and shown, scrolled
// through, redrawn after a row is deleted, typed into (one cell, Enter), pasted over (a block of
// 10,000 rows, Ctrl+V at a cell in the middle), the paste taken back (Ctrl+Z), sorted by a column (a
// double-click on its heading), and the case saved and opened again from its file.
// Every step is timed until the table has painted its visible rows again (offscreen platform), and
// each figure is the median of several runs.
//
// Usage: ui_item_table_bench [ROWS] [RUNS] [BILL.xls|.xlsx] [WORKBOOK.xlsx]   (defaults 20000 and 7)
//   BILL      a bill of quantities to import through "도급내역서/단가산출서 불러오기(엑셀)"
//             (bench/breakdown/make_bill.py writes one)
//   WORKBOOK  where to write the item workbook of the benchmark's case, the file the spreadsheet
//             comparison (bench/calc_peer.py) opens and recalculates

#include "case/engine_input.h"
#include "report/excel_export.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/item/item_table_model.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"
#include "ui/shell/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// Nothing may block an unattended run; any box is a failure of the set-up and is reported.
// The file dialogs answer with the files the benchmark names.
class CountingPrompts final : public semir::ui::Prompts {
public:
    int shown = 0;
    QString last;
    QString file_to_open, file_to_save;
    void information(QWidget*, const QString&, const QString& text) override { note(text); }
    void warning(QWidget*, const QString&, const QString& text) override { note(text); }
    void error(QWidget*, const QString&, const QString& text) override { note(text); }
    bool ask_yes_no(QWidget*, const QString&, const QString& text) override {
        note(text);
        return false;
    }
    int ask_choice(QWidget*, const QString&, const QString& text, const QStringList&, int escape_answer) override {
        note(text);
        return escape_answer;
    }
    std::optional<QString> open_file(QWidget*, const QString&, const semir::ui::FileType&) override {
        return file_to_open;
    }
    std::optional<QString> save_file(QWidget*, const QString&, const semir::ui::FileType&, const QString&,
                                     const QString&) override {
        return file_to_save;
    }

private:
    void note(const QString& text) {
        ++shown;
        last = text;
    }
};

// A bill of quantities with every case of the unit-price rule: prices rising past and below the
// contract price, no change, and falls; quantities with decimals.
std::vector<semir::ItemRow> bill_of_quantities(int count) {
    std::vector<semir::ItemRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const long long b = 1000 + (i * 37) % 90000;
        const long long a = b + ((i % 5) - 2) * (b / 20);
        const long long c = b + ((i % 7) - 2) * (b / 25);
        semir::ItemRow row;
        row.name = "품목 " + std::to_string(i + 1) + " 규격 " + std::to_string(i % 300) + "x" + std::to_string(i % 17);
        row.remaining_qty = semir::Decimal::parse(std::to_string(1 + i % 400) + "." + std::to_string(i % 100));
        row.contract_unit_price = semir::Decimal(a);
        row.bid_unit_price = semir::Decimal(b);
        row.adjustment_unit_price = semir::Decimal(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double wall_ms;
    double cpu_ms;  // processor time of the process, steadier on a shared machine
};

double cpu_ms_now() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// From the start of `action` until the table has painted again.
Timing time_until_painted(QTableView* table, const std::function<void()>& action) {
    QElapsedTimer timer;
    const double cpu_start = cpu_ms_now();
    timer.start();
    action();
    table->viewport()->repaint();
    QApplication::processEvents();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, cpu_ms_now() - cpu_start};
}

struct Figures {
    std::vector<double> wall, cpu;
    void add(Timing t, double divisor = 1.0) {
        wall.push_back(t.wall_ms / divisor);
        cpu.push_back(t.cpu_ms / divisor);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int row_count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const QString bill_file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString workbook_file = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();

    CountingPrompts prompts;
    const QTemporaryDir scratch;  // the window's settings (recent files, autosave) and the saved case
    semir::ui::MainWindow window(prompts, scratch.path().toStdString());
    semir::ui::App* app = &window.app();
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();

    const std::pair<const char*, const char*> panel[] = {{"contract_date_entry", "2024-01-15"},
                                                         {"adjustment_base_date_entry", "2024-06-01"},
                                                         {"advance_payment_rate_entry", "0.3"}};
    for (const auto& [name, text] : panel) {
        auto* entry = window.findChild<QLineEdit*>(name);
        if (entry == nullptr) {
            std::fprintf(stderr, "the common panel has no entry %s\n", name);
            return 1;
        }
        entry->setText(QString::fromUtf8(text));
    }

    semir::ui::ItemAdjustmentTab* tab = app->item_tab();
    QTableView* table = tab->table();
    tab->set_applicable_price_base_text(QStringLiteral("7106594000"));
    tab->set_incidental_rate_text(QStringLiteral("0.05"));
    const std::vector<semir::ItemRow> bill = bill_of_quantities(row_count);
    std::vector<semir::ItemRowTexts> bill_texts;
    bill_texts.reserve(bill.size());
    for (const semir::ItemRow& row : bill) bill_texts.push_back(semir::item_row_texts(row));

    // The engine alone on the same input, to tell the window's share of the calculation apart.
    Figures engine;
    {
        semir::ItemAdjustmentInput input;
        input.rows = bill;
        input.incidental_expense_rate = semir::Decimal::parse("0.05");
        input.applicable_price_base = semir::Decimal(7106594000LL);
        input.advance_payment_rate = semir::Decimal::parse("0.3");
        input.contract_date = semir::Date{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{15}};
        input.adjustment_base_date = semir::Date{std::chrono::year{2024}, std::chrono::month{6}, std::chrono::day{1}};
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            const double cpu_start = cpu_ms_now();
            timer.start();
            const semir::ItemAdjustmentResult result = semir::calc_item_adjustment(input);
            engine.add({static_cast<double>(timer.nsecsElapsed()) / 1e6, cpu_ms_now() - cpu_start});
            if (result.row_results.size() != bill.size()) return 1;
        }
    }

    // A block of 10,000 lines (잔여수량, a, b, c), as a spreadsheet puts it on the clipboard.
    const int pasted_rows = std::min(10000, row_count);
    QString block;
    for (int i = 0; i < pasted_rows; ++i) {
        block += QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(1 + i % 50)
                     .arg(2000 + i % 700)
                     .arg(2100 + i % 500)
                     .arg(2300 + i % 900);
    }
    const auto press = [](QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &down);
    };

    Figures bill_import, load, calculate, scroll, redraw, type, paste, undo, sort, reopen;
    std::size_t imported_rows = 0;
    const QString case_file = scratch.filePath(QStringLiteral("대형 내역.semir"));
    for (int run = 0; run < runs; ++run) {
        // Import: the bill file read, its rows put into the empty table, the boxes answered.
        if (!bill_file.isEmpty()) {
            tab->set_rows({});
            prompts.file_to_open = bill_file;
            auto* button = window.findChild<QPushButton*>(QStringLiteral("import_breakdown_button"));
            bill_import.add(time_until_painted(table, [&] { button->click(); }));
            imported_rows = tab->rows().size();
            if (imported_rows == 0) {
                std::fprintf(stderr, "the bill was not imported: %s\n", qPrintable(prompts.last));
                return 1;
            }
            prompts.shown = 0;  // the import's own summary box
        }

        // Load: what the import of a bill of quantities does.
        load.add(time_until_painted(table, [&] { tab->set_rows(bill_texts); }));

        // Calculate and show the per-row results and the summary.
        calculate.add(time_until_painted(table, [&] { tab->calculate(); }));
        if (prompts.shown != 0 || !tab->last_result()) {
            std::fprintf(stderr, "calculation refused: %s\n", qPrintable(prompts.last));
            return 1;
        }

        // Scroll: 200 jumps across the whole table, each painted; the figure is per jump.
        QScrollBar* bar = table->verticalScrollBar();
        const int jumps = 200;
        const Timing total = time_until_painted(table, [&] {
            for (int j = 0; j < jumps; ++j) {
                bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * ((j * 7919) % jumps) / jumps));
                table->viewport()->repaint();
            }
        });
        scroll.add(total, jumps);
        bar->setValue(0);

        // Redraw after deleting the top row (rows renumbered, result columns emptied).
        table->selectRow(0);
        redraw.add(time_until_painted(table, [&] { tab->delete_selected_row(); }));

        // Type one cell in the middle and press Enter.
        const QModelIndex middle = table->model()->index(row_count / 2, semir::ui::ItemTableModel::QTY);
        table->setCurrentIndex(middle);
        table->edit(middle);
        auto* entry = table->viewport()->findChild<QLineEdit*>("cell_entry");
        if (entry == nullptr) {
            std::fprintf(stderr, "no cell entry opened\n");
            return 1;
        }
        entry->setText(QString::number(7 + run));
        type.add(time_until_painted(table, [&] { press(entry, Qt::Key_Return, Qt::NoModifier); }));

        // Paste the block over the cells from the middle row's 잔여수량, take it back, sort by b.
        QGuiApplication::clipboard()->setText(block);
        table->setCurrentIndex(table->model()->index(row_count / 4, semir::ui::ItemTableModel::QTY));
        const std::vector<semir::ItemRowTexts> before_paste = tab->rows();
        paste.add(time_until_painted(table, [&] { press(table, Qt::Key_V, Qt::ControlModifier); }));
        if (prompts.shown != 0 || tab->rows() == before_paste) {
            std::fprintf(stderr, "paste refused: %s\n", qPrintable(prompts.last));
            return 1;
        }
        undo.add(time_until_painted(table, [&] { app->history().undo(); }));
        if (tab->rows() != before_paste) {
            std::fprintf(stderr, "the paste was not taken back\n");
            return 1;
        }
        sort.add(time_until_painted(
            table, [&] { emit table->horizontalHeader()->sectionDoubleClicked(semir::ui::ItemTableModel::B); }));

        // Save the case, then open it again from its file: the case read, every tab filled.
        prompts.file_to_save = case_file;
        if (!window.session().save_as()) {
            std::fprintf(stderr, "the case was not saved: %s\n", qPrintable(prompts.last));
            return 1;
        }
        reopen.add(time_until_painted(table, [&] { window.session().open_file(case_file.toStdString()); }));
        if (prompts.shown != 0 || tab->rows().size() != static_cast<std::size_t>(row_count - 1)) {
            std::fprintf(stderr, "the saved case did not open: %s\n", qPrintable(prompts.last));
            return 1;
        }
    }

    // The item workbook of the same case, for the spreadsheet to open and recalculate.
    if (!workbook_file.isEmpty()) {
        tab->calculate();
        const semir::ContractContext context =
            semir::build_contract_context(app->current_case().context, semir::InputReading::desktop());
        semir::export_item_adjustment(*tab->last_result(), context, workbook_file.toStdString());
        std::printf("item workbook of this case: %s\n", qPrintable(workbook_file));
    }

    std::printf("item table, %d rows, median of %d runs (ms)          wall      cpu\n", row_count, runs);
    const auto line = [](const char* what, const Figures& f) {
        std::printf("  %-40s %8.2f %8.2f\n", what, median(f.wall), median(f.cpu));
    };
    if (!bill_file.isEmpty()) {
        std::printf("  %-40s %8.2f %8.2f   (%zu rows read)\n", "import the bill file, paint", median(bill_import.wall),
                    median(bill_import.cpu), imported_rows);
    }
    line("load rows and paint", load);
    line("calculate, show results, paint", calculate);
    line("  of which the engine alone", engine);
    line("scroll jump and paint (per jump)", scroll);
    line("delete a row and redraw", redraw);
    line("type one cell, Enter, paint", type);
    line("paste 10,000 rows at a cell, paint", paste);
    line("undo that paste, paint", undo);
    line("sort by a column, paint", sort);
    line("open the saved case, paint", reopen);
    std::printf("  summary: %s\n", qPrintable(tab->summary().section(QLatin1Char('\n'), 0, 0)));
    return 0;
}
