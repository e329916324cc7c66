// One text for one value: for the worked examples and a case in won of each method, the figures of
// the outcome read the same on the method's tab, on the report tab, in the workbook as LibreOffice
// evaluates and shows it, and in the review opinion as LibreOffice renders it.

#include "scripted_prompts.h"
#include "support/libreoffice.h"
#include "support/office_document_xml.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/session/case_session.h"
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using semir::ui::App;
using semir::ui::MainWindow;
using semir::ui::testing::ScriptedPrompts;

namespace {

// Every sheet as CSV with each cell as the spreadsheet shows it (its number format applied).
constexpr const char* CSV_AS_SHOWN_FILTER =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";

// The four figures of an outcome as one place shows them, without the unit "원".
struct Figures {
    // Held as text and not as numbers, because the shown form is what is compared: 40 and 40.0
    // would count as different.
    QString rate_k;
    QString amount;
    QString deduction;
    QString final_amount;
};

bool operator==(const Figures& a, const Figures& b) {
    return a.rate_k == b.rate_k && a.amount == b.amount && a.deduction == b.deduction &&
           a.final_amount == b.final_amount;
}

// QCOMPARE finds this overload by the argument's type and prints both sides with it. It frees the
// result with delete[], so the text has to come from qstrdup.
char* toString(const Figures& f) {
    return qstrdup(QStringLiteral("K %1 | %2 | %3 | %4")
                       .arg(f.rate_k, f.amount, f.deduction, f.final_amount)
                       .toUtf8()
                       .constData());
}

// "40원" becomes "40". Text without the unit is only trimmed, so a cell and a summary line can be
// compared alike.
QString won_less(QString text) {
    if (text.endsWith(QStringLiteral("원"))) text.chop(1);
    return text.trimmed();
}

// The value after "label = " on the line that starts with the label, in a summary.
QString after(const QStringList& lines, const QString& label, const QString& separator) {
    // The first line that both starts with the label and holds the separator wins. Matching at the
    // start matters: 조정금액 is also contained in 최종조정금액, and a search anywhere in the line could
    // pick the wrong amount.
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(label)) {
            const qsizetype at = trimmed.indexOf(separator);
            if (at >= 0) return trimmed.mid(at + separator.size()).trimmed();
        }
    }
    // Stands in for the value when no line matches. It carries the label, so a failed comparison
    // says which line was not found.
    return QStringLiteral("(없음: %1)").arg(label);
}

// "조정율(K) = 3.67%  (증액)" -> "3.67%".
QString rate_of(const QStringList& lines) {
    QString rate = after(lines, QStringLiteral("조정율(K)"), QStringLiteral(" = "));
    // Cuts at the first blank, which drops the remark on increase or decrease. A rate with nothing
    // after it is returned whole.
    const qsizetype blank = rate.indexOf(' ');
    return blank < 0 ? rate : rate.left(blank);
}

// Reads the tab's summary and the report tab's block alike, as both write "label = value". The
// order of the values must follow the fields of Figures.
Figures summary_figures(const QStringList& lines) {
    return {rate_of(lines), won_less(after(lines, QStringLiteral("조정금액"), QStringLiteral(" = "))),
            won_less(after(lines, QStringLiteral("선금공제금액"), QStringLiteral(" = "))),
            won_less(after(lines, QStringLiteral("최종조정금액"), QStringLiteral(" = ")))};
}

QString csv(const semir::test::CsvTable& table, const char* cell) {
    return QString::fromStdString(semir::test::csv_cell(table, cell));
}

void write_file(const fs::path& path, const std::string& text) {
    // Binary mode writes the UTF-8 text byte for byte. The stream closes on return, so the file is
    // complete before a window opens it.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Cases in won: amounts of a real contract, so that the amounts carry decimals and a cut or a
// rounding would show.
const char* const CONTEXT = R"json("context": {
    "project_name": "○○지구 하천정비공사", "contractor_name": "△△건설(주)", "law_mode": "국가계약법",
    "contract_date": "2023-03-02", "contract_amount": "1,500,000,000", "last_adjustment_date": null,
    "adjustment_base_date": "2024-04-15", "advance_payment_rate": "0.3", "advance_payment_amount": "",
    "is_disaster_exception": false, "reviewer_title": "책임건설사업관리기술인", "reviewer_name": "홍길동"})json";

