// The single-item adjustment page on the real widgets: materials through the modal form, the
// calculation and its display, the case section saved and opened, undo, and the report page's summary
// and documents of its result.

#include "ui/single_item/single_item_tab.h"
#include "case/case_file.h"
#include "scripted_prompts.h"
#include "support/docx_read_back.h"
#include "support/temp_dir.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/report/report_tab.h"
#include "ui/shell/app.h"
#include "ui/single_item/material_dialog.h"
#include "worked_example.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using semir::SingleItemMaterialTexts;
using semir::SingleItemSection;
using semir::ui::App;
using semir::ui::MaterialDialog;
using semir::ui::SingleItemTab;
using semir::ui::testing::ScriptedPrompts;

namespace {

// The worked example: T = 7,000,000,000; rebar 3 % of it, b = 900,000 rising to c = 1,089,000
// (+21 %), a = 880,000, 210.3 left; 제경비 0.123; the panel's advance rate 0.3. Ready-mixed concrete
// rises 20 % but is 0.29 % of the works, short of the 0.5 % it must exceed.
const SingleItemMaterialTexts kRebar{"철근",        "SD400 D13", "톤",      "210.3",
                                     "2억 1,000만", "880,000",   "900,000", "1089000"};
const SingleItemMaterialTexts kConcrete{"레미콘", "25-24-150", "㎥", "350", "20000000", "52000", "55000", "66000"};

// Types as a keyboard would; Hangul, which the test keyboard cannot type, goes in as an input method
// would put it.
void type_into(QLineEdit* entry, const QString& text) {
    entry->clear();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(entry, ch.toLatin1());
        } else {
            entry->insert(QString(ch));
        }
    }
}

// Fills the material form with `material` once it opens and confirms it.
void when_form_opens_type(const SingleItemMaterialTexts& material) {
    QTimer::singleShot(0, [material] {
        auto* dialog = qobject_cast<MaterialDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) QFAIL("no material form is open");
        const std::pair<const char*, const std::string*> fields[] = {
            {"name_entry", &material.name},          {"spec_entry", &material.spec},
            {"unit_entry", &material.unit},          {"qty_entry", &material.remaining_qty},
            {"share_entry", &material.share_amount}, {"a_entry", &material.contract_unit_price},
            {"b_entry", &material.bid_unit_price},   {"c_entry", &material.adjustment_unit_price},
        };
        for (const auto& [name, text] : fields) {
            type_into(dialog->findChild<QLineEdit*>(name), QString::fromStdString(*text));
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();  // never leave the test blocked in exec()
    });
}

QPushButton* button(QWidget* page, const char* name) { return page->findChild<QPushButton*>(name); }

// The text of the column headed `heading` in row `row`.
QString cell(QTreeWidget* table, int row, const QString& heading) {
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->headerItem()->text(column) == heading) return table->topLevelItem(row)->text(column);
    }
    return QStringLiteral("(no column %1)").arg(heading);
}

}  // namespace

class SingleItemTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<App> app_;

    SingleItemTab& tab() { return *app_->single_item_tab(); }

    // The example typed into the page as a user would: the two entries, then each material's form.
    void type_example() {
        type_into(tab().findChild<QLineEdit*>("works_cost_total_entry"), QStringLiteral("7,000,000,000"));
        type_into(tab().findChild<QLineEdit*>("overhead_rate_entry"), QStringLiteral("0.123"));
        for (const SingleItemMaterialTexts& material : {kRebar, kConcrete}) {
            when_form_opens_type(material);
            QTest::mouseClick(button(&tab(), "add_material_button"), Qt::LeftButton);
        }
    }

