// The two document imports of the common input panel, on the real widgets with real documents: the
// contract PDF fills the panel, the bill of quantities fills the item and index tabs; a report box
// says what was found. A cancelled dialog, an unreadable file or an unrecognised document changes
// nothing, and no import ever touches a result of an earlier calculation.

#include "scripted_prompts.h"
#include "sources/breakdown_parser.h"
#include "sources/contract_parser.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/shell/app.h"
#include "worked_example.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

using semir::CategoryTexts;
using semir::CostCategory;
using semir::Decimal;
using semir::ItemRow;
using semir::ItemRowTexts;
using semir::ui::App;
using semir::ui::ItemTableModel;
using semir::ui::testing::RecordedPrompt;
using semir::ui::testing::ScriptedPrompts;

namespace {

const QString kClosingLine = QStringLiteral("※ 자동 인식 결과이니 제출 전 꼭 한번 확인해주세요.");
const QString kScannedText = QStringLiteral(
    "이 PDF는 텍스트를 거의 추출하지 못했습니다 (스캔/이미지 계약서로 보입니다).\n"
    "나라장터(G2B)에서 출력한 전자계약서 PDF만 자동 인식이 가능합니다.\n"
    "공통 정보를 직접 입력해주세요.");
const QString kLaborNote = QStringLiteral(" (지수는 기본값 100→100, 실제 지수로 수정 필요)");
const QString kMaterialNote = QStringLiteral(
    "을 일단 그대로 넣었습니다 — 실제로는 광산품(C)/전력수도가스(E)/농림수산품(F)으로도 나뉠 수 있어 근사치입니다. "
    "필요하면 표에서 직접 재분류해주세요.");
const QString kItemsNote = QStringLiteral(
    "건을 등록했습니다 — 계약단가(a)만 실제 값이고, 입찰시단가(b)·물가변동시단가(c)는 일단 계약단가와 동일하게(등락 "
    "0%) "
    "채워뒀습니다. 이 문서만으로는 현재 시점 단가를 알 수 없으니, 실제 조사단가로 각 행을 수정해주세요.");

QString fixture(const char* folder, const char* name) {
    return QString::fromStdString((std::filesystem::path(semir::test_paths::fixtures_dir) / folder / name).string());
}

// The message a reader fails with on this file, or an empty text when it reads.
template <class Read>
QString reader_failure(Read read) {
    try {
        (void)read();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

CategoryTexts entry(CostCategory category, const char* amount, const char* base, const char* compare) {
    return {category, amount, base, compare};
}

ItemRowTexts item(const char* name, const char* qty, const char* a, const char* b, const char* c) {
    return ItemRowTexts{name, qty, a, b, c};
}

// The answers to "기존 N행을 바꾸기 / 뒤에 덧붙이기 / 취소".
constexpr int kReplaceRows = 0;
constexpr int kAppendRows = 1;
constexpr int kCancelImport = 2;

const QStringList kBillItems = {"터파기", "되메우기", "잔토처리", "레미콘"};

// The main screen in a shown window, with scripted prompts.
struct Screen {
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    App* app = new App(window.get(), prompts);

    Screen() {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(app);
        window->resize(1200, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    // Presses an import button of the panel with `path` queued as the file dialog's answer
    // (nothing queued: the user cancels) and `choice` as the answer to a question (nothing: the box
    // is closed).
    void import(const char* button, const std::optional<QString>& path, std::optional<int> choice = std::nullopt) {
        prompts.clear();
        if (path) prompts.file_answers.push_back(*path);
        if (choice) prompts.choice_answers.push_back(*choice);
        auto* pressed = app->common_panel()->findChild<QPushButton*>(QString::fromLatin1(button));
        QVERIFY2(pressed != nullptr, button);
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    void import_pdf(const std::optional<QString>& path) { import("import_pdf_button", path); }
    void import_breakdown(const std::optional<QString>& path, std::optional<int> choice = std::nullopt) {
        import("import_breakdown_button", path, choice);
    }

    // Every panel field, as "name=text".
    [[nodiscard]] QStringList panel_fields() const {
        const auto& panel = *app->common_panel();
        const auto* national = panel.findChild<QRadioButton*>("law_national_radio");
        const auto* local = panel.findChild<QRadioButton*>("law_local_radio");
        return {"project=" + panel.project_name_text(),
                "contractor=" + panel.contractor_name_text(),
                "law=" + panel.law_mode_text(),
                QStringLiteral("radios=%1%2").arg(local->isChecked() ? "L" : "-", national->isChecked() ? "N" : "-"),
                "contract_date=" + panel.contract_date_text(),
                "amount=" + panel.contract_amount_text(),
                "last_date=" + panel.last_adjustment_date_text(),
                "base_date=" + panel.adjustment_base_date_text(),
                "rate=" + panel.advance_payment_rate_text(),
                QStringLiteral("disaster=%1").arg(panel.is_disaster_exception()),
                "reviewer=" + panel.reviewer_name_text()};
    }

    // The index tab's fields, entries (in their order) and table rows.
    [[nodiscard]] QStringList index_state() const {
        const auto& tab = *app->index_tab();
        QStringList state{"net=" + tab.net_cost_text(), "base=" + tab.applicable_price_base_text()};
        for (const char* key : semir::ui::IndexAdjustmentTab::AUX_KEYS) {
            state << QString::fromLatin1(key) + "=" + tab.aux_text(QString::fromLatin1(key));
        }
        for (const CategoryTexts& stored : tab.entries()) state << entry_text(stored);
        for (int i = 0; i < tab.tree()->topLevelItemCount(); ++i) state << row_text(tab.tree()->topLevelItem(i));
        state << "summary=" + tab.summary();
        return state;
    }

    // The item tab's base amount, rows as the table shows them, and summary.
    [[nodiscard]] QStringList item_state() const {
        const auto& tab = *app->item_tab();
        QStringList state{"base=" + tab.applicable_price_base_text()};
        state << item_table();
        state << "summary=" + tab.summary();
        return state;
    }
    [[nodiscard]] QStringList item_table() const {
        QStringList lines;
        const ItemTableModel* model = app->item_tab()->table_model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells{model->index(r, 0).data(ItemTableModel::RowIdRole).toString()};
            for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
            lines << cells.join('|');
        }
        return lines;
    }

    // The category row `value` of the index table, its six columns joined by '|'.
    [[nodiscard]] QString index_row(const QString& value) const {
        const QTreeWidget* tree = app->index_tab()->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == value) {
                return row_text(tree->topLevelItem(i));
            }
        }
        return {};
    }

    static QString entry_text(const CategoryTexts& stored) {
        return QString::fromStdString(std::string(semir::cost_category_value(stored.category)) + ":" + stored.amount +
                                      "/" + stored.base_index + "/" + stored.compare_index);
    }
    static QString row_text(const QTreeWidgetItem* row) {
        QStringList cells;
        for (int column = 0; column < 6; ++column) cells << row->text(column);
        return cells.join('|');
    }

    // Everything the imports may change, and the results they must not.
    [[nodiscard]] QStringList everything() const {
        QStringList all = panel_fields() + index_state() + item_state();
        all << QStringLiteral("results=%1%2%3%4")
                   .arg(app->results().last_item_result() ? "I" : "-", app->results().last_index_result() ? "X" : "-",
                        app->item_tab()->last_result() ? "i" : "-", app->index_tab()->last_result() ? "x" : "-");
        return all;
    }

    // A panel the user has filled by hand, with the national regime chosen.
    void fill_panel() const {
        semir::ui::testing::fill_common_panel(*app->common_panel());
        auto& panel = *app->common_panel();
        panel.set_law_mode_text(QStringLiteral("국가계약법"));
        panel.set_last_adjustment_date_text(QStringLiteral("2023-07-01"));
        panel.set_disaster_exception(true);
    }

    // Both tabs calculated once: the index tab with A and D at indices fetched earlier (entered D
    // first), the item tab with one row of its own.
    void calculate_both_tabs() {
        fill_panel();
        auto& index_tab = *app->index_tab();
        index_tab.set_net_cost_text(QStringLiteral("1000"));
        index_tab.set_applicable_price_base_text(QStringLiteral("800"));
        index_tab.set_entry(entry(CostCategory::D, "200", "110", "113.7"));
        index_tab.set_entry(entry(CostCategory::A, "300", "100", "105"));
        index_tab.calculate();
        auto& item_tab = *app->item_tab();
        item_tab.set_rows({item("손으로 넣은 품목", "10", "1000", "1000", "1039.5")});
        item_tab.set_applicable_price_base_text(QStringLiteral("10000"));
        item_tab.calculate();
        QVERIFY2(prompts.recorded.empty(), prompts.recorded.empty() ? "" : qPrintable(prompts.last().text));
        QVERIFY(app->results().last_index_result() && app->results().last_item_result());
    }
};

// One import that cannot be used, pressed on a screen with both tabs calculated: the file dialog
// answers `file` (empty: the user cancels); then no box follows when `kind` is empty, else one box of
// `kind` and `title` reading `text`, or, when `text` is empty, `introduction` followed by the message
// `read` itself fails with on the file. Nothing on the screen changes.
template <class Read>
void check_refused_import(const char* button, const QString& file, const QString& kind, const QString& title,
                          QString text, const QString& introduction, Read read) {
    Screen screen;
    screen.calculate_both_tabs();
    const QStringList before = screen.everything();

    screen.import(button, file.isEmpty() ? std::nullopt : std::optional<QString>(file));

    QCOMPARE(screen.prompts.recorded.front().kind, QStringLiteral("open_file"));
    if (kind.isEmpty()) {
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{1});
    } else {
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        QCOMPARE(screen.prompts.last().kind, kind);
        QCOMPARE(screen.prompts.last().title, title);
        if (text.isEmpty()) {
            const QString failure = reader_failure([&] { return read(file.toStdString()); });
            QVERIFY(!failure.isEmpty());
            text = introduction + failure;
        }
        QCOMPARE(screen.prompts.last().text, text);
    }
    QCOMPARE(screen.everything(), before);
}

}  // namespace

class DocumentImportTest : public QObject {
    Q_OBJECT
private slots:
    // The printed e-procurement contract: all five fields filled, the rest of the panel as typed,
    // and a report of everything found, in its fixed order.
    void a_contract_pdf_fills_the_panel_and_reports_what_it_found() {
        Screen screen;
        screen.fill_panel();
        QStringList expected = screen.panel_fields();

        screen.import_pdf(fixture("contract_pdf", "contract.pdf"));

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        const RecordedPrompt& dialog = screen.prompts.recorded[0];
        QCOMPARE(dialog.kind, QStringLiteral("open_file"));
        QCOMPARE(dialog.title, QStringLiteral("도급계약서(PDF) 선택"));
        QCOMPARE(dialog.text, QStringLiteral("PDF 파일 (*.pdf)"));
        const RecordedPrompt& report = screen.prompts.recorded[1];
        QCOMPARE(report.kind, QStringLiteral("information"));
        QCOMPARE(report.title, QStringLiteral("불러오기 완료"));
        QCOMPARE(report.text,
                 QStringLiteral("자동으로 채웠습니다: 공사명, 시공사, 계약체결일, 원계약금액, 적용법령\n"
                                "발주처: ○○시 건설과\n"
                                "착공일 2024-04-01 / 준공일 2025-03-31\n"
                                "계약보증금: 123,456,700원\n"
                                "※ 이 계약서의 물가변동적용기준은 '품목조정률'입니다 — 해당 탭을 사용해주세요.\n"
                                "\n") +
                     kClosingLine);

        expected[0] = QStringLiteral("project=○○천 수해복구공사");
        expected[1] = QStringLiteral("contractor=주식회사 세미르건설");
        expected[2] = QStringLiteral("law=지방계약법");
        expected[3] = QStringLiteral("radios=L-");
        expected[4] = QStringLiteral("contract_date=2024-03-15");
        expected[5] = QStringLiteral("amount=1234567000");  // plain, no thousands separators
        QCOMPARE(screen.panel_fields(), expected);

        // The filled texts are what the panel's own parsers take.
        const semir::ContractContext context = screen.app->common_panel()->to_context();
        QCOMPARE(context.contract_date, semir::ui::testing::ymd(2024, 3, 15));
        QCOMPARE(context.contract_amount, Decimal(1234567000));
        QVERIFY(context.law_mode == semir::LawMode::LOCAL);
    }

