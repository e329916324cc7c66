// The item adjustment page on the real widgets: rows through the modal form, the calculation and its
// display, the refusals, and the export through a scripted save dialog.

#include "readable_headings.h"
#include "scripted_prompts.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/item/row_dialog.h"
#include "ui/shell/app.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <zip.h>

#include <functional>
#include <memory>

using semir::Decimal;
using semir::ItemAdjustmentResult;
using semir::ItemRow;
using semir::ItemRowTexts;
using semir::ui::App;
using semir::ui::ItemAdjustmentTab;
using semir::ui::ItemTableModel;
using semir::ui::RowDialog;
using semir::ui::testing::ScriptedPrompts;

namespace {

struct FormEntries {
    QString name, qty, a, b, c;
};

// Runs `interaction` on the row form once its exec() has started; the form must be closed by it.
void when_form_opens(std::function<void(RowDialog&)> interaction) {
    QTimer::singleShot(0, [interaction = std::move(interaction)] {
        auto* dialog = qobject_cast<RowDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QFAIL("no row form is open");
        }
        interaction(*dialog);
        if (dialog->isVisible()) dialog->reject();  // never leave the test blocked in exec()
    });
}

QLineEdit* form_entry(RowDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }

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

void type_form(RowDialog& dialog, const FormEntries& entries) {
    type_into(form_entry(dialog, "name_entry"), entries.name);
    type_into(form_entry(dialog, "qty_entry"), entries.qty);
    type_into(form_entry(dialog, "a_entry"), entries.a);
    type_into(form_entry(dialog, "b_entry"), entries.b);
    type_into(form_entry(dialog, "c_entry"), entries.c);
}

FormEntries read_form(RowDialog& dialog) {
    return {form_entry(dialog, "name_entry")->text(), form_entry(dialog, "qty_entry")->text(),
            form_entry(dialog, "a_entry")->text(), form_entry(dialog, "b_entry")->text(),
            form_entry(dialog, "c_entry")->text()};
}

void click(QWidget* parent, const char* button_name) {
    auto* button = parent->findChild<QPushButton*>(button_name);
    QVERIFY2(button != nullptr, button_name);
    QTest::mouseClick(button, Qt::LeftButton);
}

ItemRowTexts item(const char* name, const char* qty, const char* a, const char* b, const char* c) {
    return ItemRowTexts{name, qty, a, b, c};
}

// Everything a table shows, row by row, columns joined by '|'.
QStringList table_texts(const QTableView* table) {
    QStringList lines;
    const auto* model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        cells << model->index(r, 0).data(ItemTableModel::RowIdRole).toString();
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        lines << cells.join('|');
    }
    return lines;
}

QString describe(const std::optional<ItemAdjustmentResult>& result) {
    if (!result) return QStringLiteral("none");
    QStringList parts;
    for (const auto& row : result->row_results) {
        parts << QString::fromStdString(row.row.name + ":" + row.amount_change.to_string());
    }
    parts << QString::fromStdString(result->adjustment_rate_k.to_string())
          << QString::fromStdString(result->adjustment_amount.to_string())
          << QString::fromStdString(result->final_adjustment_amount.to_string());
    return parts.join(',');
}

// Every text of every part of a zipped workbook, for checking what was written.
QByteArray zip_contents(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr) return {};
    QByteArray all;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) continue;
        QByteArray part(static_cast<qsizetype>(stat.size), '\0');
        zip_fread(file, part.data(), stat.size);
        zip_fclose(file);
        all += part;
    }
    zip_close(archive);
    return all;
}

}  // namespace

class ItemTabTest : public QObject {
    Q_OBJECT

    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> window;
    App* app = nullptr;
    ItemAdjustmentTab* tab = nullptr;
    QTableView* table = nullptr;

    // The tab's own entries first: the index tab has entries of the same names.
    QLineEdit* entry(const char* name) const {
        if (auto* own = tab->findChild<QLineEdit*>(name)) return own;
        return window->findChild<QLineEdit*>(name);
    }

    [[nodiscard]] QString cell(int row, int column) const {
        return table->model()->index(row, column).data().toString();
    }

