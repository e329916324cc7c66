#include "ui/widgets/bundled_icons.h"

#include <QString>

namespace semir::ui {

namespace {

// Every size scripts/icons.sh renders, so that Qt picks a sharp picture at any screen scaling.
QIcon bundled_icon(const char* name) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size), QSize(size, size));
    return icon;
}

}  // namespace

QIcon contract_pdf_icon() { return bundled_icon("contract_pdf"); }
QIcon bill_workbook_icon() { return bundled_icon("bill_workbook"); }
QIcon calendar_icon() { return bundled_icon("calendar"); }

}  // namespace semir::ui
