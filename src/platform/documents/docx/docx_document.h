#pragma once
// The content of a Word document (.docx) as our writer understands it: a body of paragraphs and
// tables, each referring to one of the styles that the writer defines (docx_parts.h). Only what our
// reports need: paragraph alignment, runs that are bold, italic or sized, tables of plain text.

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace semir::docx {

// Style ids of the styles the writer defines in word/styles.xml (Word's built-in styles under
// their built-in ids, so that Word and LibreOffice treat them as their own).
inline constexpr const char* STYLE_NORMAL = "Normal";
inline constexpr const char* STYLE_HEADING_1 = "Heading1";
inline constexpr const char* STYLE_TABLE_NORMAL = "TableNormal";
inline constexpr const char* STYLE_LIGHT_GRID_ACCENT_1 = "LightGrid-Accent1";

enum class Alignment { INHERITED, LEFT, CENTER, RIGHT, JUSTIFIED };

struct Run {
    std::string text;  // a tab becomes a tab stop, a line feed a line break
    bool bold = false;
    bool italic = false;
    std::optional<int> size_half_points;  // Word measures font sizes in half points: 12 pt is 24
};

struct Paragraph {
    std::string style_id = STYLE_NORMAL;
    Alignment alignment = Alignment::INHERITED;
    std::vector<Run> runs;        // none: an empty paragraph
    bool keep_with_next = false;  // printed on the same page as the paragraph that follows
};

// A table's rows are never split across two pages and stay on one page together, so that its first
// row never stands alone at the foot of a page; a heading row is repeated should a table be longer
// than a page.
struct Table {
    std::string style_id = STYLE_LIGHT_GRID_ACCENT_1;
    bool header_row = false;                     // the style's emphasis of the first row
    bool first_column = true;                    // the style's emphasis of the first column (labels)
    std::vector<std::vector<std::string>> rows;  // cells of plain text; short rows are padded
};

using Block = std::variant<Paragraph, Table>;

// Core properties of the package (docProps/core.xml).
struct Properties {
    std::string title;
    std::string creator;
    // Creation and modification time; absent: the moment of saving.
    std::optional<std::chrono::sys_seconds> created;
};

// The page of the whole document: A4 portrait. Lengths in twentieths of a point (twips, 1440 an
// inch); the defaults are those of a blank document.
struct PageLayout {
    int margin_top = 1701;
    int margin_right = 1440;
    int margin_bottom = 1440;
    int margin_left = 1440;
    int header_distance = 851;  // from the paper's upper edge to the header
    int footer_distance = 992;  // from the paper's lower edge to the footer
    bool page_numbers = false;  // "n / N" centred in the footer of every page
};

[[nodiscard]] constexpr int twips_from_millimetres(double millimetres) {
    return static_cast<int>(millimetres * 1440 / 25.4 + 0.5);
}

struct Document {
    Properties properties;
    PageLayout page;
    std::vector<Block> body;

    Paragraph& add_paragraph(std::string text = {}, std::string style_id = STYLE_NORMAL);
    Table& add_table(std::vector<std::vector<std::string>> rows, std::string style_id = STYLE_LIGHT_GRID_ACCENT_1);
};

}  // namespace semir::docx
