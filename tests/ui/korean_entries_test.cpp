// The Korean desktop on the real widgets: Qt's own texts in Korean, the panel's dates in the forms
// documents use with a calendar beside them, and the grey readings beside amounts and rates.

#include "scripted_prompts.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/shell/app.h"
#include "ui/shell/qt_korean.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using semir::InputError;
using semir::ui::App;

namespace {

// A text as shown, without the mnemonic ("실행 취소(&U)" -> "실행 취소") or the shortcut after a tab.
QString shown(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    text.remove(mnemonic);
    return text.remove(QLatin1Char('&')).trimmed();
}

// The texts of the buttons of a message box with `buttons`, read while it is open.
QStringList button_texts_of(QMessageBox::StandardButtons buttons) {
    QStringList texts;
    QMessageBox box(QMessageBox::Question, QStringLiteral("확인"), QStringLiteral("계속할까요?"), buttons);
    QTimer::singleShot(0, [&] {
        for (QAbstractButton* button : box.buttons()) texts << shown(button->text());
        box.reject();
    });
    box.exec();
    texts.sort();
    return texts;
}

}  // namespace

class KoreanEntriesTest : public QObject {
    Q_OBJECT
    semir::ui::testing::ScriptedPrompts prompts_;
    std::unique_ptr<QWidget> window_;
    App* app_ = nullptr;

    template <class W>
    W* find(const QString& name) const {
        auto* widget = window_->findChild<W*>(name);
        if (!widget) qFatal("no widget named %s", qPrintable(name));
        return widget;
    }
    // Types `text` into the entry and moves the focus on, as a user leaving the field.
    void type_and_leave(const char* entry_name, const QString& text) const {
        auto* entry = find<QLineEdit>(entry_name);
        entry->setFocus();
        entry->selectAll();
        entry->del();
        for (const QChar ch : text) {  // Hangul goes in as an input method would put it
            if (ch.unicode() < 0x80)
                QTest::keyClick(entry, ch.toLatin1());
            else
                entry->insert(QString(ch));
        }
        find<QLineEdit>("project_name_entry")->setFocus();
    }

private slots:
    void initTestCase() { QVERIFY(semir::ui::install_qt_korean(*QApplication::instance())); }

