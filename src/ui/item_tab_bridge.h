/*
 * Supplies small inline helpers for the item tab: conversion between UTF-8 strings and QString,
 * number formatting, entry sizing and a scoped wait cursor. The formatters all end in qtext(), and
 * format_won() builds on format_amount().
 */
#pragma once
// TEMPORARY: stands in for display_format.h, busy_cursor.h, widget_sizing.h and excel_export.h until
// they are merged; removed before the branch is finished.
#include "calc_engine/item_adjustment.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QString>

#include <filesystem>
#include <stdexcept>

namespace semir {
// Throws on every call, so a caller needs a handler for std::exception.
inline void export_item_adjustment(const ItemAdjustmentResult&, const ContractContext&, const std::filesystem::path&) {
    throw std::runtime_error("not yet");
}
}  // namespace semir

namespace semir::ui {
// The size is passed along because a string_view need not end in a null character.
[[nodiscard]] inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
[[nodiscard]] inline std::string utf8(const QString& text) { return text.toStdString(); }
inline QString format_amount(const Decimal& amount, int decimals = 0) { return qtext(amount.format(decimals)); }
inline QString format_won(const Decimal& amount) { return format_amount(amount) + QStringLiteral("원"); }
// `rate` is a fraction: 0.125 is multiplied to 12.5 before it is formatted.
inline QString format_percent(const Decimal& rate, int decimals = 2) {
    return qtext((rate * Decimal(100)).format(decimals, false)) + QStringLiteral("%");
}
inline QString plain_number(const Decimal& value) { return qtext(value.to_plain_string()); }
inline std::filesystem::path to_path(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }
// With a digit 8 pixels wide, 24 characters give 8 * 24 + 12 = 204 pixels.
inline void set_width_in_chars(QLineEdit* entry, int chars) {
    entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
}
// Qt stacks override cursors, so each set needs exactly one restore; a copy would restore twice.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
}  // namespace semir::ui
