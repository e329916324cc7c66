#pragma once
// How the screens show numbers and texts. The figures read as in every workbook and in the review
// opinion: the rules are those of platform/number_text.h, here turned into Qt texts.

#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace semir::ui {

// 7106594 -> "7,106,594"; 14.6800 -> "14.68": the decimals the amount holds (amount_text).
[[nodiscard]] QString format_amount(const Decimal& amount);
// An amount as typed, shown as a spreadsheet shows a figure: "7106594" and "710만 6,594" ->
// "7,106,594". A text that is no amount is shown as typed, for the calculation to name.
[[nodiscard]] QString format_typed_amount(const std::string& typed);
// format_amount followed by "원".
[[nodiscard]] QString format_won(const Decimal& amount);
// The fraction as a percentage, rounded half away from zero: 0.0395 -> "3.95%"; with decimals 3:
// 0.03455 -> "3.455%".
[[nodiscard]] QString format_percent(const Decimal& rate, int decimals = 2);
// A stored number as its plain decimal text, never grouped and never in exponent form
// (what an entry or an input column shows): 7106594 -> "7106594", 0.30 -> "0.30".
[[nodiscard]] QString plain_number(const Decimal& value);
// "YYYY-MM-DD", or an empty text for an absent date.
[[nodiscard]] QString format_date_text(const std::optional<Date>& date);

// UTF-8 texts of the engine to and from Qt.
[[nodiscard]] inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
[[nodiscard]] inline std::string utf8(const QString& text) { return text.toStdString(); }

// A path chosen in a file dialog, in the form the writers and readers take.
[[nodiscard]] std::filesystem::path to_path(const QString& path);

}  // namespace semir::ui
