#pragma once
// How the screens show numbers and texts. Amounts are whole won with thousands separators, rates are
// the fraction times 100 with a fixed number of decimals; every display rounding is half to even at
// the last shown digit (the stored values stay exact).

#include "platform/date.h"
#include "platform/decimal.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace semir::ui {

// 7106594 -> "7,106,594"; with decimals 2: 1234.565 -> "1,234.56".
[[nodiscard]] QString format_amount(const Decimal& amount, int decimals = 0);
// 7106594 -> "7,106,594원"; 12.5 -> "12원", 13.5 -> "14원"; a negative amount keeps its minus sign.
[[nodiscard]] QString format_won(const Decimal& amount);
// The fraction as a percentage: 0.0395 -> "3.95%"; with decimals 3: 0.03455 -> "3.455%".
// The index method's K is shown with three decimals, every other rate with two.
[[nodiscard]] QString format_percent(const Decimal& rate, int decimals = 2);
// The fraction times 100 without the sign, for texts that put "%" themselves: 0.0395 -> "3.95".
[[nodiscard]] QString percent_number(const Decimal& rate, int decimals = 2);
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