    void init() {
        window_ = std::make_unique<QWidget>();
        app_ = new App(window_.get(), prompts_);
        window_->resize(1200, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QApplication::setActiveWindow(window_.get());
    }
    void cleanup() {
        window_.reset();
        prompts_.clear();
    }

    void qt_message_boxes_and_entry_menus_speak_korean() {
        QCOMPARE(button_texts_of(QMessageBox::Yes | QMessageBox::No), (QStringList{"아니요", "예"}));
        QCOMPARE(button_texts_of(QMessageBox::Ok | QMessageBox::Cancel), (QStringList{"취소", "확인"}));

        std::unique_ptr<QMenu> menu(find<QLineEdit>("project_name_entry")->createStandardContextMenu());
        QStringList actions;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) actions << shown(action->text());
        }
        for (const char* expected : {"실행 취소", "잘라내기", "복사", "붙여넣기"}) {
            QVERIFY2(actions.contains(QString::fromUtf8(expected)), qPrintable(actions.join(", ")));
        }
    }

    void dates_in_document_forms_are_shown_as_iso_once_the_entry_is_left_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dots") << "2024.03.15"
                              << "2024-03-15";
        QTest::newRow("dots and blanks") << "2024. 3. 15."
                                         << "2024-03-15";
        QTest::newRow("slashes") << "2024/03/15"
                                 << "2024-03-15";
        QTest::newRow("eight digits") << "20240315"
                                      << "2024-03-15";
        QTest::newRow("short hyphens") << "2024-3-5"
                                       << "2024-03-05";
        // What is no date stays as typed, for the panel's own message.
        QTest::newRow("no such day") << "2024.02.30"
                                     << "2024.02.30";
        QTest::newRow("words") << "3월 15일"
                               << "3월 15일";
        QTest::newRow("empty") << ""
                               << "";
    }
    void dates_in_document_forms_are_shown_as_iso_once_the_entry_is_left() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        for (const char* name : {"contract_date_entry", "last_adjustment_date_entry", "adjustment_base_date_entry"}) {
            type_and_leave(name, typed);
            QCOMPARE(find<QLineEdit>(name)->text(), shown);
        }
    }

    void a_date_typed_as_documents_write_it_reaches_the_context_and_bad_ones_keep_the_message() {
        auto& panel = *app_->common_panel();
        panel.set_contract_date_text(QStringLiteral("2024. 1. 15."));  // set, never focused
        panel.set_adjustment_base_date_text(QStringLiteral("20240601"));
        const semir::ContractContext context = panel.to_context();
        QCOMPARE(context.contract_date,
                 std::optional(semir::Date{std::chrono::year{2024}, std::chrono::January, std::chrono::day{15}}));
        QVERIFY(!context.last_adjustment_date);  // still allowed empty

        panel.set_adjustment_base_date_text(QStringLiteral("2024.06.01.0"));
        try {
            (void)panel.to_context();
            QFAIL("accepted");
        } catch (const InputError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("조정기준일 형식이 올바르지 않습니다 (예: 2024-03-15)"));
        }
    }

    void the_calendar_button_writes_the_picked_day() {
        auto* entry = find<QLineEdit>("last_adjustment_date_entry");
        entry->setText(QStringLiteral("2024.03.15"));
        find<QToolButton>("last_adjustment_date_entry_calendar_button")->click();
        auto* calendar = find<QCalendarWidget>("last_adjustment_date_entry_calendar");
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 15));  // opens on the entry's date
        calendar->setSelectedDate(QDate(2024, 4, 2));
        emit calendar->activated(calendar->selectedDate());
        QCOMPARE(entry->text(), QStringLiteral("2024-04-02"));
        QTRY_VERIFY(window_->findChild<QCalendarWidget*>("last_adjustment_date_entry_calendar") == nullptr);

        // On an empty entry the calendar opens on today as the program's clock gives it, and closing
        // it leaves the entry empty.
        auto* base = find<QLineEdit>("adjustment_base_date_entry");
        qputenv("SEMIR_TODAY", "2025-03-17");
        find<QToolButton>("adjustment_base_date_entry_calendar_button")->click();
        qunsetenv("SEMIR_TODAY");
        auto* today = find<QCalendarWidget>("adjustment_base_date_entry_calendar");
        QCOMPARE(today->selectedDate(), QDate(2025, 3, 17));
        today->close();
        QVERIFY(base->text().isEmpty());
        QTRY_VERIFY(window_->findChild<QCalendarWidget*>("adjustment_base_date_entry_calendar") == nullptr);

        // Once the contract date is there, an empty later date opens its calendar near it.
        find<QLineEdit>("contract_date_entry")->setText(QStringLiteral("2023-11-20"));
        find<QToolButton>("adjustment_base_date_entry_calendar_button")->click();
        auto* near_contract = find<QCalendarWidget>("adjustment_base_date_entry_calendar");
        QCOMPARE(near_contract->selectedDate(), QDate(2023, 11, 20));
        QCOMPARE(near_contract->monthShown(), 11);
        near_contract->close();
        QVERIFY(base->text().isEmpty());
    }

    void amounts_and_rates_are_read_back_in_grey_as_the_user_types_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reading");
        QTest::newRow("contract amount") << "contract_amount_entry"
                                         << "1234567890"
                                         << "1,234,567,890원 = 12억 3,456만 7,890원";
        QTest::newRow("with separators") << "contract_amount_entry"
                                         << "7,106,594"
                                         << "7,106,594원 = 710만 6,594원";
        // Written out in Korean units, as the grey line itself writes amounts.
        QTest::newRow("written out") << "contract_amount_entry"
                                     << "38억 5,000만"
                                     << "3,850,000,000원 = 38억 5,000만원";
        QTest::newRow("written out in 만") << "applicable_price_base_entry"
                                           << "3,500만원"
                                           << "35,000,000원 = 3,500만원";
        QTest::newRow("unreadable amount") << "contract_amount_entry"
                                           << "12억억"
                                           << "";
        QTest::newRow("item base amount") << "applicable_price_base_entry"
                                          << "1200000000"
                                          << "1,200,000,000원 = 12억원";
        QTest::newRow("rate as a fraction") << "advance_payment_rate_entry"
                                            << "0.3"
                                            << "0.3 = 30%";
        QTest::newRow("rate in percent") << "advance_payment_rate_entry"
                                         << "30%"
                                         << "0.3 = 30%";
        QTest::newRow("incidental rate") << "incidental_rate_entry"
                                         << "5.5%"
                                         << "0.055 = 5.5%";
        QTest::newRow("unreadable rate") << "advance_payment_rate_entry"
                                         << "30퍼센트"
                                         << "";
    }
    void amounts_and_rates_are_read_back_in_grey_as_the_user_types() {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, reading);
        // The item tab's own entry: the index tab has one of the same name.
        QObject* scope = app_->item_tab();
        if (!scope->findChild<QLineEdit*>(entry)) scope = app_;
        auto* field = scope->findChild<QLineEdit*>(entry);
        QVERIFY(field);
        // The grey line beside that same entry, not the other tab's of the same name.
        auto* hint = scope->findChild<QLabel*>(entry + QStringLiteral("_hint"));
        QVERIFY(hint);
        field->clear();
        for (const QChar ch : typed) field->insert(QString(ch));  // key by key, Hangul as an input method would
        QCOMPARE(hint->text(), reading);
        QCOMPARE(field->text(), typed);  // the entry keeps what was typed
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(QStringLiteral("#888888")));
    }

    void a_percentage_is_read_as_its_fraction_where_a_rate_is_asked_for() {
        auto& panel = *app_->common_panel();
        panel.set_contract_date_text(QStringLiteral("2024-01-15"));
        panel.set_adjustment_base_date_text(QStringLiteral("2024-06-01"));
        panel.set_advance_payment_rate_text(QStringLiteral("30%"));
        QCOMPARE(panel.to_context().advance_payment_rate, semir::Decimal::parse("0.3"));
        // Amounts as people write them are the exact decimal.
        panel.set_contract_amount_text(QStringLiteral("1.2억"));
        QCOMPARE(panel.to_context().contract_amount, semir::Decimal::parse("120000000"));
        // An amount is no rate: a percent sign there is still refused.
        panel.set_contract_amount_text(QStringLiteral("30%"));
        QVERIFY_THROWS_EXCEPTION(InputError, (void)panel.to_context());
    }
};

QTEST_MAIN(KoreanEntriesTest)
#include "korean_entries_test.moc"
