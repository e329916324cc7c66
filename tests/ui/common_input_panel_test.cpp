// The common contract input panel on the real widgets: its start state and layout, and the context
// it builds from typed texts, with the first bad field reported in the fixed order.

#include "ui/common_panel/common_input_panel.h"
#include "scripted_prompts.h"
#include "ui/shell/app.h"
#include "worked_example.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include <memory>

using semir::Decimal;
using semir::InputError;
using semir::LawMode;
using semir::ui::App;
using semir::ui::CommonInputPanel;
using semir::ui::testing::ymd;

namespace {

// The texts are compared whole with what to_context() throws, so a change of wording in the panel
// must be repeated here. A date field that must be filled has two messages: "   " as the contract
// date gives the empty one, "2024-02-30" the format one. The previous adjustment date has only a
// format message, because leaving it empty is accepted.
const QString kEmptyContractDate = QStringLiteral("계약체결일을(를) 입력해주세요 (예: 2024-03-15)");
const QString kBadContractDate = QStringLiteral("계약체결일 형식이 올바르지 않습니다 (예: 2024-03-15)");
const QString kBadLastDate = QStringLiteral("직전조정기준일 형식이 올바르지 않습니다 (예: 2024-03-15)");
const QString kEmptyBaseDate = QStringLiteral("조정기준일을(를) 입력해주세요 (예: 2024-03-15)");
const QString kBadBaseDate = QStringLiteral("조정기준일 형식이 올바르지 않습니다 (예: 2024-03-15)");
// Amount and rate have no message for an empty field: an empty or blank text reads as 0.
const QString kBadAmount = QStringLiteral("원계약금액에는 숫자만 입력해주세요");
const QString kBadRate = QStringLiteral("선금율에는 숫자만 입력해주세요");

}  // namespace

// Each test works on a fresh App, finds widgets by object name and compares what the panel shows
// with what to_context() builds or throws. The panel keeps raw texts and to_context() parses them
// anew at each call, so a test can set texts in any order and still expect errors in the panel's
// own fixed order.
class CommonInputPanelTest : public QObject {
    Q_OBJECT
private:
    // Declared before window_, so it is destroyed after the window and the App that was handed it.
    semir::ui::testing::ScriptedPrompts prompts_;
    std::unique_ptr<QWidget> window_;
    // Not owned here: the App is given the window at construction and goes when window_ is reset.
    // The pointer is stale between cleanup() and the next init().
    App* app_ = nullptr;

