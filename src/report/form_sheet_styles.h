#pragma once
// The looks of a calculation sheet's cells, shared by the sheets that print as one form: the title,
// the boxed headings, amounts as whole won with the key result in red, percentages, notes.

#include "platform/text/number_text.h"
#include "report/xlsx_workbook.h"

namespace semir::form_sheet_styles {

inline const CellStyle TITLE_FONT{.bold = true, .font_size = 14};
inline const CellStyle HEADER{
    .bold = true, .horizontal = HorizontalAlign::center, .vertical = VerticalAlign::center, .wrap = true, .box = true};
inline const CellStyle BOX{.box = true};
inline const CellStyle MONEY{.number_format = "#,##0", .box = true};
inline const CellStyle PERCENT{.number_format = "0.00%", .box = true};
inline const CellStyle KEY_RESULT{.bold = true, .font_color = 0xC00000, .number_format = "#,##0", .box = true};
inline const CellStyle NOTE{.italic = true, .font_color = 0x888888};

// An amount as the screen and the review opinion show it: grouped, with the decimals it holds (an
// exact amount such as 9,881,910.4 keeps its .4 rather than print as 9,881,910), over `base`'s looks.
inline CellStyle money(const Decimal& amount, const CellStyle& base = {}) {
    return base | CellStyle{.number_format = amount_cell_format(amount)};
}

}  // namespace semir::form_sheet_styles
