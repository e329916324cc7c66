/*
 * Hands numbers and dates to the shared text functions and turns their UTF-8 results into Qt
 * texts, so that grouping and rounding are decided there and not on the screens.
 */
#include "ui/widgets/display_format.h"

#include "case/typed_text.h"
#include "platform/text/number_text.h"

#include <QFile>

namespace semir::ui {

QString format_amount(const Decimal& amount) { return qtext(amount_text(amount)); }

QString format_typed_amount(const std::string& typed) {
    const std::optional<Decimal> amount = read_typed_amount(typed, {});
    return amount ? format_amount(*amount) : qtext(typed);
}

QString format_won(const Decimal& amount) { return qtext(won_text(amount)); }

QString format_percent(const Decimal& rate, int decimals) { return qtext(percent_text(rate, decimals)); }

QString plain_number(const Decimal& value) { return qtext(value.to_plain_string()); }

QString format_date_text(const std::optional<Date>& date) { return date ? qtext(format_date(*date)) : QString(); }

std::filesystem::path to_path(const QString& path) {
#ifdef _WIN32
    // Windows paths are wide; narrow bytes would be read in the system code page, which may lack
    // the Korean letters of a file name.
    return std::filesystem::path(path.toStdWString());
#else
    // File names on this platform are bytes; Qt encodes them as UTF-8.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace semir::ui
