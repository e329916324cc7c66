// [Content_Types].xml: tells a reader the kind of every part of the package.
#include "platform/documents/docx/docx_parts.h"

namespace semir::docx {
namespace {

constexpr const char* CONTENT_TYPES_NS = "http://schemas.openxmlformats.org/package/2006/content-types";

// Gives the type of parts with this extension that have no Override of their own.
void write_default(XmlEmitter& out, std::string_view extension, std::string_view type) {
    out.empty("Default", {{"Extension", extension}, {"ContentType", type}});
}

// Takes precedence over the extension's default for one part; the name is written as given, so it
// must already start with a slash, as in /word/document.xml.
void write_override(XmlEmitter& out, const ContentTypeOverride& override_entry) {
    out.empty("Override", {{"PartName", override_entry.part_name}, {"ContentType", override_entry.content_type}});
}

}  // namespace

void write_content_types(XmlEmitter& out, const std::vector<ContentTypeOverride>& overrides) {
    out.start("Types", {{"xmlns", CONTENT_TYPES_NS}});
    write_default(out, "rels", content_type::RELATIONSHIPS);
    write_default(out, "xml", content_type::XML);
    // Entries keep the caller's order and are not checked for duplicates; an empty list leaves
    // just the two defaults.
    for (const ContentTypeOverride& entry : overrides) write_override(out, entry);
    out.end();
}

}  // namespace semir::docx