// CONTEXT is a bare member without outer braces, so each case builder opens the object before it
// and closes it at the end of its own part. Quantities with decimals, such as 56.789, make amounts
// that are not whole won, and the third row's price falls from 15000 to 14100 while the other two
// rise.
std::string item_in_won() {
    return std::string("{\"format_version\": 1, ") + CONTEXT + R"json(, "item": {
    "applicable_price_base": "321,987,654", "incidental_expense_rate": "0.05", "rows": [
      {"name": "레미콘 25-24-150", "remaining_qty": "1234.5", "contract_unit_price": "78500", "bid_unit_price": "80000", "adjustment_unit_price": "86400"},
      {"name": "철근 SD400 D13", "remaining_qty": "56.789", "contract_unit_price": "905000", "bid_unit_price": "890000", "adjustment_unit_price": "1012000"},
      {"name": "거푸집 합판 3회", "remaining_qty": "3000", "contract_unit_price": "15300", "bid_unit_price": "15000", "adjustment_unit_price": "14100"}]}})json";
}

// The A entry carries the same amount and the same indices, 100 and 104.37, as the labor fields
// above it. The index pairs of C and D, such as 95.2 to 101.9, do not divide evenly, so a rounding
// at the wrong place has digits to change.
std::string index_in_won() {
    return std::string("{\"format_version\": 1, ") + CONTEXT + R"json(, "index": {
    "net_construction_cost": "1,234,567,890", "applicable_price_base": "987,654,321",
    "labor_cost_amount": "370,370,367", "direct_labor_cost": "300,000,000", "material_cost": "400,000,000",
    "standard_market_price_total": "0", "industrial_accident_insurance_rate": "0.0373",
    "industrial_safety_management_rate": "0.0203", "labor_base_index": "100", "labor_compare_index": "104.37",
    "entries": [
      {"category": "A", "amount": "370,370,367", "base_index": "100", "compare_index": "104.37"},
      {"category": "C", "amount": "98,765,432", "base_index": "95.2", "compare_index": "101.9"},
      {"category": "D", "amount": "246,913,578", "base_index": "110", "compare_index": "113.7"}]}})json";
}

// The two jobs differ on purpose-relevant points: the first has equal contract prices and an
// actual quantity below the planned one (18.5 against 20), the second has different prices and
// more than planned (3.5 against 2).
std::string service_in_won() {
    return std::string("{\"format_version\": 1, ") + CONTEXT + R"json(, "service": {
    "overhead_rate": "0.749", "technical_fee_rate": "0.145", "vat_rate": "0.1",
    "trackings": [
      {"name": "상주기술자(건설)", "unit": "개월", "total_quantity": "143.5", "contract_time_price": "7106594",
       "contract_book_price": "7106594", "adjustment_time_price": "7387736", "planned_quantity": "20",
       "actual_quantity": "18.5", "completed_quantity": "19"},
      {"name": "상주기술자(전력)", "unit": "개월", "total_quantity": "18.9", "contract_time_price": "5887892",
       "contract_book_price": "6288040", "adjustment_time_price": "5966336", "planned_quantity": "2",
       "actual_quantity": "3.5", "completed_quantity": "1"}],
    "direct_expense_items": [{"name": "주재비", "rate": "0.03"}, {"name": "여비", "rate": "0.0125"}]}})json";
}

}  // namespace

// Two tests that complete each other. check_cases() compares the places that show an outcome with
// the figures on the method's tab, which catches differences between them but not an error they
// share. The second test therefore pins the worked examples to fixed texts. Both use the same
// helpers, which press the real buttons and read the labels by object name.
class SameFiguresTest : public QObject {
    Q_OBJECT

    ScriptedPrompts prompts;

    static void click(QWidget* page, const char* name) {
        auto* button = page->findChild<QPushButton*>(name);
        // A failure here ends only this helper and not the test that called it; the name in the
        // message tells which button was missing.
        QVERIFY2(button != nullptr, name);
        button->click();
    }

    static QStringList summary_lines(QWidget* tab) {
        return tab->findChild<QLabel*>("summary_label")->text().split('\n');
    }