    CommonInputPanel& panel() const { return *app_->common_panel(); }
    template <class W>
    W* find(const char* name) const {
        // findChild() searches all levels below the panel and needs both the type and the object
        // name to match, so a right name with the wrong W also ends here. QVERIFY can't be used in
        // a function that returns a value, hence qFatal(), which ends the whole test program
        // instead of failing one test.
        auto* widget = panel().findChild<W*>(QString::fromLatin1(name));
        if (!widget) qFatal("no widget named %s", name);
        return widget;
    }
    // Turns the outcome into one comparable text: the message of the InputError, or an empty
    // string when a context was built. Any other exception type is not caught and fails the test
    // that called it.
    QString error_of_to_context() const {
        try {
            (void)panel().to_context();
        } catch (const InputError& error) {
            // The messages are Korean, so the bytes of what() must be decoded as UTF-8 to equal
            // the expected constants.
            return QString::fromUtf8(error.what());
        }
        return {};
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees texts
    // left by the row before it.
    void init() {
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
    }
    // Runs after a failed test too. The prompts are cleared last, so nothing recorded while the
    // window goes down reaches the next test.
    void cleanup() {
        window_.reset();
        prompts_.clear();
    }

    // Nothing is typed or set first: every check reads the state that construction alone leaves.
    void starts_with_the_defaults_and_every_labelled_field() {
        QCOMPARE(panel().title(), QStringLiteral("공통 정보"));
        for (const char* name :
             {"project_name_entry", "contractor_name_entry", "contract_date_entry", "contract_amount_entry",
              "last_adjustment_date_entry", "adjustment_base_date_entry", "reviewer_name_entry"}) {
            QVERIFY2(find<QLineEdit>(name)->text().isEmpty(), name);
        }
        QCOMPARE(find<QLineEdit>("advance_payment_rate_entry")->text(), QStringLiteral("0"));
        // The advance payment amount starts empty, unlike the rate, which starts as "0".
        // to_context() still reads the empty amount as zero.
        QCOMPARE(panel().advance_payment_amount_text(), QString());
        QVERIFY(find<QRadioButton>("law_local_radio")->isChecked());
        QVERIFY(!find<QRadioButton>("law_national_radio")->isChecked());
        QCOMPARE(panel().law_mode_text(), QStringLiteral("지방계약법"));
        QVERIFY(!find<QCheckBox>("disaster_exception_check")->isChecked());
        QCOMPARE(find<QCheckBox>("disaster_exception_check")->text(),
                 QStringLiteral("천재지변 또는 원자재 가격 급등 (기간요건 예외)"));
        QCOMPARE(find<QPushButton>("import_pdf_button")->text(), QStringLiteral("도급계약서 불러오기(PDF)"));
        QCOMPARE(find<QPushButton>("import_breakdown_button")->text(),
                 QStringLiteral("도급내역서/단가산출서 불러오기(엑셀)"));

        // Each label stands right-aligned left of its field, on the row and in the column of the form.
        const auto* grid = qobject_cast<QGridLayout*>(panel().layout());
        QVERIFY(grid);
        // The column is the label's; its field is looked up one column to the right, so labels
        // stand in 0 and 2 and fields in 1 and 3. A null field means that only the label is
        // checked, as for the row of radio buttons.
        const struct {
            const char* label;
            const char* field;
            int row;
            int column;
        } placements[] = {
            {"공사(용역)명", "project_name_entry", 1, 0},
            {"시공사/수행사", "contractor_name_entry", 1, 2},
            {"적용 법령", nullptr, 2, 0},
            {"계약방법", nullptr, 3, 0},
            {"입찰일(경쟁입찰)", "bid_date_entry", 3, 2},
            {"계약체결일", "contract_date_entry", 4, 0},
            {"원계약금액", "contract_amount_entry", 4, 2},
            {"직전조정기준일(없으면 공란)", "last_adjustment_date_entry", 5, 0},
            {"조정기준일", "adjustment_base_date_entry", 5, 2},
            {"선금율(0~1, 예 0.3)", "advance_payment_rate_entry", 6, 0},
            {"검토자(책임건설사업관리기술인)", "reviewer_name_entry", 6, 2},
        };
        for (const auto& placement : placements) {
            QLayoutItem* label_item = grid->itemAtPosition(placement.row, placement.column);
            QVERIFY(label_item);
            auto* label = qobject_cast<QLabel*>(label_item->widget());
            QVERIFY(label);
            QCOMPARE(label->text(), QString::fromUtf8(placement.label));
            // Tested as a flag, not by equality, because the alignment may also carry a vertical
            // part. An item with no alignment set gives 0 and fails.
            QVERIFY(label_item->alignment() & Qt::AlignRight);
            if (placement.field) {
                // The entry itself, or the row that holds it at its left with its calendar button
                // or grey reading.
                QLayoutItem* field_item = grid->itemAtPosition(placement.row, placement.column + 1);
                QWidget* entry = find<QLineEdit>(placement.field);
                // Accepts both layouts: the entry placed straight in the grid, or a container
                // widget with the entry somewhere inside it.
                QVERIFY(field_item->widget() == entry || field_item->widget()->isAncestorOf(entry));
                // The entry's left edge measured inside the grid cell's widget. It is trivially 0
                // when the entry is that widget; in a container, a button placed before the entry
                // would push it above 0.
                QCOMPARE(entry->mapTo(field_item->widget(), QPoint(0, 0)).x(), 0);
                QVERIFY(field_item->alignment() & Qt::AlignLeft);
            }
        }

        // Both notes are grey.
        for (const char* name : {"import_note_label", "date_hint_label"}) {
            QCOMPARE(find<QLabel>(name)->palette().color(QPalette::WindowText), QColor(QStringLiteral("#888888")));
        }
        QCOMPARE(find<QLabel>("import_note_label")->text(),
                 QStringLiteral("나라장터(G2B) 전자계약서 PDF만 지원 — 스캔본은 자동 인식이 안 됩니다"));
        QCOMPARE(find<QLabel>("date_hint_label")->text(), QStringLiteral("날짜는 YYYY-MM-DD 형식으로 입력해주세요"));
    }

    // Each entry shows a long value of its kind whole, without scrolling its text: the widest date, an
    // amount of hundreds of billions of won with its separators, a rate, names as long as real ones.
    void every_entry_shows_a_long_value_of_its_kind_whole() {
        const struct {
            const char* entry;
            QString value;
        } cases[] = {
            {"contract_date_entry", QStringLiteral("2024-12-31")},
            {"last_adjustment_date_entry", QStringLiteral("2024-12-31")},
            {"adjustment_base_date_entry", QStringLiteral("2024-12-31")},
            {"completion_date_entry", QStringLiteral("2024-12-31")},
            {"contract_amount_entry", QStringLiteral("987,654,321,000")},
            {"advance_payment_rate_entry", QStringLiteral("0.35")},
            {"project_name_entry", QStringLiteral("○○지구 도로 확포장공사")},
            {"contractor_name_entry", QStringLiteral("(주)대한종합건설")},
            {"reviewer_name_entry", QStringLiteral("홍길동")},
        };
        for (const auto& c : cases) {
            QLineEdit* entry = find<QLineEdit>(c.entry);
            entry->setText(c.value);
            // The text area as the style lays it out, less the line edit's own 2-pixel margins.
            QStyleOptionFrame option;
            // initFrom() fills only the general part of the option, such as the rectangle, state
            // and font. The frame width has to be added by hand, or the style would compute the
            // contents area for a line edit without a frame.
            option.initFrom(entry);
            option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
            const QRect area = entry->style()->subElementRect(QStyle::SE_LineEditContents, &option, entry);
            // Text margins are taken off as well, since they narrow the visible text. With a
            // contents area of 100 pixels and no text margins, 96 remain for the value.
            const int room = area.width() - entry->textMargins().left() - entry->textMargins().right() - 2 * 2;
            // An exact fit passes. The failure text gives both widths, because they depend on the
            // font and style of the machine running the test.
            QVERIFY2(entry->fontMetrics().horizontalAdvance(c.value) <= room,
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 pixels, the entry shows %4")
                                    .arg(QString::fromLatin1(c.entry), c.value)
                                    .arg(entry->fontMetrics().horizontalAdvance(c.value))
                                    .arg(room)));
        }
    }

