/*
 * Couples a date entry with a popup calendar and keeps its text in one form. Typed text goes
 * through read_typed_date when editing finishes, while a picked day is written straight into the
 * entry, both as yyyy-MM-dd. The entry's text is the only state: each opening of the calendar
 * reads its starting day from there.
 */
#include "ui/widgets/date_entry.h"

#include "case/typed_text.h"
#include "platform/text/clock.h"
#include "ui/widgets/bundled_icons.h"
#include "ui/widgets/display_format.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace semir::ui {
namespace {

const QString kIsoFormat = QStringLiteral("yyyy-MM-dd");

// Rewrites a readable date as YYYY-MM-DD; leaves anything else alone.
void normalise(QLineEdit* entry) {
    const TypedDate typed = read_typed_date(utf8(entry->text()));
    if (!typed.date) return;
    const QString iso = qtext(format_date(*typed.date));
    // setText clears the undo history and moves the cursor, so a text already in this form is left
    // untouched.
    if (entry->text() != iso) entry->setText(iso);
}

QDate to_qdate(Date date) {
    return QDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                 static_cast<int>(unsigned(date.day())));
}

void open_calendar(QLineEdit* entry, QToolButton* button, const QLineEdit* near_entry) {
    auto* calendar = new QCalendarWidget(button);
    calendar->setObjectName(entry->objectName() + QStringLiteral("_calendar"));
    // As a popup the calendar is a window of its own that closes on a click outside it;
    // WA_DeleteOnClose then frees it, since every opening builds a new one.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    std::optional<Date> date = read_typed_date(utf8(entry->text())).date;
    if (!date && near_entry != nullptr) date = read_typed_date(utf8(near_entry->text())).date;
    calendar->setSelectedDate(to_qdate(date.value_or(clock_today())));
    const auto pick = [entry, calendar](QDate day) {
        entry->setText(day.toString(kIsoFormat));
        calendar->close();
        entry->setFocus();
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, entry, pick);
    QObject::connect(calendar, &QCalendarWidget::activated, entry, pick);
    calendar->adjustSize();
    calendar->move(button->mapToGlobal(QPoint(0, button->height())));
    calendar->show();
    calendar->setFocus();
}

}  // namespace

// Name the entry before this call: the button's name is built from it. The row becomes the entry's
// parent, and near_entry must live as long as the button, whose click reads it.
QWidget* with_calendar_button(QLineEdit* entry, QWidget* parent, const QLineEdit* near_entry) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    entry->setParent(row);
    layout->addWidget(entry);
    auto* button = new QToolButton(row);
    button->setObjectName(entry->objectName() + QStringLiteral("_calendar_button"));
    button->setIcon(calendar_icon());
    button->setToolTip(QStringLiteral("달력에서 날짜 고르기"));
    button->setFocusPolicy(Qt::NoFocus);  // Tab moves from date to date, not through the buttons
    layout->addWidget(button);
    // Enter also emits editingFinished, so the rewrite does not wait for the focus to leave.
    QObject::connect(entry, &QLineEdit::editingFinished, entry, [entry] { normalise(entry); });
    QObject::connect(button, &QToolButton::clicked, entry,
                     [entry, button, near_entry] { open_calendar(entry, button, near_entry); });
    return row;
}

}  // namespace semir::ui