    // The common data of the worked contract, typed into the panel: local regime, contract
    // 2024-01-15, adjustment base date 2024-06-01 (138 days), 30 % advance payment.
    [[nodiscard]] bool fill_panel() const {
        const std::pair<const char*, QString> fields[] = {
            {"project_name_entry", QStringLiteral("한강대교 보수보강공사")},
            {"bid_date_entry", QStringLiteral("2023-12-20")},
            {"contract_date_entry", QStringLiteral("2024-01-15")},
            {"adjustment_base_date_entry", QStringLiteral("2024-06-01")},
            {"advance_payment_rate_entry", QStringLiteral("0.3")},
        };
        for (const auto& [name, text] : fields) {
            QLineEdit* field = entry(name);
            if (field == nullptr) return false;
            type_into(field, text);
        }
        return true;
    }

    // The two rows of the worked example (b = 100, c = 110, one unit left; a = 90 and a = 105) on a
    // base of 400 with 5 % incidental expenses, entered the way the document import enters them.
    void enter_worked_rows() {
        tab->set_rows({item("철근 D13", "1", "90", "100", "110"), item("레미콘 25-24-150", "1", "105", "100", "110")});
        tab->set_applicable_price_base_text(QStringLiteral("400"));
        type_into(entry("incidental_rate_entry"), QStringLiteral("0.05"));
    }

    void calculate_worked_example() {
        enter_worked_rows();
        click(tab, "calculate_button");
        QVERIFY2(prompts.recorded.empty(), prompts.recorded.empty() ? "" : qPrintable(prompts.last().text));
        QVERIFY(tab->last_result().has_value());
    }

private slots:
    void init() {
        prompts.clear();
        window = std::make_unique<QWidget>();
        app = new App(window.get(), prompts);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(app);
        window->resize(1200, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tab = app->item_tab();
        table = window->findChild<QTableView*>("item_table");
        QVERIFY(table != nullptr);
    }

    void cleanup() { window.reset(); }

    void starts_empty_with_its_columns() {
        QCOMPARE(tab->rows().size(), std::size_t{0});
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(tab->summary(), QStringLiteral("아직 계산하지 않았습니다."));
        QCOMPARE(tab->applicable_price_base_text(), QString());
        QCOMPARE(tab->incidental_rate_text(), QStringLiteral("0"));
        QVERIFY(!tab->last_result());

        const char* keys[] = {"seq", "name", "spec", "unit", "qty", "a", "b", "c", "d", "rule", "e", "f", "amount"};
        const QStringList headings = {"순번",      "품명",        "규격",          "단위",
                                      "잔여수량",  "계약단가(a)", "입찰시단가(b)", "물가변동시단가(c)",
                                      "등락율(d)", "판정기준",    "단가등락폭(e)", "조정단가(f)",
                                      "금액등락폭"};
        QCOMPARE(table->model()->columnCount(), 13);
        for (int c = 0; c < 13; ++c) {
            QCOMPARE(ItemTableModel::column_key(c), keys[c]);
            QCOMPARE(table->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
            const QString unreadable = semir::ui::testing::unreadable_heading(*table->horizontalHeader(), c);
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
        }
        QVERIFY(table->verticalHeader()->isHidden());

        tab->set_rows({item("철근", "1", "1", "1", "1")});
        const auto alignment = [this](int column) {
            return table->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                   Qt::AlignHorizontal_Mask;
        };
        // Texts from the left, figures from the right as in a spreadsheet, short marks centred.
        for (int c : {ItemTableModel::NAME, ItemTableModel::SPEC}) QCOMPARE(alignment(c), Qt::AlignLeft);
        for (int c : {ItemTableModel::SEQ, ItemTableModel::UNIT, ItemTableModel::RULE})
            QCOMPARE(alignment(c), Qt::AlignHCenter);
        for (int c : {ItemTableModel::QTY, ItemTableModel::A, ItemTableModel::B, ItemTableModel::C, ItemTableModel::D,
                      ItemTableModel::E, ItemTableModel::F, ItemTableModel::AMOUNT})
            QCOMPARE(alignment(c), Qt::AlignRight);
    }

    // Add, edit (button and double-click) and delete, all through the real form.
    void rows_are_kept_through_the_form() {
        when_form_opens([](RowDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("행 추가"));
            QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
            QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
            QCOMPARE(read_form(dialog).name, QString());
            type_form(dialog, {"  철근 D13  ", " 7,106,594 ", "1.50", "-2", "1e3"});
            click(&dialog, "ok_button");
        });
        click(tab, "add_row_button");
        when_form_opens([](RowDialog& dialog) {
            type_form(dialog, {"레미콘", "3", "100", "100", "110"});
            click(&dialog, "ok_button");
        });
        click(tab, "add_row_button");
        QVERIFY(prompts.recorded.empty());
        // Numbers as stored, plain and ungrouped; the name trimmed; identifiers from 0.
        QCOMPARE(table_texts(table),
                 (QStringList{"0||철근 D13|||7106594|1.5|-2|1,000|||||", "1||레미콘|||3|100|100|110|||||"}));

        // Edit the second row from the button: the form starts from the row's plain texts.
        table->selectRow(1);
        when_form_opens([](RowDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("행 수정"));
            const FormEntries shown = read_form(dialog);
            QCOMPARE(shown.name + shown.qty + shown.a + shown.b + shown.c, QStringLiteral("레미콘3100100110"));
            type_into(form_entry(dialog, "c_entry"), "120");
            click(&dialog, "ok_button");
        });
        click(tab, "edit_row_button");
        QCOMPARE(table_texts(table)[1], QStringLiteral("1||레미콘|||3|100|100|120|||||"));

        // The table's menu opens the form of the row of the current cell (a double-click types in
        // the cell instead).
        table->setCurrentIndex(table->model()->index(0, 1));
        when_form_opens([](RowDialog& dialog) {
            QCOMPARE(read_form(dialog).name, QStringLiteral("철근 D13"));
            type_into(form_entry(dialog, "qty_entry"), "5");
            click(&dialog, "ok_button");
        });
        table->findChild<QAction*>("edit_row_form_action")->trigger();
        QCOMPARE(tab->rows()[0].remaining_qty, std::string("5"));

        // Delete with one row selected goes at once; the rest is renumbered from 0.
        table->selectRow(0);
        click(tab, "delete_row_button");
        QCOMPARE(table_texts(table), QStringList{"0||레미콘|||3|100|100|120|||||"});
        QVERIFY(prompts.recorded.empty());
    }

