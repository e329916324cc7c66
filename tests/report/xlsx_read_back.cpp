/*
 * Reads an .xlsx package back into plain values that tests can compare, and can overwrite one
 * number in an existing package. Each part is pulled out of the zip archive whole, parsed into a
 * libxml2 tree and walked with small lookup helpers that accept a null node. The package
 * constructor loads shared strings and styles before the sheets, because cells refer to strings by
 * index and those references are resolved as the cells are read. After construction the queries
 * work on the stored data alone, without the file. Problems are reported by exceptions, while
 * optional pieces fall back to empty text or defaults.
 */
#include "report/xlsx_read_back.h"

#include "platform/text/path_text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace semir::test {
namespace {

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Discarding closes the archive without writing pending changes, so an exception in the middle of
// an edit leaves the file on disk as it was.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// Without ZIP_CREATE among the flags, a missing file is an error and no new archive is started.
// The libzip error code is not passed on; the exception names only the file.
Archive open_archive(const std::filesystem::path& file, int flags) {
    int error = 0;
    Archive archive(zip_open(semir::path_to_utf8(file).c_str(), flags, &error));
    if (!archive) throw std::runtime_error("cannot open the package " + file.string());
    return archive;
}

// Gives nullopt for a part that is absent or cannot be opened, so callers decide whether it was
// optional. A part that opens but yields fewer bytes than its recorded size throws, so truncated
// content does not pass for a short part.
std::optional<std::string> read_entry(zip_t* archive, const std::string& name) {
    zip_stat_t stat;
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0) return std::nullopt;
    zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
    if (!entry) return std::nullopt;
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(entry, content.data(), stat.size);
    zip_fclose(entry);
    if (read != static_cast<zip_int64_t>(stat.size)) throw std::runtime_error("cannot read the part " + name);
    return content;
}

// XML_PARSE_NONET keeps the parser off the network. The part name serves only to label errors.
// Nodes found in the tree belong to the returned document, so it must stay alive as long as any
// xmlNode pointer into it is used.
Document parse(const std::string& xml, const std::string& part) {
    Document document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), part.c_str(), nullptr, XML_PARSE_NONET),
                      &xmlFreeDoc);
    if (!document) throw std::runtime_error("the part " + part + " is not well-formed XML");
    return document;
}

// The type is tested first because whitespace between elements is kept as text nodes. libxml2
// stores the name without its namespace prefix, so a prefixed element matches too.
bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks at direct children only, in document order. A null node gives an empty list, which lets
// lookups be chained through optional elements without a check at each step.
std::vector<xmlNode*> children(const xmlNode* node, const char* name) {
    std::vector<xmlNode*> found;
    if (!node) return found;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (named(child, name)) found.push_back(child);
    }
    return found;
}

xmlNode* child(const xmlNode* node, const char* name) {
    const auto found = children(node, name);
    return found.empty() ? nullptr : found.front();
}

// Separates a missing attribute (nullopt) from an empty one (empty text). Names are compared
// without their prefix, which is how r:id on a sheet element is found as "id".
std::optional<std::string> attribute(const xmlNode* node, const char* name) {
    if (!node) return std::nullopt;
    for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) == 0) {
            // libxml2 returns a newly allocated copy with entities resolved; it is copied into a
            // std::string and then released with xmlFree.
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attr));
            std::string text = value ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
            return text;
        }
    }
    return std::nullopt;
}

std::string content(const xmlNode* node) {
    if (!node) return {};
    xmlChar* value = xmlNodeGetContent(node);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The text of a string item: its own <t>, or the <t> of every run; phonetic runs left out.
std::string string_item_text(const xmlNode* item) {
    std::string text;
    for (xmlNode* node = item->children; node; node = node->next) {
        if (named(node, "t")) text += content(node);
        // A run without a <t> adds nothing, as content() accepts null. Runs are joined without a
        // separator: "ab" in one run and "c" in the next give "abc".
        if (named(node, "r")) text += content(child(node, "t"));
    }
    return text;
}

// The whole text must be a number: "12.5" passes, while "12.5 ", "1,250" and empty text throw.
// from_chars ignores the locale, so the decimal point is the same on every machine.
double to_number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw std::runtime_error("not a number: " + text);
    return value;
}

