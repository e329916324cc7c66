#pragma once
// The icons the desktop carries in its resources, drawn for it (src/ui/icons). Buttons show these rather
// than emoji: an emoji needs a colour font that not every PC has, and Qt's GDI font engine on Windows
// fails on the colour-bitmap ones.

#include <QIcon>

namespace semir::ui {

[[nodiscard]] QIcon contract_pdf_icon();   // "도급계약서 불러오기(PDF)"
[[nodiscard]] QIcon bill_workbook_icon();  // "도급내역서/단가산출서 불러오기(엑셀)"
[[nodiscard]] QIcon calendar_icon();       // the date entries' calendar button

}  // namespace semir::ui