    // A row from a bill shows its 순번, 규격 and 단위 and keeps them through the form; a price typed in
    // Korean units is stored as its digits and shown with thousands separators.
    void the_bills_columns_stay_through_an_edit() {
        ItemRowTexts steel = item("철근", "2", "950000", "950000", "950000");
        steel.seq = "7";
        steel.spec = "SD400 D13";
        steel.unit = "톤";
        ItemRowTexts thicker = steel;
        thicker.seq = "9";
        thicker.spec = "SD400 D16";
        tab->set_rows({steel, thicker});
        QCOMPARE(table_texts(table), (QStringList{"0|7|철근|SD400 D13|톤|2|950,000|950,000|950,000|||||",
                                                  "1|9|철근|SD400 D16|톤|2|950,000|950,000|950,000|||||"}));

        table->selectRow(1);
        when_form_opens([](RowDialog& dialog) {
            QCOMPARE(form_entry(dialog, "seq_entry")->text(), QStringLiteral("9"));
            QCOMPARE(form_entry(dialog, "spec_entry")->text(), QStringLiteral("SD400 D16"));
            QCOMPARE(form_entry(dialog, "unit_entry")->text(), QStringLiteral("톤"));
            type_into(form_entry(dialog, "c_entry"), "1억 2,000만");
            click(&dialog, "ok_button");
        });
        click(tab, "edit_row_button");
        QVERIFY(prompts.recorded.empty());
        ItemRowTexts edited = thicker;
        edited.adjustment_unit_price = "120000000";
        QVERIFY(tab->rows()[1] == edited);
        QCOMPARE(table_texts(table)[1], QStringLiteral("1|9|철근|SD400 D16|톤|2|950,000|950,000|120,000,000|||||"));
    }