// Bijective base 26, built from the last letter: there is no zero digit, hence the index - 1 at
// both steps. For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A, so "AB"; 26 gives "Z". Index
// 0 gives empty text.
std::string column_letters(std::size_t index /* from 1 */) {
    std::string letters;
    while (index > 0) {
        letters.insert(letters.begin(), static_cast<char>('A' + (index - 1) % 26));
        index = (index - 1) / 26;
    }
    return letters;
}

// Built-in formats are referred to by id without their code being in the styles part, so the codes
// come from this table. An id outside it stays visible in a failed comparison, as in "builtin 12".
std::string builtin_number_format(int id) {
    static const std::map<int, std::string> builtins{{0, "General"},  {1, "0"},  {2, "0.00"},   {3, "#,##0"},
                                                     {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"},
                                                     {14, "m/d/yy"},  {49, "@"}};
    const auto found = builtins.find(id);
    return found == builtins.end() ? "builtin " + std::to_string(id) : found->second;
}

// A sheet element names its part only indirectly, through a relationship id, so the position of a
// sheet says nothing certain about its file name.
std::string sheet_part_of(zip_t* archive, const std::string& relationship_id) {
    const auto rels = read_entry(archive, "xl/_rels/workbook.xml.rels");
    if (!rels) throw std::runtime_error("the package has no workbook relationships");
    const Document document = parse(*rels, "workbook.xml.rels");
    for (xmlNode* rel : children(xmlDocGetRootElement(document.get()), "Relationship")) {
        if (attribute(rel, "Id") == relationship_id) {
            std::string target = attribute(rel, "Target").value_or("");
            // Archive entries have no leading slash. An absolute target
            // "/xl/worksheets/sheet1.xml" loses its slash, and a relative "worksheets/sheet1.xml"
            // is taken from the workbook's folder; both become "xl/worksheets/sheet1.xml".
            return target.starts_with("/") ? target.substr(1) : "xl/" + target;
        }
    }
    throw std::runtime_error("no part for relationship " + relationship_id);
}

// (sheet name, part name) in tab order.
std::vector<std::pair<std::string, std::string>> sheet_parts(zip_t* archive, xmlNode* workbook_root) {
    std::vector<std::pair<std::string, std::string>> parts;
    for (xmlNode* sheet : children(child(workbook_root, "sheets"), "sheet")) {
        parts.emplace_back(attribute(sheet, "name").value_or(""),
                           sheet_part_of(archive, attribute(sheet, "id").value_or("")));
    }
    return parts;
}

}  // namespace

// ---- XlsxSheet ----------------------------------------------------------------------------------

const XlsxCell* XlsxSheet::find(std::string_view reference) const {
    // The returned pointer refers into this sheet's cells and is valid only while the sheet and
    // that entry exist.
    const auto found = cells.find(std::string(reference));
    return found == cells.end() ? nullptr : &found->second;
}

std::string XlsxSheet::text(std::string_view reference) const {
    const XlsxCell* cell = find(reference);
    if (!cell) return {};
    // An absent cell and a blank one that carries only a style both read as empty text. A number
    // or a formula throws, so a test expecting text cannot pass on a figure that happens to look
    // the same.
    if (cell->formula ||
        (cell->type != "s" && cell->type != "inlineStr" && !(cell->type.empty() && cell->value.empty()))) {
        throw std::runtime_error(name + "!" + std::string(reference) + " is not a text cell");
    }
    return cell->value;
}