private slots:
    void init() {
        prompts_ = std::make_unique<ScriptedPrompts>();
        app_ = std::make_unique<App>(nullptr, *prompts_);
        semir::ui::testing::fill_common_panel(*app_->common_panel());
    }
    void cleanup() {
        app_.reset();
        prompts_.reset();
    }

    // The worked example gives e = 184,800, 43,643,643, 13,093,092 and 30,550,551; the
    // concrete's share is too small, and the page says so in its row.
    void the_worked_example_typed_in_computes_and_shows_why_a_material_is_left_out() {
        type_example();
        QCOMPARE(static_cast<int>(tab().materials().size()), 2);
        // The form writes what it read: the written-out amount as plain decimal text.
        QCOMPARE(tab().materials()[0].share_amount, std::string("210000000"));

        QTest::mouseClick(button(&tab(), "calculate_button"), Qt::LeftButton);
        QVERIFY2(prompts_->recorded.empty(),
                 qPrintable(prompts_->recorded.empty() ? QString() : prompts_->last().text));
        QTreeWidget* table = tab().table();
        QCOMPARE(cell(table, 0, "비중(M/T)"), QStringLiteral("3.00%"));
        QCOMPARE(cell(table, 0, "등락률"), QStringLiteral("21.00%"));
        QCOMPARE(cell(table, 0, "판정"), QStringLiteral("조정 대상"));
        QCOMPARE(cell(table, 0, "단가변동(e)"), QStringLiteral("184,800"));
        QCOMPARE(cell(table, 0, "변동금액"), QStringLiteral("38,863,440"));
        QVERIFY2(cell(table, 1, "판정").startsWith(QStringLiteral("비중 미달: 0.28%")),
                 qPrintable(cell(table, 1, "판정")));
        QCOMPARE(cell(table, 1, "변동금액"), QString());

        const QString summary = tab().summary();
        for (const QString& line :
             {QStringLiteral("조정금액 = 43,643,643원  (증액)"), QStringLiteral("선금공제금액 = 13,093,092원"),
              QStringLiteral("최종조정금액 = 30,550,551원"), QStringLiteral("조정 대상 자재: 1개 (전체 2개)")}) {
            QVERIFY2(summary.contains(line), qPrintable(summary));
        }
        QVERIFY(app_->results().last_single_item_result().has_value());

        // An edit of the inputs marks the result stale and empties the result columns of a changed table.
        type_into(tab().findChild<QLineEdit*>("overhead_rate_entry"), QStringLiteral("0.1"));
        QVERIFY(app_->results().is_stale(semir::Method::single_item));
        QVERIFY(!app_->results().is_stale(semir::Method::item));
    }

    void a_refused_entry_keeps_the_result_and_names_the_field() {
        type_example();
        QTest::mouseClick(button(&tab(), "calculate_button"), Qt::LeftButton);
        type_into(tab().findChild<QLineEdit*>("works_cost_total_entry"), QStringLiteral("0"));
        QTest::mouseClick(button(&tab(), "calculate_button"), Qt::LeftButton);
        QCOMPARE(prompts_->last().title, QStringLiteral("입력 오류"));
        QCOMPARE(prompts_->last().text, QStringLiteral("재료비·노무비·경비 합계를 입력해주세요"));
        QVERIFY(tab().summary().contains(QStringLiteral("43,643,643원")));
        QCOMPARE(cell(tab().table(), 0, "단가변동(e)"), QStringLiteral("184,800"));
    }

    // What the page shows goes into the case file and comes back from it, and a deletion is taken
    // back by "실행 취소".
    void the_section_round_trips_through_a_case_file_and_undo_restores_a_deletion() {
        type_example();
        const SingleItemSection typed = tab().case_section();
        QVERIFY(app_->current_case().single_item == typed);

        const semir::test::TempDir folder;
        const auto path = folder.path() / "단품.semir";
        semir::save_case_file(app_->current_case(), path);
        ScriptedPrompts other_prompts;
        App other(nullptr, other_prompts);
        other.show_case(semir::load_case_file(path));
        QVERIFY(other.single_item_tab()->case_section() == typed);
        QCOMPARE(other.single_item_tab()->table()->topLevelItemCount(), 2);
        QCOMPARE(cell(other.single_item_tab()->table(), 0, "자재금액(M)"), QStringLiteral("210,000,000"));
        QCOMPARE(other.single_item_tab()->findChild<QLineEdit*>("works_cost_total_entry")->text(),
                 QStringLiteral("7,000,000,000"));

        // A case without the section (written before it existed) opens with a fresh page.
        semir::AdjustmentCase without = app_->current_case();
        without.single_item.reset();
        other.show_case(without);
        QVERIFY(other.single_item_tab()->case_section() == SingleItemSection{});
        QVERIFY(!other.current_case().single_item.has_value());

        tab().table()->clearSelection();  // the form's last row is selected
        tab().table()->topLevelItem(0)->setSelected(true);
        QTest::mouseClick(button(&tab(), "delete_material_button"), Qt::LeftButton);
        QCOMPARE(tab().materials().size(), std::size_t{1});
        QCOMPARE(tab().materials()[0].name, std::string("레미콘"));
        QTest::mouseClick(button(&tab(), "undo_materials_button"), Qt::LeftButton);
        QVERIFY(tab().case_section() == typed);
    }

    // The report page lists the result after the other methods' blocks and writes it into the
    // combined workbook and its own review opinion.
    void the_report_page_lists_and_writes_the_result() {
        app_->results().store_item_result(semir::ui::testing::item_result_example());
        type_example();
        QTest::mouseClick(button(&tab(), "calculate_button"), Qt::LeftButton);
        semir::ui::ReportTab& report = *app_->report_tab();
        report.refresh_summary();
        const QString summary = report.summary_text()->toPlainText();
        const qsizetype item_block = summary.indexOf(QStringLiteral("[품목조정율 결과]"));
        const qsizetype block = summary.indexOf(QStringLiteral("[단품조정 결과]"));
        QVERIFY2(item_block >= 0 && block > item_block, qPrintable(summary));
        QVERIFY2(summary.mid(block).contains(QStringLiteral("  최종조정금액 = 30,550,551원")), qPrintable(summary));

        const semir::test::TempDir folder;
        const QString workbook = QString::fromStdString((folder.path() / "통합.xlsx").string());
        prompts_->file_answers = {workbook};
        QTest::mouseClick(report.findChild<QPushButton*>("export_combined_button"), Qt::LeftButton);
        QCOMPARE(prompts_->last().title, QStringLiteral("완료"));
        const auto entries = semir::test::read_zip_entries(folder.path() / "통합.xlsx");
        const auto book = std::find_if(entries.begin(), entries.end(),
                                       [](const auto& entry) { return entry.name == "xl/workbook.xml"; });
        QVERIFY(book != entries.end());
        QVERIFY(book->bytes.find("조정내역총괄표(품목)") != std::string::npos);
        QVERIFY(book->bytes.find("단품조정 산출표") != std::string::npos);

        const QString opinion = QString::fromStdString((folder.path() / "의견.docx").string());
        prompts_->file_answers = {opinion};
        QTest::mouseClick(report.findChild<QPushButton*>("single_item_review_button"), Qt::LeftButton);
        QCOMPARE(prompts_->last().title, QStringLiteral("완료"));
        bool names_rebar = false;
        for (const auto& table : semir::test::tables(semir::test::read_docx_body(folder.path() / "의견.docx"))) {
            for (const auto& row : table.rows)
                names_rebar = names_rebar || (!row.empty() && row[0] == "철근 SD400 D13");
        }
        QVERIFY(names_rebar);
    }
};

QTEST_MAIN(SingleItemTabTest)
#include "single_item_tab_test.moc"