    // Every refusal of the form: the box is owned by the form, which stays open with what was typed.
    void the_form_refuses_bad_entries_and_keeps_them_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        const auto row = [](const QString& name, const QString& qty, const QString& a, const QString& b,
                            const QString& c) {
            return QStringList{name, qty, a, b, c};
        };
        QTest::newRow("blank name") << row("   ", "1", "1", "1", "1") << "품명을 입력해주세요";
        QTest::newRow("quantity") << row("철근", "1개", "1", "1", "1") << "잔여수량에는 숫자만 입력해주세요";
        QTest::newRow("empty a") << row("철근", "1", "", "1", "1") << "계약단가(a)에는 숫자만 입력해주세요";
        QTest::newRow("first bad field wins") << row("철근", "x", "1", "0", "y") << "잔여수량에는 숫자만 입력해주세요";
        QTest::newRow("b not finite") << row("철근", "1", "1", "Infinity", "1")
                                      << "입찰시단가(b)에는 숫자만 입력해주세요";
        QTest::newRow("c half typed") << row("철근", "1", "1", "1", "1e")
                                      << "물가변동시단가(c)에는 숫자만 입력해주세요";
        QTest::newRow("b zero") << row("철근", "1", "1", "0", "1") << "입찰시단가(b)는 0이 될 수 없습니다";
        QTest::newRow("b 0.0") << row("철근", "1", "1", "0.0", "1") << "입찰시단가(b)는 0이 될 수 없습니다";
        QTest::newRow("b -0") << row("철근", "1", "1", "-0", "1") << "입찰시단가(b)는 0이 될 수 없습니다";
    }
    void the_form_refuses_bad_entries_and_keeps_them() {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        bool checked = false;
        when_form_opens([&](RowDialog& dialog) {
            type_form(dialog, {typed[0], typed[1], typed[2], typed[3], typed[4]});
            click(&dialog, "ok_button");
            QVERIFY(dialog.isVisible());
            QCOMPARE(prompts.recorded.size(), std::size_t{1});
            QCOMPARE(prompts.last().kind, QStringLiteral("error"));
            QCOMPARE(prompts.last().title, QStringLiteral("입력 오류"));
            QCOMPARE(prompts.last().text, message);
            const FormEntries kept = read_form(dialog);
            QCOMPARE((QStringList{kept.name, kept.qty, kept.a, kept.b, kept.c}), typed);
            checked = true;
            click(&dialog, "cancel_button");
        });
        click(tab, "add_row_button");
        QVERIFY(checked);
        QVERIFY(tab->rows().empty());
        QCOMPARE(table->model()->rowCount(), 0);
    }

    // Negative prices are the user's business: they go to the engine unchanged. (A negative remaining
    // quantity is refused, as semir-cli refuses it.)
    void the_form_accepts_negative_numbers() {
        when_form_opens([](RowDialog& dialog) {
            type_form(dialog, {"철근 반납", "3", "-90", "-100", "-110"});
            click(&dialog, "ok_button");
        });
        click(tab, "add_row_button");
        QVERIFY(prompts.recorded.empty());
        QCOMPARE(table_texts(table), QStringList{"0||철근 반납|||3|-90|-100|-110|||||"});
    }

    void a_cancelled_or_closed_form_changes_nothing() {
        tab->set_rows({item("철근", "1", "90", "100", "110")});
        const QStringList before = table_texts(table);

        when_form_opens([](RowDialog& dialog) {
            type_form(dialog, {"새 품목", "1", "1", "1", "1"});
            click(&dialog, "cancel_button");
        });
        click(tab, "add_row_button");
        table->selectRow(0);
        when_form_opens([](RowDialog& dialog) {
            type_into(form_entry(dialog, "name_entry"), "바뀐 이름");
            dialog.close();  // the window's close box
        });
        click(tab, "edit_row_button");

        QCOMPARE(table_texts(table), before);
        QCOMPARE(tab->rows().size(), std::size_t{1});
        QVERIFY(prompts.recorded.empty());
    }

    void edit_and_delete_need_a_selected_row_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("edit") << QByteArray("edit_row_button");
        QTest::newRow("delete") << QByteArray("delete_row_button");
    }
    void edit_and_delete_need_a_selected_row() {
        QFETCH(QByteArray, button);
        tab->set_rows({item("철근", "1", "90", "100", "110")});
        click(tab, button.constData());
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(prompts.last().title, QStringLiteral("안내"));
        QCOMPARE(prompts.last().text, QStringLiteral("먼저 표에서 행을 선택해주세요."));
        QCOMPARE(tab->rows().size(), std::size_t{1});
    }

    // The row buttons stand together, in one row and evenly apart; "계산하기" is set visibly apart from
    // them and from the export, so that it reads as the step after the rows and is not hit by mistake.
    void calculate_stands_apart_from_the_row_buttons() {
        const auto button = [this](const char* name) { return tab->findChild<QPushButton*>(name)->geometry(); };
        const auto gap = [](const QRect& left, const QRect& right) { return right.left() - left.right() - 1; };
        const char* row_buttons[] = {"add_row_button", "edit_row_button", "delete_row_button", "paste_rows_button",
                                     "undo_rows_button"};
        const int row_gap = gap(button(row_buttons[0]), button(row_buttons[1]));
        QVERIFY(row_gap > 0);
        for (std::size_t i = 1; i + 1 < std::size(row_buttons); ++i) {
            QCOMPARE(button(row_buttons[i]).top(), button(row_buttons[0]).top());
            QCOMPARE(gap(button(row_buttons[i]), button(row_buttons[i + 1])), row_gap);
        }
        QVERIFY(gap(button("undo_rows_button"), button("calculate_button")) >= 3 * row_gap);
        QVERIFY(gap(button("calculate_button"), button("export_button")) >= 3 * row_gap);
    }

    void reading_a_number_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");  // empty: refused
        QTest::newRow("grouped, padded") << " 7,106,594 "
                                         << "7106594";
        QTest::newRow("commas anywhere") << "1,2,3"
                                         << "123";
        QTest::newRow("decimals kept") << "0.050"
                                       << "0.050";
        QTest::newRow("exponent") << "1.5e3"
                                  << "1.5E+3";
        QTest::newRow("negative zero") << "-0"
                                       << "-0";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("comma only") << ","
                                    << "";
        QTest::newRow("percent sign") << "5%"
                                      << "";
        QTest::newRow("inner blank") << "1 000"
                                     << "";
        QTest::newRow("not a number") << "NaN"
                                      << "";
    }
    void reading_a_number() {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // The row form's reading of its quantity, as every number of the tab is read.
        const semir::ItemRowTexts row{"철근", text.toStdString(), "1", "1", "1"};
        if (!value.isEmpty()) {
            const semir::ItemRow read = semir::build_item_row(row, std::nullopt, semir::InputReading::desktop());
            QCOMPARE(QString::fromStdString(read.remaining_qty.to_string()), value);
            return;
        }
        try {
            (void)semir::build_item_row(row, std::nullopt, semir::InputReading::desktop());
            QFAIL("accepted");
        } catch (const semir::InputError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("잔여수량에는 숫자만 입력해주세요"));
        }
    }

    // The two-row example worked by hand: d = 10 %, e = 9 and 5, base change 14, total 14.7,
    // K = 0.0367 (from 0.03675), adjustment 14.68, deduction 4.404, final 10.276.
    void calculates_the_worked_example() {
        QVERIFY(fill_panel());
        calculate_worked_example();
        QCOMPARE(table_texts(table), (QStringList{"0||철근 D13|||1|90|100|110|10.00%|기준1|9|99|9",
                                                  "1||레미콘 25-24-150|||1|105|100|110|10.00%|기준2|5|110|5"}));
        QCOMPARE(tab->summary(), QStringLiteral("조정율(K) = 3.67%  (증액)\n"
                                                "조정금액 = 14.68원\n"
                                                "선금공제금액 = 4.404원\n"
                                                "최종조정금액 = 10.276원\n"
                                                "변동요건(3%): 충족   기간요건(90일): 충족 (경과 138일)"));
        QVERIFY(app->results().last_item_result().has_value());
        QCOMPARE(tab->last_result()->adjustment_rate_k, Decimal::parse("0.0367"));
        QCOMPARE(app->results().last_item_result()->final_adjustment_amount, Decimal::parse("10.276"));
        QCOMPARE(describe(app->results().last_item_result()), describe(tab->last_result()));
    }

    // No change at all, reckoned from a base date before the contract date: a zero amount reads
    // "감액", the elapsed days keep their sign, and each unmet requirement adds a warning line.
    void a_zero_adjustment_before_the_period_reads_decrease() {
        QVERIFY(fill_panel());
        type_into(entry("adjustment_base_date_entry"), "2024-01-05");
        tab->set_rows({item("철근", "10", "100", "100", "100")});
        tab->set_applicable_price_base_text("1000");
        click(tab, "calculate_button");
        QVERIFY(prompts.recorded.empty());
        const QStringList lines = tab->summary().split('\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("조정율(K) = 0.00%  (감액)"));
        QCOMPARE(lines[1], QStringLiteral("조정금액 = 0원"));
        QCOMPARE(lines[4], QStringLiteral("변동요건(3%): 미충족   기간요건(90일): 미충족 (경과 -10일)"));
        QVERIFY(lines[5].startsWith(QStringLiteral("⚠ 기간요건 미충족")));
        QVERIFY(lines[6].startsWith(QStringLiteral("⚠ 변동요건 미충족")));
        QCOMPARE(table_texts(table)[0], QStringLiteral("0||철근|||10|100|100|100|0.00%|기준1(하락)|0|100|0"));
    }

    void calculation_needs_rows() {
        click(tab, "calculate_button");
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().kind, QStringLiteral("warning"));
        QCOMPARE(prompts.last().title, QStringLiteral("안내"));
        QCOMPARE(prompts.last().text, QStringLiteral("먼저 품목 행을 추가해주세요."));
        QCOMPARE(tab->summary(), QStringLiteral("아직 계산하지 않았습니다."));
    }

    // A refused calculation after a good one: the box names the fault, and the entries, the rows, the
    // result columns, the summary and both result slots stay exactly as they were.
    void a_failed_calculation_keeps_everything_data() {
        QTest::addColumn<QByteArray>("field");  // an entry to retype, or "rows" to replace the rows
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString input = QStringLiteral("입력 오류");
        QTest::newRow("empty base") << QByteArray("applicable_price_base_entry") << "" << input
                                    << "물가변동적용대가에는 숫자만 입력해주세요";
        QTest::newRow("zero base") << QByteArray("applicable_price_base_entry") << "0.00" << input
                                   << "물가변동적용대가를 입력해주세요";
        QTest::newRow("blank rate") << QByteArray("incidental_rate_entry") << "  " << input
                                    << "제잡비율에는 숫자만 입력해주세요";
        QTest::newRow("rate with two percent signs")
            << QByteArray("incidental_rate_entry") << "5%%" << input << "제잡비율에는 숫자만 입력해주세요";
        // The panel is read first, so its message wins over a bad base amount.
        QTest::newRow("panel before tab") << QByteArray("contract_date_entry") << "2024/01-15" << input
                                          << "계약체결일 형식이 올바르지 않습니다 (예: 2024-03-15)";
        // A row the form never checked (imported, or from a case file) is named by its place.
        QTest::newRow("unchecked row") << QByteArray("rows") << "" << input
                                       << "품목 3행 입찰시단가(b)는 0이 될 수 없습니다";
    }
    void a_failed_calculation_keeps_everything() {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QVERIFY(fill_panel());
        calculate_worked_example();

        if (field == "rows") {
            // An imported row can carry b = 0, which the form would have refused.
            std::vector<ItemRowTexts> rows = tab->rows();
            rows.push_back(item("자갈", "1", "1", "0", "1"));
            tab->set_rows(rows);
        } else {
            type_into(entry(field.constData()), text);
            if (field == "contract_date_entry") tab->set_applicable_price_base_text("abc");
        }
        const QStringList table_before = table_texts(table);
        const QString summary_before = tab->summary();
        const QString result_before = describe(tab->last_result());
        const QString base_before = tab->applicable_price_base_text();
        const QString rate_before = tab->incidental_rate_text();

        click(tab, "calculate_button");
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts.last().title, title);
        QCOMPARE(prompts.last().text, message);
        QCOMPARE(table_texts(table), table_before);
        QCOMPARE(tab->summary(), summary_before);
        QCOMPARE(describe(tab->last_result()), result_before);
        QCOMPARE(describe(app->results().last_item_result()), result_before);
        QCOMPARE(tab->applicable_price_base_text(), base_before);
        QCOMPARE(tab->incidental_rate_text(), rate_before);
    }

    // An empty rate entry is no rate at all: K = 14 / 400 = 0.035.
    void an_empty_rate_counts_as_zero() {
        QVERIFY(fill_panel());
        enter_worked_rows();
        entry("incidental_rate_entry")->clear();
        click(tab, "calculate_button");
        QVERIFY(prompts.recorded.empty());
        QCOMPARE(tab->last_result()->adjustment_rate_k, Decimal::parse("0.035"));
    }

    // Changing the rows redraws them with empty result columns; the summary and the stored result
    // stay, and an export still writes that result.
    void changed_rows_keep_the_last_result() {
        QVERIFY(fill_panel());
        calculate_worked_example();
        const QString summary = tab->summary();
        const QString result = describe(tab->last_result());

        // What the document import does: replace every row, then the base amount.
        tab->set_rows({item("모래", "2", "50", "50", "60")});
        tab->set_applicable_price_base_text("7106594");

        QCOMPARE(table_texts(table), QStringList{"0||모래|||2|50|50|60|||||"});
        QCOMPARE(tab->summary(), summary);
        QCOMPARE(describe(tab->last_result()), result);
        QCOMPARE(describe(app->results().last_item_result()), result);
    }

    void export_needs_a_calculation() {
        click(tab, "export_button");
        QCOMPARE(prompts.recorded.size(), std::size_t{1});
        QCOMPARE(prompts.last().kind, QStringLiteral("warning"));
        QCOMPARE(prompts.last().title, QStringLiteral("안내"));
        QCOMPARE(prompts.last().text, QStringLiteral("먼저 계산하기를 눌러주세요."));
    }

    // The workbook carries the last result with the panel as it is at the moment of export.
    void exports_the_last_result_with_the_current_panel() {
        QVERIFY(fill_panel());
        calculate_worked_example();
        type_into(entry("project_name_entry"), QStringLiteral("낙동강 제방 보강공사"));

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("품목 조정.xlsx"));

        // The name changed after the calculation: the old result is written, as the user answers.
        // A cancelled dialog then ends the export without a word.
        prompts.choice_answers.push_back(1);
        click(tab, "export_button");
        QCOMPARE(prompts.recorded.size(), std::size_t{2});
        QCOMPARE(prompts.recorded.front().kind, QStringLiteral("choice"));
        QCOMPARE(prompts.last().kind, QStringLiteral("save_file"));
        QCOMPARE(prompts.last().title, QString());
        // The proposed name begins with the project's.
        QCOMPARE(prompts.last().text,
                 QStringLiteral("Excel 파일 (*.xlsx)|.xlsx|낙동강 제방 보강공사_물가변동_품목조정_내역.xlsx"));
        QVERIFY(!QFile::exists(path));

        prompts.clear();
        prompts.choice_answers.push_back(1);
        prompts.file_answers.push_back(path);
        click(tab, "export_button");
        QCOMPARE(prompts.recorded.size(), std::size_t{3});
        QCOMPARE(prompts.last().kind, QStringLiteral("information"));
        QCOMPARE(prompts.last().title, QStringLiteral("완료"));
        QCOMPARE(prompts.last().text, QStringLiteral("저장했습니다:\n") + path);
        const QByteArray written = zip_contents(path);
        QVERIFY(written.contains(QStringLiteral("낙동강 제방 보강공사").toUtf8()));
        QVERIFY(!written.contains(QStringLiteral("한강대교 보수보강공사").toUtf8()));
    }

    void a_failed_export_keeps_the_result_data() {
        QTest::addColumn<QString>("contract_date");
        QTest::addColumn<bool>("writable_folder");
        QTest::addColumn<QString>("message");  // empty: any message of the writer
        QTest::newRow("panel now invalid") << "" << true << "계약체결일을(를) 입력해주세요 (예: 2024-03-15)";
        QTest::newRow("no such folder") << "2024-01-15" << false << "";
    }
    void a_failed_export_keeps_the_result() {
        QFETCH(QString, contract_date);
        QFETCH(bool, writable_folder);
        QFETCH(QString, message);
        QVERIFY(fill_panel());
        calculate_worked_example();
        const QString summary = tab->summary();
        const QString result = describe(tab->last_result());
        type_into(entry("contract_date_entry"), contract_date);

        QTemporaryDir folder;
        const QString path = writable_folder ? folder.filePath("out.xlsx") : folder.filePath("missing/out.xlsx");
        prompts.choice_answers.push_back(1);  // the date was retyped: write the old result
        prompts.file_answers.push_back(path);
        click(tab, "export_button");
        QCOMPARE(prompts.last().kind, QStringLiteral("error"));
        QCOMPARE(prompts.last().title, QStringLiteral("저장 오류"));
        if (!message.isEmpty()) QCOMPARE(prompts.last().text, message);
        QVERIFY(!prompts.last().text.isEmpty());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(tab->summary(), summary);
        QCOMPARE(describe(tab->last_result()), result);
        QCOMPARE(describe(app->results().last_item_result()), result);
        QCOMPARE(entry("contract_date_entry")->text(), contract_date);
    }
};

QTEST_MAIN(ItemTabTest)
#include "item_tab_test.moc"