double XlsxSheet::number(std::string_view reference) const {
    const XlsxCell* cell = find(reference);
    // Plain numbers are recognised by the absence of a type attribute. Unlike text(), an absent or
    // blank cell throws here, since returning 0 would hide a missing figure.
    if (!cell || cell->formula || !cell->type.empty() || cell->value.empty()) {
        throw std::runtime_error(name + "!" + std::string(reference) + " is not a number cell");
    }
    return to_number(cell->value);
}

std::string XlsxSheet::formula(std::string_view reference) const {
    const XlsxCell* cell = find(reference);
    // Formulas are stored with a leading "=", so empty text can only mean that there is no formula
    // or no cell.
    return cell && cell->formula ? *cell->formula : std::string();
}

int XlsxSheet::last_row() const {
    int last = 0;
    for (const auto& [reference, cell] : cells) {
        const auto digits = reference.find_first_of("0123456789");
        // The row is the part of the reference from its first digit: "AB12" gives 12. Rows are
        // compared as integers because, as text, "A9" sorts after "A10". A sheet without cells
        // gives 0.
        last = std::max(last, std::stoi(reference.substr(digits)));
    }
    return last;
}

// ---- XlsxPackage --------------------------------------------------------------------------------

XlsxPackage::XlsxPackage(const std::filesystem::path& file) {
    // ZIP_CHECKCONS makes libzip run additional consistency checks on opening, so an archive whose
    // directory and entries disagree is rejected here.
    const Archive archive = open_archive(file, ZIP_RDONLY | ZIP_CHECKCONS);

    const auto workbook_xml = read_entry(archive.get(), "xl/workbook.xml");
    if (!workbook_xml) throw std::runtime_error("the package has no workbook part");
    const Document workbook = parse(*workbook_xml, "workbook.xml");
    xmlNode* root = xmlDocGetRootElement(workbook.get());
    if (const auto tab = attribute(child(child(root, "bookViews"), "workbookView"), "activeTab")) {
        active_sheet_ = static_cast<std::size_t>(std::stoul(*tab));
    }
    // A missing calcPr or attribute gives nullopt, which compares unequal to "1" and so counts as
    // false.
    full_calc_on_load_ = attribute(child(root, "calcPr"), "fullCalcOnLoad") == "1";

    // Position in this list is the index that cells of type "s" store, so every <si> must add one
    // entry, even an empty one. Without the part the list stays empty.
    std::vector<std::string> shared_strings;
    if (const auto strings_xml = read_entry(archive.get(), "xl/sharedStrings.xml")) {
        const Document strings = parse(*strings_xml, "sharedStrings.xml");
        for (xmlNode* item : children(xmlDocGetRootElement(strings.get()), "si")) {
            shared_strings.push_back(string_item_text(item));
        }
    }

    // Styles: every cell format resolved to its font, number format, border and alignment.
    if (const auto styles_xml = read_entry(archive.get(), "xl/styles.xml")) {
        const Document styles = parse(*styles_xml, "styles.xml");
        xmlNode* style_root = xmlDocGetRootElement(styles.get());
        std::map<int, std::string> custom_formats;
        for (xmlNode* format : children(child(style_root, "numFmts"), "numFmt")) {
            custom_formats[std::stoi(attribute(format, "numFmtId").value_or("0"))] =
                attribute(format, "formatCode").value_or("");
        }
        const auto fonts = children(child(style_root, "fonts"), "font");
        const auto borders = children(child(style_root, "borders"), "border");
        // A cell's "s" attribute is a position in cellXfs, so each <xf> must push exactly one
        // format, in order. A font or border id out of range leaves those fields at their defaults
        // and does not skip the entry.
        for (xmlNode* xf : children(child(style_root, "cellXfs"), "xf")) {
            CellFormat format;
            const int number_format_id = std::stoi(attribute(xf, "numFmtId").value_or("0"));
            const auto custom = custom_formats.find(number_format_id);
            // A code defined in the package takes precedence over the built-in table for the same
            // id.
            format.number_format =
                custom != custom_formats.end() ? custom->second : builtin_number_format(number_format_id);

            const auto font_id = static_cast<std::size_t>(std::stoul(attribute(xf, "fontId").value_or("0")));
            if (font_id < fonts.size()) {
                xmlNode* font = fonts[font_id];
                format.bold = child(font, "b") != nullptr;
                format.italic = child(font, "i") != nullptr;
                format.font_size = to_number(attribute(child(font, "sz"), "val").value_or("0"));
                const std::string rgb = attribute(child(font, "color"), "rgb").value_or("");
                // Eight digits are alpha followed by the colour, and the alpha is dropped:
                // "FF1F4E79" becomes "1F4E79". A colour given some other way than by rgb leaves
                // this empty.
                format.font_color = rgb.size() == 8 ? rgb.substr(2) : rgb;
            }

            const auto border_id = static_cast<std::size_t>(std::stoul(attribute(xf, "borderId").value_or("0")));
            if (border_id < borders.size()) {
                static constexpr const char* sides[] = {"left", "right", "top", "bottom"};
                // Boxed means that all four sides are thin; one side missing or of another style
                // makes it false.
                format.boxed = std::all_of(std::begin(sides), std::end(sides), [&](const char* side) {
                    return attribute(child(borders[border_id], side), "style") == "thin";
                });
            }

            if (xmlNode* alignment = child(xf, "alignment")) {
                format.horizontal = attribute(alignment, "horizontal").value_or("");
                format.vertical = attribute(alignment, "vertical").value_or("");
                format.wrap = attribute(alignment, "wrapText") == "1";
            }
            cell_formats_.push_back(std::move(format));
        }
    }

    for (const auto& [sheet_name, part] : sheet_parts(archive.get(), root)) {
        sheet_names_.push_back(sheet_name);
        const auto sheet_xml = read_entry(archive.get(), part);
        if (!sheet_xml) throw std::runtime_error("missing sheet part " + part);
        const Document document = parse(*sheet_xml, part);
        xmlNode* sheet_root = xmlDocGetRootElement(document.get());

        XlsxSheet sheet;
        sheet.name = sheet_name;
        sheet.tab_selected = attribute(child(child(sheet_root, "sheetViews"), "sheetView"), "tabSelected") == "1";
        for (xmlNode* column : children(child(sheet_root, "cols"), "col")) {
            const auto first = std::stoul(attribute(column, "min").value_or("1"));
            const auto last = std::stoul(attribute(column, "max").value_or("1"));
            const double width = to_number(attribute(column, "width").value_or("0"));
            // One <col> can cover a span: min 2 and max 4 set B, C and D. The cap at 64, column
            // BL, keeps a span running to the sheet's last column from filling the map with
            // thousands of entries.
            for (auto index = first; index <= last && index <= 64; ++index)
                sheet.column_widths[column_letters(index)] = width;
        }
        for (xmlNode* row : children(child(sheet_root, "sheetData"), "row")) {
            // Only heights marked as custom are recorded, so a row missing from the map has no
            // explicitly set height.
            if (attribute(row, "customHeight") == "1") {
                sheet.row_heights[std::stoi(attribute(row, "r").value_or("0"))] =
                    to_number(attribute(row, "ht").value_or("0"));
            }
            for (xmlNode* cell_node : children(row, "c")) {
                XlsxCell cell;
                cell.type = attribute(cell_node, "t").value_or("");
                cell.style = static_cast<std::size_t>(std::stoul(attribute(cell_node, "s").value_or("0")));
                // For a formula cell the value read below is the result stored in the file;
                // nothing is calculated here.
                if (xmlNode* formula = child(cell_node, "f")) cell.formula = "=" + content(formula);
                if (cell.type == "inlineStr") {
                    cell.value = string_item_text(child(cell_node, "is"));
                } else {
                    cell.value = content(child(cell_node, "v"));
                    // The stored value is an index, replaced here by the string itself. at()
                    // throws when the index lies beyond the shared strings, including when the
                    // package has none.
                    if (cell.type == "s") cell.value = shared_strings.at(std::stoul(cell.value));
                }
                sheet.cells[attribute(cell_node, "r").value_or("")] = std::move(cell);
            }
        }
        for (xmlNode* merge : children(child(sheet_root, "mergeCells"), "mergeCell")) {
            sheet.merges.push_back(attribute(merge, "ref").value_or(""));
        }
        sheets_.emplace(sheet_name, std::move(sheet));
    }
}

