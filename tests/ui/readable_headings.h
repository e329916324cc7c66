#pragma once
// Whether a user can read a table's column heading: whole in its column, or, where the column is
// narrower than the heading, whole in the tooltip shown on hovering over it.

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <QStyle>

namespace semir::ui::testing {

// Empty when the heading of `section` can be read; otherwise what is wrong, for the failure message.
inline QString unreadable_heading(const QHeaderView& header, int section) {
    const QAbstractItemModel* model = header.model();
    const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
    const QString tip = model->headerData(section, header.orientation(), Qt::ToolTipRole).toString();
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int needed = QFontMetrics(header.font()).horizontalAdvance(text) + margin;
    if (needed <= header.sectionSize(section) || tip == text) return {};
    return QStringLiteral("\"%1\" needs %2 pixels, its column has %3, and no tooltip shows it")
        .arg(text)
        .arg(needed)
        .arg(header.sectionSize(section));
}

}  // namespace semir::ui::testing
