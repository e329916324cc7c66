// word/settings.xml: document-wide settings.
#include "platform/documents/docx/docx_parts.h"

namespace semir::docx {
namespace {

constexpr const char* W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Word 2013 and later: without it Word opens the file in compatibility mode.
void write_compatibility(XmlEmitter& out) {
    out.start("w:compat");
    out.empty(
        "w:compatSetting",
        {{"w:name", "compatibilityMode"}, {"w:uri", "http://schemas.microsoft.com/office/word"}, {"w:val", "15"}});
    out.end();
}

}  // namespace

void write_settings(XmlEmitter& out) {
    out.start("w:settings", {{"xmlns:w", W_NS}});
    out.empty("w:zoom", {{"w:percent", "100"}});
    out.empty("w:defaultTabStop", {{"w:val", "800"}});
    out.empty("w:characterSpacingControl", {{"w:val", "doNotCompress"}});
    write_compatibility(out);
    out.end();
}

}  // namespace semir::docx
