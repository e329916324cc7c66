#pragma once
// The grey line beside an amount or rate entry that tells what the typed text reads as, updated as
// the user types: "1,234,567,890원 = 12억 3,456만 7,890원" beside an amount, "0.3 = 30%" beside a rate
// (which may be typed as "30%"). A text that does not read leaves the line empty; the entry's own
// check reports it when the value is used.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace semir::ui {

// A row holding `entry` and, at its right, the grey label "<entry name>_hint".
[[nodiscard]] QWidget* with_amount_hint(QLineEdit* entry, QWidget* parent);
[[nodiscard]] QWidget* with_rate_hint(QLineEdit* entry, QWidget* parent);

// The grey colour of the notes and hints of the forms.
inline constexpr const char* NOTE_COLOUR = "#888888";

// A label in the notes' grey.
[[nodiscard]] QLabel* grey_label(const QString& text, QWidget* parent);

}  // namespace semir::ui
