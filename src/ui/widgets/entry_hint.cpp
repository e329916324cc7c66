/*
 * Sets a grey label beside an entry and refills it with a reading of the text at each change. The
 * amount and rate versions share one row builder and differ only in the function that turns the
 * text into its reading; the strip joins one of each in a single layout.
 */
#include "ui/widgets/entry_hint.h"

#include "case/typed_text.h"
#include "entry_text/korean_amount.h"
#include "entry_text/typed_number.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

namespace semir::ui {
namespace {

// The label's name comes from the entry's, so the entry must be named first. The row becomes the
// entry's parent, and `reading` is copied into the connection, so it may be a temporary.
QWidget* with_hint(QLineEdit* entry, QWidget* parent, const std::function<QString(const QString&)>& reading) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    entry->setParent(row);
    layout->addWidget(entry);
    QLabel* hint = grey_label(QString(), row);
    hint->setObjectName(entry->objectName() + QStringLiteral("_hint"));
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A reading as long as a forty-digit amount's must not widen the window past the screen: where
    // the row is short of room, the reading is cut instead.
    hint->setMinimumWidth(1);
    layout->addWidget(hint);
    layout->addStretch(1);
    const auto update = [entry, hint, reading] { hint->setText(reading(entry->text())); };
    QObject::connect(entry, &QLineEdit::textChanged, hint, update);
    // textChanged does not fire for text the entry already holds, so the first reading is made
    // here.
    update();
    return row;
}

}  // namespace

QLabel* grey_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Only the text colour is replaced in a copy of the label's palette; its other colours stay as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(NOTE_COLOUR)));
    label->setPalette(palette);
    return label;
}

QWidget* with_amount_hint(QLineEdit* entry, QWidget* parent) {
    return with_hint(entry, parent, [](const QString& text) {
        const auto amount = read_typed_amount(utf8(text), {});
        // An empty text clears the label, so no earlier reading stays beside a text that no longer
        // reads.
        return amount ? qtext(amount_reading(*amount)) : QString();
    });
}

QWidget* with_rate_hint(QLineEdit* entry, QWidget* parent) {
    return with_hint(entry, parent, [](const QString& text) {
        const auto rate = read_typed_rate(utf8(text), {});
        return rate ? qtext(rate_reading(*rate)) : QString();
    });
}

AmountAndRateStrip amount_and_rate_strip(QWidget* page, const QString& amount_label, const char* amount_name,
                                         const QString& rate_label, const char* rate_name) {
    AmountAndRateStrip strip;
    // The layout has no parent yet: the caller adds it to the page's layout. The widgets in it
    // already belong to the page or to their rows.
    strip.layout = new QHBoxLayout;
    strip.layout->addWidget(new QLabel(amount_label, page));
    strip.amount = named_entry(page, amount_name, 20);
    strip.layout->addWidget(with_amount_hint(strip.amount, page));
    strip.layout->addSpacing(8);
    strip.layout->addWidget(new QLabel(rate_label, page));
    strip.rate = named_entry(page, rate_name, 10);
    strip.layout->addWidget(with_rate_hint(strip.rate, page));
    strip.layout->addStretch(1);
    return strip;
}

}  // namespace semir::ui
