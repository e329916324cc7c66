#pragma once
// Writers of the parts of a .docx package. Each writes one part's XML into the emitter it is given
// and knows nothing of zip paths or of the other parts; the packager (docx_package.h) decides which
// parts exist, where they go and how they refer to each other.

#include "platform/documents/docx/docx_document.h"
#include "platform/documents/xml_emitter.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace semir::docx {

inline constexpr const char* WORDPROCESSING_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* OFFICE_RELATIONSHIPS_NS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

namespace content_type {
inline constexpr const char* RELATIONSHIPS = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char* XML = "application/xml";
inline constexpr const char* DOCUMENT =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* STYLES = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char* SETTINGS = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr const char* FOOTER = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr const char* CORE_PROPERTIES = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* APP_PROPERTIES = "application/vnd.openxmlformats-officedocument.extended-properties+xml";
}  // namespace content_type

namespace relationship_type {
inline constexpr const char* OFFICE_DOCUMENT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* CORE_PROPERTIES =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* APP_PROPERTIES =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr const char* STYLES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* SETTINGS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char* FOOTER = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
}  // namespace relationship_type

// The document's relationship to its footer, when it has one (the page numbers).
inline constexpr const char* FOOTER_RELATIONSHIP_ID = "rId3";

struct ContentTypeOverride {
    std::string part_name;  // absolute part name, "/word/document.xml"
    std::string content_type;
};

struct Relationship {
    std::string id;      // "rId1"
    std::string type;    // one of relationship_type
    std::string target;  // relative to the source part's folder
};

// [Content_Types].xml: defaults for .rels and .xml, one override per part.
void write_content_types(XmlEmitter& out, const std::vector<ContentTypeOverride>& overrides);
// _rels/.rels and word/_rels/document.xml.rels.
void write_relationships(XmlEmitter& out, const std::vector<Relationship>& relationships);
// word/document.xml: the body on the document's page, with a reference to the footer when the
// pages are numbered.
void write_document_part(XmlEmitter& out, const Document& document);
// word/footer1.xml: "n / N", the page number and the page count, centred.
void write_page_number_footer(XmlEmitter& out);
// word/styles.xml: document defaults and every style of docx_document.h.
void write_styles(XmlEmitter& out);
// word/settings.xml: tab stops and Word's current compatibility mode (no "compatibility mode" banner).
void write_settings(XmlEmitter& out);
// docProps/core.xml.
void write_core_properties(XmlEmitter& out, const Properties& properties, std::chrono::sys_seconds created);
// docProps/app.xml.
void write_app_properties(XmlEmitter& out, std::string_view application);

}  // namespace semir::docx