    // The report tab's block of one method, from its heading to the next empty line.
    static QStringList report_block(App& app, const QString& heading) {
        // The report is refreshed before it is read, so that it includes the calculation just made
        // on the method's tab.
        click(app.report_tab(), "refresh_button");
        const QStringList lines =
            app.report_tab()->findChild<QPlainTextEdit*>("summary_text")->toPlainText().split('\n');
        // The heading must equal a whole line. If it is not there, the empty block yields no
        // figures and the comparison with the tab fails.
        const qsizetype start = lines.indexOf(heading);
        if (start < 0) return {};
        QStringList block;
        // Stops at the empty line because the blocks of other methods use the same labels, and
        // reading on could pick up their values.
        for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) block << lines[i];
        return block;
    }

    // Opens each case, calculates the methods it holds, writes their workbooks and review opinions
    // through the tabs' own buttons, and compares every place that shows the outcome.
    void check_cases(const std::vector<std::pair<QString, fs::path>>& cases) {
        // Both folders last until the end of the function, as the files are written in the first
        // loop and read in the last.
        const semir::test::TempDir folder("semir-same-figures");
        const semir::test::TempDir settings("semir-same-figures-settings");
        // What one case left behind. The screen's figures are kept because its window is gone by
        // the time the documents are converted.
        struct Written {
            QString method;
            Figures screen;
            // Filled for the service method only, which has one more amount to compare.
            QStringList service_summary;
            fs::path workbook;
            // Stays empty for the service method, and that is how the later steps know there is no
            // opinion to convert.
            fs::path opinion;
        };
        std::vector<Written> written;
        int number = 0;
        for (const auto& [methods, case_file] : cases) {
            prompts.clear();
            // A new window for each case file, so results calculated for one case cannot show up
            // in the next.
            MainWindow window(prompts, settings.path());
            QVERIFY(window.session().open_file(case_file));
            App& app = window.app();
            // One file may hold several methods, given as a list such as "item,index"; each of
            // them is calculated and exported in turn.
            for (const QString& method : methods.split(',')) {
                // The running number keeps names apart: the first and the fourth case are both
                // "item" and become case1_item and case4_item. The converted files take their
                // names from these, so a clash would overwrite results there too.
                const std::string stem = "case" + std::to_string(++number) + "_" + method.toStdString();
                Written out;
                out.method = method;
                out.workbook = folder / (stem + ".xlsx");
                // The casts give the branches one common type, which the conditional operator
                // needs for three different tab classes.
                QWidget* tab = method == "item"    ? static_cast<QWidget*>(app.item_tab())
                               : method == "index" ? static_cast<QWidget*>(app.index_tab())
                                                   : static_cast<QWidget*>(app.service_tab());
                click(tab, "calculate_button");
                const QStringList lines = summary_lines(tab);
                out.screen = summary_figures(lines);
                if (method == "service") out.service_summary = lines;

                const QString heading = method == "item"    ? QStringLiteral("[품목조정율 결과]")
                                        : method == "index" ? QStringLiteral("[지수조정율 결과]")
                                                            : QStringLiteral("[용역 조정요구서 결과]");
                QCOMPARE(summary_figures(report_block(app, heading)), out.screen);

                // The path is queued before the click, because the export asks for it while the
                // click is still running.
                prompts.file_answers.push_back(QString::fromStdString(out.workbook.string()));
                click(tab, "export_button");
                // If no file was written, the last recorded prompt is shown, which is where the
                // reason would be.
                QVERIFY2(fs::exists(out.workbook), qPrintable(prompts.recorded.back().text));
                if (method != "service") {
                    out.opinion = folder / (stem + "_opinion.docx");
                    prompts.file_answers.push_back(QString::fromStdString(out.opinion.string()));
                    click(app.report_tab(), method == "item" ? "item_review_button" : "index_review_button");
                    QVERIFY2(fs::exists(out.opinion), qPrintable(prompts.recorded.back().text));
                }
                written.push_back(out);
            }
        }

        // The documents are gathered and converted in one call for each format, so LibreOffice
        // need not be started for every case.
        std::vector<fs::path> workbooks;
        std::vector<fs::path> opinions;
        for (const Written& out : written) {
            workbooks.push_back(out.workbook);
            if (!out.opinion.empty()) opinions.push_back(out.opinion);
        }
        const fs::path csv_dir = folder / "csv";
        const fs::path txt_dir = folder / "txt";
        semir::test::convert_with_libreoffice(workbooks, CSV_AS_SHOWN_FILTER, csv_dir);
        if (!opinions.empty()) semir::test::convert_with_libreoffice(opinions, "txt", txt_dir);

        for (const Written& out : written) {
            // QByteArray copies the characters, so the name stays valid after the temporary string
            // is gone.
            const QByteArray what = out.workbook.filename().string().c_str();
            if (out.method == "service") {
                // The request form: ④ K, ⑤ the adjustment amount, ⑥ the deduction, ⑦ the final amount.
                const auto sheet2 =
                    semir::test::read_csv(semir::test::sheet_csv_path(csv_dir, out.workbook, "2조정내역총괄표"));
                // The rows are not consecutive: B12 is passed over, and the deduction stands in
                // B13.
                const Figures form{csv(sheet2, "B10"), csv(sheet2, "B11"), csv(sheet2, "B13"), csv(sheet2, "B14")};
                // Compared by hand and not with QCOMPARE, so that the message can name the
                // workbook as well as both sets of figures.
                QVERIFY2(form == out.screen, what + ": " + toString(form) + " / screen " + toString(out.screen));
                // The price the rate is applied to is not part of Figures, so it is compared
                // separately with the line on the tab.
                QCOMPARE(csv(sheet2, "B8"), won_less(after(out.service_summary, QStringLiteral("물가변동적용대가"),
                                                           QStringLiteral(" = "))));
                const auto sheet1 =
                    semir::test::read_csv(semir::test::sheet_csv_path(csv_dir, out.workbook, "1종합의견서"));
                // This sheet is checked for the rate and the final amount only.
                QCOMPARE(csv(sheet1, "B10"), out.screen.rate_k);
                QCOMPARE(csv(sheet1, "B12"), out.screen.final_amount);
                // The service method has no opinion document, and its overview sheet has another
                // name and layout than the one read below.
                continue;
            }
            const auto summary =
                semir::test::read_csv(semir::test::sheet_csv_path(csv_dir, out.workbook, "조정내역총괄표"));
            // Here the four figures do stand in consecutive rows, B10 to B13, unlike in the
            // service form.
            const Figures book{csv(summary, "B10"), csv(summary, "B11"), csv(summary, "B12"), csv(summary, "B13")};
            QVERIFY2(book == out.screen, what + ": " + toString(book) + " / screen " + toString(out.screen));

            QStringList opinion;
            // The converted text keeps the document's stem: case1_item_opinion.docx becomes
            // case1_item_opinion.txt.
            const fs::path txt = txt_dir / (out.opinion.stem().string() + ".txt");
            for (const std::string& line : semir::test::read_text_lines(txt)) opinion << QString::fromStdString(line);
            QStringList rate_lines;  // "- 조정율(K) = 3.67% (증액조정)" without its dash
            // Without the dash the line starts with the label rate_of() looks for. The other
            // labels below include their dash, since they are passed to after() directly.
            for (const QString& line : opinion.filter(QStringLiteral("- 조정율(K) = "))) rate_lines << line.mid(2);
            // The opinion has longer labels and " : " before its amounts, so summary_figures()
            // cannot read it, and each value is fetched on its own.
            const Figures paper{rate_of(rate_lines),
                                won_less(after(opinion, QStringLiteral("- 조정금액 (물가변동적용대가 × 조정율)"),
                                               QStringLiteral(" : "))),
                                won_less(after(opinion, QStringLiteral("- 선금급 공제금액"), QStringLiteral(" : "))),
                                won_less(after(opinion, QStringLiteral("- 최종 조정금액 (조정금액 - 선금공제)"),
                                               QStringLiteral(" : ")))};
            QVERIFY2(paper == out.screen, what + ": " + toString(paper) + " / screen " + toString(out.screen));
        }
    }