    // The regime has two readings, the text and the enum, and each way of setting it must move
    // both. The steps build on one another: the click leaves the national regime, so the stored
    // text that follows has a real change to make, and the last step starts from a checked local
    // button that must become unchecked.
    void regime_follows_the_radio_buttons_and_the_stored_text() {
        QCOMPARE(panel().law_mode(), LawMode::LOCAL);
        QTest::mouseClick(find<QRadioButton>("law_national_radio"), Qt::LeftButton);
        QCOMPARE(panel().law_mode_text(), QStringLiteral("국가계약법"));
        QCOMPARE(panel().law_mode(), LawMode::NATIONAL);

        panel().set_law_mode_text(QStringLiteral("지방계약법"));
        QVERIFY(find<QRadioButton>("law_local_radio")->isChecked());
        QCOMPARE(panel().law_mode(), LawMode::LOCAL);

        // A text that names no regime selects neither button and reads as the local regime.
        panel().set_law_mode_text(QStringLiteral("조달사업법"));
        QVERIFY(!find<QRadioButton>("law_local_radio")->isChecked());
        QVERIFY(!find<QRadioButton>("law_national_radio")->isChecked());
        QCOMPARE(panel().law_mode(), LawMode::LOCAL);
    }

    void to_context_reads_every_field_and_leaves_the_texts_alone() {
        // This date is typed key by key, with outer blanks and a one-digit month and day. The
        // Korean texts below are set whole, because Qt Test types ASCII only.
        QTest::keyClicks(find<QLineEdit>("contract_date_entry"), QStringLiteral(" 2024-3-5 "));
        find<QLineEdit>("adjustment_base_date_entry")->setText(QStringLiteral("2024-06-30"));
        find<QLineEdit>("completion_date_entry")->setText(QStringLiteral("2025-6-30"));
        find<QLineEdit>("project_name_entry")->setText(QStringLiteral("  한강대교 보수공사 "));
        find<QLineEdit>("contractor_name_entry")->setText(QStringLiteral(" (주)세미르 "));
        find<QLineEdit>("reviewer_name_entry")->setText(QStringLiteral(" 김검토\t"));
        find<QLineEdit>("contract_amount_entry")->setText(QStringLiteral("7,106,594"));
        find<QLineEdit>("advance_payment_rate_entry")->setText(QStringLiteral(" 0.3 "));
        QTest::mouseClick(find<QRadioButton>("law_national_radio"), Qt::LeftButton);
        find<QCheckBox>("disaster_exception_check")->setChecked(true);

        const semir::ContractContext context = panel().to_context();
        // The outer blanks are dropped and the short parts accepted: " 2024-3-5 " becomes 5 March
        // 2024.
        QCOMPARE(context.contract_date, std::optional(ymd(2024, 3, 5)));
        // A previous adjustment date left empty is no error; it becomes an empty optional.
        QVERIFY(!context.last_adjustment_date);
        QCOMPARE(context.adjustment_base_date, std::optional(ymd(2024, 6, 30)));
        QCOMPARE(context.completion_date, std::optional(ymd(2025, 6, 30)));
        // case_context() hands on the text as entered, "2025-6-30", without padding, while
        // to_context() gives the parsed date for the same field.
        QCOMPARE(panel().case_context().completion_date, std::string("2025-6-30"));
        QCOMPARE(context.project_name, std::string("한강대교 보수공사"));
        QCOMPARE(context.contractor_name, std::string("(주)세미르"));
        QCOMPARE(context.reviewer_name, std::string("김검토"));
        // No step of this test sets the title; this is the one a new panel starts with.
        QCOMPARE(context.reviewer_title, std::string("책임건설사업관리기술인"));
        QCOMPARE(context.law_mode, LawMode::NATIONAL);
        // The separators are dropped before parsing, and the comparison is by decimal value.
        QVERIFY(context.contract_amount == Decimal(7106594));
        QCOMPARE(context.advance_payment_rate.to_string(), std::string("0.3"));
        // The amount comes from its own text, which is empty here, and is not worked out from the
        // rate: 0.3 of 7,106,594 would be 2,131,978.2, not zero.
        QVERIFY(context.advance_payment_amount.is_zero());
        QVERIFY(context.is_disaster_exception);
        // The fields keep what the user typed.
        QCOMPARE(panel().project_name_text(), QStringLiteral("  한강대교 보수공사 "));
        QCOMPARE(panel().contract_date_text(), QStringLiteral(" 2024-3-5 "));
        QCOMPARE(panel().contract_amount_text(), QStringLiteral("7,106,594"));
    }