    // Partial recognition fills what was found and lists the reader's warnings; a zero amount and
    // an unknown regime text leave their fields as typed.
    void a_partly_recognised_contract_fills_only_what_was_found_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("changed");  // "index=text" of panel_fields() after the import
        QTest::addColumn<QString>("report");

        QTest::newRow("name, date and start only")
            << fixture("contract_pdf", "partial.pdf")
            << QStringList{"0=project=○○지구 배수로 정비공사", "4=contract_date=2024-05-20"}
            << QStringLiteral(
                   "자동으로 채웠습니다: 공사명, 계약체결일\n"
                   "착공일 2024-06-03 / 준공일 -\n"
                   "\n"
                   "⚠ 알 수 없는 계약법구분 값: '국가 계약법'\n"
                   "\n") +
                   kClosingLine;
        QTest::newRow("no label on a line of its own")
            << fixture("contract_pdf", "no_labels.pdf") << QStringList{}
            << QStringLiteral(
                   "자동으로 채웠습니다: (없음)\n"
                   "\n"
                   "⚠ 다음 항목을 찾지 못했습니다: 공사명, 계약일자, 금차계약금액 — 계약서 양식이 다를 수 "
                   "있습니다. 직접 확인해주세요.\n"
                   "\n") +
                   kClosingLine;
    }
    void a_partly_recognised_contract_fills_only_what_was_found() {
        QFETCH(QString, file);
        QFETCH(QStringList, changed);
        QFETCH(QString, report);
        Screen screen;
        screen.fill_panel();
        QStringList expected = screen.panel_fields();
        for (const QString& change : changed) {
            const qsizetype at = change.indexOf('=');
            expected[change.left(at).toInt()] = change.mid(at + 1);
        }

        screen.import_pdf(file);

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        // A PDF that filled nothing is reported as such, not as a completed import.
        QCOMPARE(screen.prompts.last().kind,
                 changed.isEmpty() ? QStringLiteral("warning") : QStringLiteral("information"));
        QCOMPARE(screen.prompts.last().title,
                 changed.isEmpty() ? QStringLiteral("인식한 항목 없음") : QStringLiteral("불러오기 완료"));
        QCOMPARE(screen.prompts.last().text, report);
        QCOMPARE(screen.panel_fields(), expected);
    }

