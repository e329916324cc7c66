#pragma once
// The grey line beside an amount or rate entry that tells what the typed text reads as, updated as
// the user types: "1,234,567,890원 = 12억 3,456만 7,890원" beside an amount, "0.3 = 30%" beside a rate
// (which may be typed as "30%"). A text that does not read leaves the line empty; the entry's own
// check reports it when the value is used.

#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace semir::ui {

// A row holding `entry` and, at its right, the grey label "<entry name>_hint".
[[nodiscard]] QWidget* with_amount_hint(QLineEdit* entry, QWidget* parent);
[[nodiscard]] QWidget* with_rate_hint(QLineEdit* entry, QWidget* parent);

// The strip at the top of a method page: an amount entry and a rate entry, each after its label and
// with its grey line, spare width at the right. The entries are named `amount_name` and `rate_name`.
struct AmountAndRateStrip {
    QHBoxLayout* layout = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* rate = nullptr;
};
[[nodiscard]] AmountAndRateStrip amount_and_rate_strip(QWidget* page, const QString& amount_label,
                                                       const char* amount_name, const QString& rate_label,
                                                       const char* rate_name);

// The grey colour of the notes and hints of the forms.
inline constexpr const char* NOTE_COLOUR = "#888888";

// A label in the notes' grey.
[[nodiscard]] QLabel* grey_label(const QString& text, QWidget* parent);

}  // namespace semir::ui