private slots:
    void examples_and_cases_in_won_read_the_same_everywhere() {
        const fs::path examples = fs::path(semir::test_paths::source_dir) / "examples";
        // Must stay alive until check_cases() returns, since the case files are opened from it.
        const semir::test::TempDir cases("semir-same-figures-cases");
        write_file(cases / "item_won.semir", item_in_won());
        write_file(cases / "index_won.semir", index_in_won());
        write_file(cases / "service_won.semir", service_in_won());
        check_cases({{"item", examples / "item.semir"},
                     {"index", examples / "index.semir"},
                     {"service", examples / "service.semir"},
                     {"item", cases / "item_won.semir"},
                     {"index", cases / "index_won.semir"},
                     {"service", cases / "service_won.semir"}});
    }

    // The worked examples' figures themselves: amounts with the decimals the engine holds, K with
    // the places its method keeps, the service amounts cut to whole won as the request form cuts them.
    void worked_examples_show_what_the_engine_holds() {
        const fs::path examples = fs::path(semir::test_paths::source_dir) / "examples";
        const semir::test::TempDir settings("semir-same-figures-settings");
        struct Expected {
            const char* file;
            const char* method;
            Figures figures;
        };
        // Item: 14.68 less the deduction 4.404, which is 30% of it, leaves 10.276. Index: 18.192
        // less 5.4576 leaves 12.7344. The service row does not follow this subtraction: 40 and 12
        // go with 0 and not with 28.
        const Expected expected[] = {
            {"item.semir", "item", {"3.67%", "14.68", "4.404", "10.276"}},
            {"index.semir", "index", {"2.274%", "18.192", "5.4576", "12.7344"}},
            {"service.semir", "service", {"9.21%", "40", "12", "0"}},
        };
        for (const Expected& e : expected) {
            prompts.clear();
            // One window for each example, as in check_cases(), so no earlier result can be read
            // by mistake.
            MainWindow window(prompts, settings.path());
            QVERIFY(window.session().open_file(examples / e.file));
            App& app = window.app();
            QWidget* tab = QString(e.method) == "item"    ? static_cast<QWidget*>(app.item_tab())
                           : QString(e.method) == "index" ? static_cast<QWidget*>(app.index_tab())
                                                          : static_cast<QWidget*>(app.service_tab());
            click(tab, "calculate_button");
            // Fixed texts on one side: decimals lost or added on the tab fail here even if every
            // other place changed in the same way.
            QCOMPARE(summary_figures(summary_lines(tab)), e.figures);
        }
    }
};

QTEST_MAIN(SameFiguresTest)
#include "same_figures_test.moc"