    // Nothing changes when the user cancels, the file cannot be read as a PDF, or the PDF is a scan
    // without text (whose reader warnings are not shown either).
    void a_contract_pdf_that_cannot_be_used_changes_nothing_data() {
        QTest::addColumn<QString>("file");  // empty: the dialog is cancelled
        QTest::addColumn<QString>("kind");  // of the box after the dialog, or empty for none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");  // empty: the reader's own failure message, introduced

        QTest::newRow("cancelled") << QString() << QString() << QString() << QString();
        for (const char* name : {"not_a_pdf.pdf", "encrypted.pdf", "truncated.pdf", "missing.pdf"}) {
            QTest::newRow(name) << fixture("contract_pdf", name) << "error"
                                << "불러오기 오류" << QString();
        }
        QTest::newRow("scanned") << fixture("contract_pdf", "scanned.pdf") << "warning"
                                 << "자동 인식 불가" << kScannedText;
    }
    void a_contract_pdf_that_cannot_be_used_changes_nothing() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        check_refused_import("import_pdf_button", file, kind, title, text,
                             QStringLiteral("PDF를 여는 중 오류가 발생했습니다.\n"),
                             [](const std::string& path) { return semir::parse_contract_pdf(path); });
    }

    // The bill of quantities after both tabs were calculated: the money fields take the grand total,
    // A and D take the labour and material totals at indices 100 -> 100 (the fetched indices are
    // gone, the weights of the calculation stay in their rows and the order of entry is kept), the
    // item rows are replaced with a = b = c, and no result or summary changes. The legacy reader
    // keeps one decimal of a whole number and reads the 11-cell row as an item (rows are as wide as
    // the sheet's widest).
    void a_bill_of_quantities_fills_both_tabs_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("amounts");  // grand total, labour, material as stored
        QTest::addColumn<QStringList>("shown");    // labour and material as the index table shows them
        QTest::addColumn<QStringList>("rows");     // the item table after the import

        QTest::newRow("xlsx") << fixture("breakdown", "breakdown.xlsx")
                              << QStringList{"13253968.05", "8276160", "3911000"}
                              << QStringList{"8,276,160", "3,911,000"}
                              << QStringList{"0|6|터파기|토사, 백호 0.7㎥|㎥|1250|4,050.5|4,050.5|4,050.5|||||",
                                             "1|7|되메우기|인력 50%|㎥|830.5|5,120.1|5,120.1|5,120.1|||||",
                                             "2|8|잔토처리||㎥|12|3,800|3,800|3,800|||||",
                                             "3|10|레미콘|25-24-150|㎥|48|81,000|81,000|81,000|||||"};
        QTest::newRow("xls") << fixture("breakdown", "breakdown.xls")
                             << QStringList{"13253968.05", "8276160.0", "3911000.0"}
                             << QStringList{"8,276,160", "3,911,000"}
                             << QStringList{"0|6|터파기|토사, 백호 0.7㎥|㎥|1250.0|4,050.5|4,050.5|4,050.5|||||",
                                            "1|7|되메우기|인력 50%|㎥|830.5|5,120.1|5,120.1|5,120.1|||||",
                                            "2|8|잔토처리||㎥|12.0|3,800|3,800|3,800|||||",
                                            "3|10|레미콘|25-24-150|㎥|48.0|81,000|81,000|81,000|||||",
                                            "4|15|※ 참고 단가||EA|2.0|7,500|7,500|7,500|||||"};
    }
    void a_bill_of_quantities_fills_both_tabs() {
        QFETCH(QString, file);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rows);
        Screen screen;
        screen.calculate_both_tabs();
        const QStringList panel_before = screen.panel_fields();
        const QString index_summary = screen.app->index_tab()->summary();
        const QString item_summary = screen.app->item_tab()->summary();
        const QString weights_a = screen.index_row("A").section('|', 4);
        const QString weights_d = screen.index_row("D").section('|', 4);
        QVERIFY(!weights_a.startsWith('-') && !weights_d.startsWith('-'));
        const QStringList other_aux = {"direct_labor_cost=" + screen.app->index_tab()->aux_text("direct_labor_cost"),
                                       "labor_base_index=" + screen.app->index_tab()->aux_text("labor_base_index")};
        const semir::IndexAdjustmentResult index_result = *screen.app->results().last_index_result();
        const semir::ItemAdjustmentResult item_result = *screen.app->results().last_item_result();

        screen.import_breakdown(file, kReplaceRows);

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{3});
        const RecordedPrompt& dialog = screen.prompts.recorded[0];
        QCOMPARE(dialog.kind, QStringLiteral("open_file"));
        QCOMPARE(dialog.title, QStringLiteral("도급내역서/단가산출서 선택"));
        QCOMPARE(dialog.text, QStringLiteral("엑셀 파일 (*.xls *.xlsx)"));
        QCOMPARE(screen.prompts.recorded[1].kind, QStringLiteral("choice"));  // the row typed before
        const RecordedPrompt& report = screen.prompts.recorded[2];
        QCOMPARE(report.kind, QStringLiteral("information"));
        QCOMPARE(report.title, QStringLiteral("도급내역서 불러오기 완료"));
        // 13,253,968.05 shows as 13,253,968.
        QCOMPARE(report.text, QStringLiteral("순공사금액/물가변동적용대가(초기값) = 13,253,968.05원\n"
                                             "A(노무비) 금액 = 8,276,160원") +
                                  kLaborNote + QStringLiteral("\nD(공산품) 금액 = 재료비 전체 3,911,000원") +
                                  kMaterialNote + QStringLiteral("\n품목조정율 탭에 품목 %1").arg(rows.size()) +
                                  kItemsNote);

        const auto& index_tab = *screen.app->index_tab();
        QCOMPARE(index_tab.net_cost_text(), amounts[0]);
        QCOMPARE(index_tab.applicable_price_base_text(), amounts[0]);
        QCOMPARE(screen.app->item_tab()->applicable_price_base_text(), amounts[0]);
        QCOMPARE(index_tab.aux_text("labor_cost_amount"), amounts[1]);
        QCOMPARE(index_tab.aux_text("material_cost"), amounts[2]);
        QCOMPARE((QStringList{"direct_labor_cost=" + index_tab.aux_text("direct_labor_cost"),
                              "labor_base_index=" + index_tab.aux_text("labor_base_index")}),
                 other_aux);
        QCOMPARE(index_tab.entries().size(), std::size_t{2});
        QCOMPARE(Screen::entry_text(index_tab.entries()[0]), "D:" + amounts[2] + "/100/100");
        QCOMPARE(Screen::entry_text(index_tab.entries()[1]), "A:" + amounts[1] + "/100/100");
        QCOMPARE(screen.index_row("A"), "A 노무비|" + shown[0] + "|100|100|" + weights_a);
        QCOMPARE(screen.index_row("D"), "D 공산품|" + shown[1] + "|100|100|" + weights_d);

        QCOMPARE(screen.item_table(), rows);
        QCOMPARE(screen.app->item_tab()->rows().size(), static_cast<std::size_t>(rows.size()));

        // No result, slot or summary moved; the panel was not touched.
        QCOMPARE(index_tab.summary(), index_summary);
        QCOMPARE(screen.app->item_tab()->summary(), item_summary);
        QCOMPARE(index_tab.last_result()->adjustment_rate_k, index_result.adjustment_rate_k);
        QCOMPARE(screen.app->results().last_index_result()->adjustment_amount, index_result.adjustment_amount);
        QCOMPARE(screen.app->item_tab()->last_result()->adjustment_amount, item_result.adjustment_amount);
        QCOMPARE(screen.app->results().last_item_result()->row_results.size(), item_result.row_results.size());
        QCOMPARE(screen.panel_fields(), panel_before);

        // Until the user enters surveyed prices every row moves by nothing.
        screen.prompts.clear();
        screen.app->item_tab()->calculate();
        QVERIFY2(screen.prompts.recorded.empty(),
                 screen.prompts.recorded.empty() ? "" : qPrintable(screen.prompts.last().text));
        for (const auto& row_result : screen.app->item_tab()->last_result()->row_results) {
            QVERIFY(row_result.fluctuation_rate_d.is_zero());
            QVERIFY(row_result.unit_price_change_e.is_zero());
        }
        QVERIFY(screen.app->item_tab()->last_result()->adjustment_amount.is_zero());
    }

    // A bill with items, imported onto rows already on the item tab: the user chooses to replace
    // them, to add the bill's items after them, or to import nothing at all.
    void a_bill_onto_typed_rows_asks_first_data() {
        QTest::addColumn<int>("answer");         // -1: the box is closed without an answer
        QTest::addColumn<QStringList>("names");  // the item rows afterwards; empty: nothing changed
        QTest::addColumn<QString>("report");     // how the report begins its line on the items
        QTest::newRow("replace") << kReplaceRows << kBillItems
                                 << QStringLiteral("품목조정율 탭에 품목 4건을 등록했습니다");
        QTest::newRow("append") << kAppendRows << QStringList{"손으로 넣은 품목"} + kBillItems
                                << QStringLiteral("품목조정율 탭의 기존 1행 뒤에 품목 4건을 덧붙였습니다");
        QTest::newRow("cancel") << kCancelImport << QStringList{} << QString();
        QTest::newRow("closed") << -1 << QStringList{} << QString();
    }
    void a_bill_onto_typed_rows_asks_first() {
        QFETCH(int, answer);
        QFETCH(QStringList, names);
        QFETCH(QString, report);
        Screen screen;
        screen.calculate_both_tabs();
        const QStringList before = screen.everything();

        screen.import_breakdown(fixture("breakdown", "breakdown.xlsx"),
                                answer < 0 ? std::nullopt : std::optional<int>(answer));

        const RecordedPrompt& question = screen.prompts.recorded.at(1);
        QCOMPARE(question.kind, QStringLiteral("choice"));
        QCOMPARE(question.title, QStringLiteral("품목 행 확인"));
        QVERIFY2(question.text.contains(QStringLiteral("이미 1개 행이 있습니다")) &&
                     question.text.contains(QStringLiteral("품목 4건")),
                 qPrintable(question.text));
        QCOMPARE(question.answers, (QStringList{"기존 1행을 바꾸기", "뒤에 덧붙이기", "취소"}));
        if (names.isEmpty()) {
            QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
            QCOMPARE(screen.everything(), before);
            return;
        }
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{3});
        QVERIFY2(
            screen.prompts.last().text.contains(QStringLiteral("\n") + report + QStringLiteral(" — 계약단가(a)만")),
            qPrintable(screen.prompts.last().text));
        QStringList imported;
        for (const ItemRowTexts& row : screen.app->item_tab()->rows()) imported << QString::fromStdString(row.name);
        QCOMPARE(imported, names);
        QCOMPARE(screen.item_table().size(), names.size());
        QCOMPARE(screen.index_row("A").section('|', 1, 3), QStringLiteral("8,276,160|100|100"));
    }

    // An empty item table is simply filled: nothing to ask.
    void a_bill_onto_an_empty_item_table_asks_nothing() {
        Screen screen;
        screen.import_breakdown(fixture("breakdown", "breakdown.xlsx"));
        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        QCOMPARE(screen.prompts.last().title, QStringLiteral("도급내역서 불러오기 완료"));
        QCOMPARE(screen.app->item_tab()->rows().size(), std::size_t{4});
    }

    // The whole import is one step of "실행 취소": taken back on either page, both pages are as they
    // were — rows, money fields, categories A and D with the indices fetched before — except a field
    // the user typed into since, which keeps what was typed.
    void the_import_is_taken_back_as_one_step_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("item page, button") << QStringLiteral("item");
        QTest::newRow("index page, Ctrl+Z") << QStringLiteral("index");
    }
    void the_import_is_taken_back_as_one_step() {
        QFETCH(QString, page);
        Screen screen;
        screen.calculate_both_tabs();
        QStringList expected = screen.everything();
        auto& item_tab = *screen.app->item_tab();
        auto& index_tab = *screen.app->index_tab();

        screen.import_breakdown(fixture("breakdown", "breakdown.xlsx"), kReplaceRows);
        QVERIFY(screen.everything() != expected);
        QVERIFY(item_tab.can_undo() && index_tab.can_undo());
        item_tab.set_applicable_price_base_text(QStringLiteral("12345"));  // typed after the import
        expected.replace(expected.indexOf(QStringLiteral("base=10000")), QStringLiteral("base=12345"));
        // The rows come back as typed; like any redraw of the rows, without the result columns.
        const QString calculated_row = expected.at(expected.indexOf(QStringLiteral("base=12345")) + 1);
        expected.replace(expected.indexOf(calculated_row), calculated_row.section('|', 0, 8) + QStringLiteral("|||||"));

        if (page == QStringLiteral("item")) {
            QTest::mouseClick(item_tab.findChild<QPushButton*>("undo_rows_button"), Qt::LeftButton);
        } else {
            screen.app->tabs()->setCurrentWidget(&index_tab);
            QApplication::setActiveWindow(screen.window.get());
            index_tab.tree()->setFocus();
            QTest::keySequence(index_tab.tree(), QKeySequence(QKeySequence::Undo));
        }

        QCOMPARE(screen.everything(), expected);
        QVERIFY(!item_tab.can_undo() && !index_tab.can_undo());
        QVERIFY(!index_tab.findChild<QPushButton*>("undo_index_button")->isEnabled());
    }

    // A lump-sum bill with totals but no priced line: the money fields and A and D are filled (on a
    // fresh tab A comes first), the item rows entered before stay, and the reader's warning closes
    // the report. Half a won is kept in the fields and shown in the report as it is held.
    void a_bill_without_item_lines_keeps_the_item_rows() {
        Screen screen;
        auto& item_tab = *screen.app->item_tab();
        item_tab.set_rows({item("손으로 넣은 품목", "3", "100", "100", "120")});
        item_tab.set_applicable_price_base_text(QStringLiteral("777"));
        const QStringList table_before = screen.item_table();

        screen.import_breakdown(fixture("breakdown", "totals_only.xlsx"));

        QCOMPARE(screen.prompts.recorded.size(), std::size_t{2});
        QCOMPARE(screen.prompts.last().title, QStringLiteral("도급내역서 불러오기 완료"));
        QCOMPARE(screen.prompts.last().text,
                 QStringLiteral("순공사금액/물가변동적용대가(초기값) = 4,000,000.5원\nA(노무비) 금액 = 2,500,000.5원") +
                     kLaborNote + QStringLiteral("\nD(공산품) 금액 = 재료비 전체 1,200,000원") + kMaterialNote +
                     QStringLiteral("\n\n⚠ 품목 라인(리프 행)을 하나도 찾지 못했습니다 — 내역서 구조가 예상과 다를 수 "
                                    "있습니다."));

        const auto& index_tab = *screen.app->index_tab();
        QCOMPARE(index_tab.net_cost_text(), QStringLiteral("4000000.5"));
        QCOMPARE(index_tab.applicable_price_base_text(), QStringLiteral("4000000.5"));
        QCOMPARE(item_tab.applicable_price_base_text(), QStringLiteral("4000000.5"));
        QCOMPARE(index_tab.aux_text("labor_cost_amount"), QStringLiteral("2500000.5"));
        QCOMPARE(index_tab.aux_text("material_cost"), QStringLiteral("1200000"));
        QCOMPARE(index_tab.entries().size(), std::size_t{2});
        QCOMPARE(Screen::entry_text(index_tab.entries()[0]), QStringLiteral("A:2500000.5/100/100"));
        QCOMPARE(Screen::entry_text(index_tab.entries()[1]), QStringLiteral("D:1200000/100/100"));
        QCOMPARE(screen.index_row("A"), QStringLiteral("A 노무비|2,500,000.5|100|100|-|-"));
        QCOMPARE(screen.index_row("D"), QStringLiteral("D 공산품|1,200,000|100|100|-|-"));
        QCOMPARE(screen.index_row("C"), QStringLiteral("C 광산품|0|-|-|-|-"));

        QCOMPARE(screen.item_table(), table_before);
        QCOMPARE(item_tab.rows().size(), std::size_t{1});
    }

    // Nothing changes when the user cancels, the file is no workbook of its format, or no bill is
    // recognised in it (then the reader's warnings explain why).
    void a_workbook_that_cannot_be_used_changes_nothing_data() {
        QTest::addColumn<QString>("file");  // empty: the dialog is cancelled; "broken.xls": a damaged .xls
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");  // empty: the reader's own failure message, introduced

        QTest::newRow("cancelled") << QString() << QString() << QString() << QString();
        QTest::newRow("not a workbook, as xlsx") << fixture("contract_pdf", "not_a_pdf.pdf") << "error"
                                                 << "불러오기 오류" << QString();
        QTest::newRow("damaged xls") << QStringLiteral("broken.xls") << "error"
                                     << "불러오기 오류" << QString();
        QTest::newRow("missing") << fixture("breakdown", "missing.xlsx") << "error"
                                 << "불러오기 오류" << QString();
        QTest::newRow("no bill sheet")
            << fixture("breakdown", "no_breakdown_sheet.xlsx") << "warning"
            << "자동 인식 불가"
            << QStringLiteral(
                   "이 파일에서 내역서 구조를 인식하지 못했습니다.\n"
                   "'공종명' 헤더 행을 찾지 못했습니다 — 예상한 내역서 형식이 아닌 것 같습니다. 다른 형식의 "
                   "파일이거나 시트 구조가 다를 수 있습니다.\n"
                   "\n"
                   "읽을 수 있는 내역서: .xls 또는 .xlsx 파일의 '내역서' 시트(없으면 첫 시트)에, 첫 열이 "
                   "'공종명'인 머리행과 그 아래 '단가 | 금액' 행, 공사 전체의 총계 행, 품목 행이 차례로 있고, "
                   "열이 공종명·규격·수량·단위·재료비·노무비·경비·합계(각 단가와 금액) 순서인 표준 도급내역서 "
                   "형식입니다. 이 형식이 아니면 직접 입력해주세요.");
    }
    void a_workbook_that_cannot_be_used_changes_nothing() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const semir::test::TempDir folder("semir-import-test");
        if (file == QStringLiteral("broken.xls")) {
            file = QString::fromStdString(folder.write_file("broken.xls", "이것은 엑셀 파일이 아닙니다.\n").string());
        }
        check_refused_import("import_breakdown_button", file, kind, title, text,
                             QStringLiteral("파일을 여는 중 오류가 발생했습니다.\n"),
                             [](const std::string& path) { return semir::parse_breakdown_file(path); });
    }
};

QTEST_MAIN(DocumentImportTest)
#include "document_import_test.moc"
