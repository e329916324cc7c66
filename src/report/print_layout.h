#pragma once
// The printed page of every document the program writes. Adjustment requests are handed in on paper
// or as PDFs printed from them, so each one prints as the form it is: A4 with the margins of an
// official document (30 mm top, 15 mm bottom, 20 mm left for binding, 15 mm right) and the page
// number with the page count at the foot of every page.

namespace semir::print_layout {

inline constexpr double PAPER_SHORT_SIDE_MM = 210;  // A4
inline constexpr double PAPER_LONG_SIDE_MM = 297;
inline constexpr double MARGIN_TOP_MM = 30;
inline constexpr double MARGIN_BOTTOM_MM = 15;
inline constexpr double MARGIN_LEFT_MM = 20;
inline constexpr double MARGIN_RIGHT_MM = 15;
inline constexpr double FOOTER_FROM_EDGE_MM = 7;  // the footer sits inside the bottom margin

inline constexpr double MM_PER_INCH = 25.4;

// A table prints across the short side of the paper unless that would shrink it below 90 % of its
// size, which a reader finds hard to read; a wider one turns the page to landscape.
inline constexpr double SMALLEST_PORTRAIT_SCALE = 0.9;

[[nodiscard]] constexpr bool prints_landscape(double table_width_mm) {
    const double portrait_width = PAPER_SHORT_SIDE_MM - MARGIN_LEFT_MM - MARGIN_RIGHT_MM;
    return table_width_mm * SMALLEST_PORTRAIT_SCALE > portrait_width;
}

}  // namespace semir::print_layout
