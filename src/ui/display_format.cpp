/*
 * Turns Decimal amounts, rates and dates into display texts, and Qt paths into filesystem paths.
 */
#include "ui/display_format.h"

#include <QFile>

namespace semir::ui {

QString format_amount(const Decimal& amount, int decimals) { return qtext(amount.format(decimals, true)); }

QString format_won(const Decimal& amount) { return format_amount(amount) + QStringLiteral("원"); }

// The rate is a fraction: 0.0512 with two decimals gives 5.12, without a percent sign.
QString percent_number(const Decimal& rate, int decimals) {
    return qtext((rate * Decimal(100)).format(decimals, false));
}

QString format_percent(const Decimal& rate, int decimals) { return percent_number(rate, decimals) + '%'; }

QString plain_number(const Decimal& value) { return qtext(value.to_plain_string()); }

// No date gives an empty text.
QString format_date_text(const std::optional<Date>& date) {
    return date ? qtext(format_date(*date)) : QString();
}

std::filesystem::path to_path(const QString& path) {
#ifdef _WIN32
    // Wide characters keep Korean file names intact; a narrow string would go through the Windows
    // code page.
    return std::filesystem::path(path.toStdWString());
#else
    // File names on this platform are bytes; Qt encodes them as UTF-8.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace semir::ui
