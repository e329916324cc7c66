// Relationship parts (_rels/*.rels): how one part refers to the others.
#include "platform/documents/docx/docx_parts.h"

namespace semir::docx {
namespace {

// Writes a list of relationships as one XML part, one empty element per entry in list order.
constexpr const char* RELATIONSHIPS_NS = "http://schemas.openxmlformats.org/package/2006/relationships";

void write_relationship(XmlEmitter& out, const Relationship& relationship) {
    out.empty("Relationship", {{"Id", relationship.id}, {"Type", relationship.type}, {"Target", relationship.target}});
}

}  // namespace

// Ids and targets are written as given, so the caller must keep ids unique within a list and
// targets relative to the right folder.
void write_relationships(XmlEmitter& out, const std::vector<Relationship>& relationships) {
    out.start("Relationships", {{"xmlns", RELATIONSHIPS_NS}});
    for (const Relationship& relationship : relationships) write_relationship(out, relationship);
    out.end();
}

}  // namespace semir::docx
