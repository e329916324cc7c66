/*
 * Builds zip and .xlsx files byte by byte, so a test decides exactly what each part and header
 * holds. The XML helpers make the text of single parts, xlsx_parts gathers them into a list with
 * matching relationships, and write_zip turns such a list into an archive in memory and writes it
 * out in one go. A test can also hand write_zip its own list to place parts elsewhere or leave
 * some out. The XML helpers insert names and contents as given, so callers must escape them, or
 * leave them broken on purpose.
 */
#pragma once
// Small workbook packages made inside a test, for the corners of the xlsx format that LibreOffice
// never writes (inline strings, missing positions, odd relationship targets) and for hostile files.

#include "support/temp_dir.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace semir::test {

namespace zip_detail {

// Zip fields are little-endian whatever the host: 0x0800 goes out as 00 08. Bits above the lowest
// 16 are dropped.
inline void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Raw deflate of `head`, `block` repeated `repeat` times, then `tail`. Every piece is compressed
// alone and ends in a full flush, which resets the compressor, so the compressed copies of the block
// can simply follow one another.
inline std::string deflate_pieces(const std::string& head, const std::string& block, std::size_t repeat,
                                  const std::string& tail, int level) {
    z_stream stream{};
    // The negative window size asks for raw deflate, without the zlib header and checksum, which
    // is the form a zip entry holds.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    const auto compress = [&](const std::string& piece, int flush) {
        // All pieces go through the one stream, in call order. deflate is called once per piece,
        // so this buffer must have room for the piece's whole output, flush marker included.
        std::string out(compressBound(static_cast<uLong>(piece.size())) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string out = compress(head, Z_FULL_FLUSH);
    // A full flush also ends on a byte boundary, so the copies can be joined as plain strings. The
    // tail never refers back to the block, so the result stays valid for any repeat, even 0.
    const std::string one = compress(block, Z_FULL_FLUSH);
    out.reserve(out.size() + one.size() * repeat + 64);
    for (std::size_t i = 0; i < repeat; ++i) out += one;
    // Z_FINISH marks the last deflate block, so this call is needed even when the tail is empty;
    // without it the stream would have no end.
    out += compress(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace zip_detail

// One part of a package: `head`, `content` repeated `repeat` times, then `tail` (so that a test can
// make a part of hundreds of megabytes without holding it).
struct Part {
    Part(std::string part_name, std::string part_content)
        : name(std::move(part_name)), content(std::move(part_content)) {}
    // The count comes before the two strings, and head and tail have the same type, so swapping
    // those two compiles silently.
    Part(std::string part_name, std::string block, std::size_t copies, std::string part_head, std::string part_tail)
        : name(std::move(part_name)),
          content(std::move(block)),
          repeat(copies),
          head(std::move(part_head)),
          tail(std::move(part_tail)) {}

    std::string name;
    std::string content;
    std::size_t repeat = 1;
    std::string head;
    std::string tail;
    // Replaces only the uncompressed size, in the local and the central header alike; the CRC and
    // the compressed size stay true.
    std::optional<std::uint32_t> declared_size;  // a lie in the zip's headers, when set
};

// Writes a zip archive holding `parts`, deflated at the given level (0 stores them).
inline void write_zip(const std::filesystem::path& path, const std::vector<Part>& parts, int level = 6) {
    std::string archive;
    std::string directory;
    const auto crc_of = [](const std::string& piece) {
        return crc32(0, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    };
    for (const Part& part : parts) {
        // Counted in 64 bits before the product is taken. Head "ab", content "cd" three times and
        // tail "e" give 2 + 2 * 3 + 1 = 9.
        const std::uint64_t size =
            part.head.size() + static_cast<std::uint64_t>(part.content.size()) * part.repeat + part.tail.size();
        uLong crc = crc_of(part.head);
        const uLong block_crc = crc_of(part.content);
        for (std::size_t i = 0; i < part.repeat; ++i) {
            // crc32_combine needs only the two checksums and the length of the second piece, so
            // the block's bytes are read once however often it repeats.
            crc = crc32_combine(crc, block_crc, static_cast<z_off_t>(part.content.size()));
        }
        crc = crc32_combine(crc, crc_of(part.tail), static_cast<z_off_t>(part.tail.size()));
        std::string data;
        if (level == 0) {
            data = part.head;
            for (std::size_t i = 0; i < part.repeat; ++i) data += part.content;
            data += part.tail;
        } else {
            data = zip_detail::deflate_pieces(part.head, part.content, part.repeat, part.tail, level);
        }
        // Taken before the local header is appended, because the directory entry must point at
        // that header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t method = level == 0 ? 0 : 8;
        // These 26 bytes must keep this order: they complete the 30-byte local header after its
        // signature, and sit inside the 46-byte directory entry after "made by".
        std::string common;  // version needed .. name length, shared by both headers
        zip_detail::put16(common, 20);
        zip_detail::put16(common, 0x0800);  // names in UTF-8
        zip_detail::put16(common, method);
        zip_detail::put32(common, 0);  // time and date
        zip_detail::put32(common, static_cast<std::uint32_t>(crc));
        zip_detail::put32(common, static_cast<std::uint32_t>(data.size()));
        zip_detail::put32(common, part.declared_size.value_or(static_cast<std::uint32_t>(size)));
        zip_detail::put16(common, static_cast<std::uint32_t>(part.name.size()));
        zip_detail::put16(common, 0);  // extra field length

        zip_detail::put32(archive, 0x04034b50);
        archive += common + part.name + data;

        zip_detail::put32(directory, 0x02014b50);
        zip_detail::put16(directory, 20);  // made by
        directory += common;
        zip_detail::put16(directory, 0);  // comment length
        zip_detail::put16(directory, 0);  // disk
        zip_detail::put16(directory, 0);  // internal attributes
        zip_detail::put32(directory, 0);  // external attributes
        zip_detail::put32(directory, offset);
        directory += part.name;
    }
    // The directory starts right after the last part's data, so its offset has to be read before
    // it is appended.
    const std::uint32_t directory_offset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    zip_detail::put32(archive, 0x06054b50);
    zip_detail::put16(archive, 0);
    zip_detail::put16(archive, 0);
    // The count is stored twice: entries on this disk, then entries in the whole archive.
    zip_detail::put16(archive, static_cast<std::uint32_t>(parts.size()));
    zip_detail::put16(archive, static_cast<std::uint32_t>(parts.size()));
    zip_detail::put32(archive, static_cast<std::uint32_t>(directory.size()));
    zip_detail::put32(archive, directory_offset);
    zip_detail::put16(archive, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    // A stream that failed to open stays failed through the write, so this one check covers both.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline const std::string SHEET_HEAD = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                                      R"(<sheetData>)";
inline const std::string SHEET_TAIL = "</sheetData></worksheet>";

inline std::string sheet_xml(const std::string& sheet_data) { return SHEET_HEAD + sheet_data + SHEET_TAIL; }

// The sheet at index i gets sheetId and r:id number i + 1, so the first is rId1. The matching
// relationships must therefore stand first, in the same order, in the list given to
// relationships_xml.
inline std::string workbook_xml(const std::vector<std::string>& sheet_names) {
    std::string sheets;
    for (std::size_t i = 0; i < sheet_names.size(); ++i) {
        sheets += R"(<sheet name=")" + sheet_names[i] + R"(" sheetId=")" + std::to_string(i + 1) + R"(" r:id="rId)" +
                  std::to_string(i + 1) + R"("/>)";
    }
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" +
           sheets + "</sheets></workbook>";
}

// Ids follow list position. The first string is only the last segment of the type URI, such as
// "worksheet"; the target is written unchanged, relative or absolute.
inline std::string relationships_xml(const std::vector<std::pair<std::string, std::string>>& type_and_target) {
    std::string out = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (std::size_t i = 0; i < type_and_target.size(); ++i) {
        out += R"(<Relationship Id="rId)" + std::to_string(i + 1) +
               R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" +
               type_and_target[i].first + R"(" Target=")" + type_and_target[i].second + R"("/>)";
    }
    return out + "</Relationships>";
}

// A cell of type "s" refers to an item by its position here, counted from 0.
inline std::string shared_strings_xml(const std::vector<std::string>& items) {
    std::string out = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (const std::string& item : items) out += "<si><t>" + item + "</t></si>";
    return out + "</sst>";
}

// The parts of an .xlsx with one sheet per entry of `sheets` (name, <sheetData> content) in the
// usual places.
inline std::vector<Part> xlsx_parts(const std::vector<std::pair<std::string, std::string>>& sheets,
                                    const std::vector<std::string>& shared_strings = {}) {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> relationships;
    std::vector<Part> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        names.push_back(sheets[i].first);
        // Relative to xl/, the workbook's folder; the part's own name needs that prefix added.
        const std::string target = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        relationships.emplace_back("worksheet", target);
        parts.push_back({"xl/" + target, sheet_xml(sheets[i].second)});
    }
    // Added after the sheets so that their ids stay aligned: with two sheets this becomes rId3. An
    // empty list makes neither part nor relationship.
    if (!shared_strings.empty()) {
        relationships.emplace_back("sharedStrings", "sharedStrings.xml");
        parts.push_back({"xl/sharedStrings.xml", shared_strings_xml(shared_strings)});
    }
    // No _rels/.rels or [Content_Types].xml is made, so a reader has to find the workbook by its
    // usual name.
    parts.push_back({"xl/workbook.xml", workbook_xml(names)});
    parts.push_back({"xl/_rels/workbook.xml.rels", relationships_xml(relationships)});
    return parts;
}

inline void write_xlsx(const std::filesystem::path& path,
                       const std::vector<std::pair<std::string, std::string>>& sheets,
                       const std::vector<std::string>& shared_strings = {}, int level = 6) {
    write_zip(path, xlsx_parts(sheets, shared_strings), level);
}

}  // namespace semir::test