    // Qt Test pairs this with the test of the same name without "_data". Values must be streamed
    // in the order of the columns, and each column name must match a QFETCH there. Plain literals
    // such as "0" are stored as QString, so they fit the columns.
    void to_context_reports_the_first_bad_field_data() {
        QTest::addColumn<QString>("contract_date");
        QTest::addColumn<QString>("last_date");
        QTest::addColumn<QString>("base_date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("error");  // empty: a context is built
        QTest::addColumn<QString>("amount_read");
        QTest::addColumn<QString>("rate_read");

        // A valid contract date and a valid base date. Most rows start from these, so that the
        // field under test is the one that decides the result.
        const QString c = QStringLiteral("2024-01-01");
        const QString b = QStringLiteral("2024-06-01");
        const QString none;
        // The fields in the order they are checked.
        QTest::newRow("all empty") << none << none << none << none << QStringLiteral("0") << kEmptyContractDate << none
                                   << none;
        QTest::newRow("blank contract date")
            << QStringLiteral("   ") << none << b << none << none << kEmptyContractDate << none << none;
        // One separator must serve the whole date: "2024/01/01" is accepted further down, slash
        // and hyphen together are not.
        QTest::newRow("mixed separators")
            << QStringLiteral("2024/03-15") << none << b << none << none << kBadContractDate << none << none;
        QTest::newRow("no such day") << QStringLiteral("2024-02-30") << none << b << none << none << kBadContractDate
                                     << none << none;
        // 2023 is not a leap year, so 29 February does not exist although the form of the text is
        // right.
        QTest::newRow("no leap day") << QStringLiteral("2023-02-29") << none << b << none << none << kBadContractDate
                                     << none << none;
        QTest::newRow("month 13") << QStringLiteral("2024-13-01") << none << b << none << none << kBadContractDate
                                  << none << none;
        QTest::newRow("two-digit year") << QStringLiteral("24-03-15") << none << b << none << none << kBadContractDate
                                        << none << none;
        QTest::newRow("five-digit year") << QStringLiteral("12024-03-15") << none << b << none << none
                                         << kBadContractDate << none << none;
        // One or two digits are accepted for a day; a third is refused even when it is only a
        // leading zero.
        QTest::newRow("three-digit day") << QStringLiteral("2024-03-015") << none << b << none << none
                                         << kBadContractDate << none << none;
        QTest::newRow("trailing text") << QStringLiteral("2024-03-15일") << none << b << none << none
                                       << kBadContractDate << none << none;
        QTest::newRow("year zero") << QStringLiteral("0000-01-01") << none << b << none << none << kBadContractDate
                                   << none << none;
        // The field may be empty, but once filled it must parse. A fourth part is refused here,
        // while a closing dot as in "2024. 2. 1." is accepted below.
        QTest::newRow("bad previous date")
            << c << QStringLiteral("2024.03.01.0") << b << none << none << kBadLastDate << none << none;
        QTest::newRow("empty base date") << c << none << none << none << none << kEmptyBaseDate << none << none;
        // June has 30 days. The one-digit month is not the cause, since "2025-6-30" is read in the
        // test above.
        QTest::newRow("bad base date") << c << none << QStringLiteral("2024-6-31") << none << none << kBadBaseDate
                                       << none << none;
        // The base date and the amount are both bad, and only the date is reported.
        QTest::newRow("dates before numbers")
            << c << none << QStringLiteral("x") << QStringLiteral("abc") << none << kBadBaseDate << none << none;
        // An amount as contracts write it, with 원 or in Korean units, is the exact decimal.
        QTest::newRow("amount with won") << c << none << b << QStringLiteral("7,106,594원") << none << none << "7106594"
                                         << "0";
        // 38억 is 3,800,000,000 and 5,000만 is 50,000,000, which together make 3,850,000,000.
        QTest::newRow("amount in units") << c << none << b << QStringLiteral("38억 5,000만") << none << none
                                         << "3850000000"
                                         << "0";
        // Both numbers are bad; the amount is checked first, so the rate's message does not
        // appear.
        QTest::newRow("amount before rate")
            << c << none << b << QStringLiteral("abc") << QStringLiteral("x") << kBadAmount << none << none;
        QTest::newRow("rate as a bare percent sign")
            << c << none << b << none << QStringLiteral("%") << kBadRate << none << none;
        // NaN and Infinity are names that decimal parsers commonly take as special values; as a
        // rate they must be refused like any other word.
        QTest::newRow("rate not a number")
            << c << none << b << none << QStringLiteral("NaN") << kBadRate << none << none;
        QTest::newRow("rate infinite") << c << none << b << none << QStringLiteral("Infinity") << kBadRate << none
                                       << none;
        // What is accepted.
        QTest::newRow("empty numbers read 0") << c << none << b << none << none << none << "0"
                                              << "0";
        QTest::newRow("blank numbers read 0")
            << c << none << b << QStringLiteral("  ") << QStringLiteral(" ") << none << "0"
            << "0";
        // Commas are dropped wherever they stand, without a check for groups of three: " 1,2,3 "
        // reads as 123. This row also fills the previous date, so its optional must hold a value.
        QTest::newRow("separators anywhere") << c << QStringLiteral("2024-02-01") << b << QStringLiteral(" 1,2,3 ")
                                             << QStringLiteral("0.3") << none << "123"
                                             << "0.3";
        // Blanks are trimmed at the ends only; one between plain digits is refused, unlike a
        // comma.
        QTest::newRow("inner blank") << c << none << b << QStringLiteral("1 000") << none << kBadAmount << none << none;
        // No contract amount is below zero.
        QTest::newRow("negative amount") << c << none << b << QStringLiteral("-500") << QStringLiteral("1")
                                         << QStringLiteral("원계약금액에는 0 이상의 값을 입력해주세요") << none << none;
        // The decimal keeps its exponent, so 1.5e3 prints as 1.5E+3 and not as 1500, while 3E-1
        // prints in plain form as 0.3.
        QTest::newRow("exponent") << c << none << b << QStringLiteral("1.5e3") << QStringLiteral("3E-1") << none
                                  << "1.5E+3"
                                  << "0.3";
        // The base date lies one day before the contract date and a context is still built:
        // to_context() does not compare the two dates.
        QTest::newRow("base before start") << c << none << QStringLiteral("2023-12-31") << none << none << none << "0"
                                           << "0";
        // Dates as Korean documents write them, and a rate typed as a percentage.
        QTest::newRow("document date forms")
            << QStringLiteral("2024/01/01") << QStringLiteral("2024. 2. 1.") << QStringLiteral("20240601") << none
            << QStringLiteral("30%") << none << "0"
            << "0.3";
    }

    void to_context_reports_the_first_bad_field() {
        QFETCH(QString, contract_date);
        QFETCH(QString, last_date);
        QFETCH(QString, base_date);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, error);
        QFETCH(QString, amount_read);
        QFETCH(QString, rate_read);

        // All five texts are set in every row, empty ones included. This also clears the rate's
        // starting "0", so the rows with an empty rate really test an empty field.
        panel().set_contract_date_text(contract_date);
        panel().set_last_adjustment_date_text(last_date);
        panel().set_adjustment_base_date_text(base_date);
        panel().set_contract_amount_text(amount);
        panel().set_advance_payment_rate_text(rate);

        QCOMPARE(error_of_to_context(), error);
        // The helper above discards the context it builds, so an accepted row calls to_context() a
        // second time to read the values.
        if (error.isEmpty()) {
            const semir::ContractContext context = panel().to_context();
            // Compared as text, not by value, so the printed form counts: 1500 would not match the
            // expected "1.5E+3".
            QCOMPARE(QString::fromStdString(context.contract_amount.to_string()), amount_read);
            QCOMPARE(QString::fromStdString(context.advance_payment_rate.to_string()), rate_read);
            QCOMPARE(context.last_adjustment_date.has_value(), !last_date.isEmpty());
        }
        // Validation never touches the fields.
        QCOMPARE(panel().contract_date_text(), contract_date);
        QCOMPARE(panel().contract_amount_text(), amount);
        // A refusal reaches the caller as an exception only; to_context() itself opens no message
        // box.
        QVERIFY(prompts_.recorded.empty());
    }