const XlsxSheet& XlsxPackage::sheet(std::string_view name) const {
    const auto found = sheets_.find(name);
    if (found == sheets_.end()) throw std::runtime_error("no sheet named " + std::string(name));
    return found->second;
}

// The sheet must come from this same package, since a style index has meaning only against its own
// styles. An absent cell takes format 0, and an index with no format, as in a package without
// styles, reads as "General".
CellFormat XlsxPackage::format(const XlsxSheet& sheet, std::string_view reference) const {
    const XlsxCell* cell = sheet.find(reference);
    const std::size_t index = cell ? cell->style : 0;
    if (index < cell_formats_.size()) return cell_formats_[index];
    CellFormat general;
    general.number_format = "General";
    return general;
}

// ---- Editing a cell in place ----------------------------------------------------------------------

void set_number_cell(const std::filesystem::path& file, std::string_view sheet, std::string_view reference,
                     std::string_view number) {
    // Flags of 0 open an existing archive for changes, which reach the disk only at zip_close
    // below.
    Archive archive = open_archive(file, 0);
    const auto workbook_xml = read_entry(archive.get(), "xl/workbook.xml");
    if (!workbook_xml) throw std::runtime_error("the package has no workbook part");
    const Document workbook = parse(*workbook_xml, "workbook.xml");
    std::string part;
    for (const auto& [name, sheet_part] : sheet_parts(archive.get(), xmlDocGetRootElement(workbook.get()))) {
        if (name == sheet) part = sheet_part;
    }
    if (part.empty()) throw std::runtime_error("no sheet named " + std::string(sheet));

    const Document document = parse(read_entry(archive.get(), part).value_or(""), part);
    xmlNode* target = nullptr;
    for (xmlNode* row : children(child(xmlDocGetRootElement(document.get()), "sheetData"), "row")) {
        for (xmlNode* cell : children(row, "c")) {
            if (attribute(cell, "r") == reference) target = cell;
        }
    }
    // A formula cell is refused because its formula would remain beside the new value and could
    // replace it at the next calculation.
    if (!target || child(target, "f")) throw std::runtime_error(std::string(reference) + " holds no plain value");
    // The type has to go: with t="s" left in place, a new value of 5 would be read as shared
    // string 5. The style attribute is kept, so the cell's formatting does not change.
    xmlUnsetProp(target, reinterpret_cast<const xmlChar*>("t"));
    const std::string text(number);
    // Only this value changes; results stored in formula cells that depend on it stay as they
    // were.
    xmlNodeSetContent(child(target, "v"), reinterpret_cast<const xmlChar*>(text.c_str()));

    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document.get(), &buffer, &size, "UTF-8");
    const std::string rewritten(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    xmlFree(buffer);

    // The final 0 means libzip does not take over the buffer. It reads from it during zip_close,
    // so the rewritten text must live until then.
    zip_source_t* source = zip_source_buffer(archive.get(), rewritten.data(), rewritten.size(), 0);
    if (!source || zip_file_add(archive.get(), part.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
        // The archive takes ownership of the source only when zip_file_add succeeds; after a
        // failure it still has to be freed here.
        if (source) zip_source_free(source);
        throw std::runtime_error("cannot replace the part " + part);
    }
    if (zip_close(archive.get()) != 0) throw std::runtime_error("cannot write the package " + file.string());
    // A successful zip_close has already freed the handle, so it is released to keep the deleter
    // from discarding it a second time. When closing fails the handle is still valid, and the
    // deleter discards it as the exception leaves.
    [[maybe_unused]] zip_t* closed = archive.release();
}

}  // namespace semir::test