    // The desktop reads the panel's texts through the case library, as semir-cli reads a case file's:
    // the names are trimmed, the reviewer's title kept from a case file included, and an advance
    // payment of more than the whole contract is refused on screen as in a file.
    void the_panel_reads_its_texts_as_the_case_library_does() {
        semir::AdjustmentCase adjustment;
        // Both dates are needed to get as far as the names, since an empty one would be refused
        // first.
        adjustment.context.contract_date = "2024-01-01";
        adjustment.context.adjustment_base_date = "2024-06-01";
        adjustment.context.reviewer_title = "  공사감독관\t";
        adjustment.context.reviewer_name = " 김검토 ";
        // Puts the case's texts into the panel. The blanks around title and name are removed when
        // to_context() reads them.
        app_->show_case(adjustment);
        const semir::ContractContext shown = panel().to_context();
        QCOMPARE(shown.reviewer_title, std::string("공사감독관"));
        QCOMPARE(shown.reviewer_name, std::string("김검토"));

        // Without a percent sign "30" is the number 30, far above 1, whereas "30%" would read as
        // 0.3. The dates of the case shown above are still in the panel, so the check reaches the
        // rate.
        panel().set_advance_payment_rate_text(QStringLiteral("30"));
        QCOMPARE(error_of_to_context(), QStringLiteral("선금율은(는) 0에서 1 사이로 입력해주세요 (예: 0.3 또는 30%)"));
        QVERIFY(prompts_.recorded.empty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CommonInputPanelTest)
#include "common_input_panel_test.moc"
