// word/footer1.xml: the page number and the page count, centred at the foot of every page.
#include "platform/documents/docx/docx_parts.h"

namespace semir::docx {
namespace {

// A field that Word and LibreOffice compute when they lay the pages out; "1" stands until then.
void write_field(XmlEmitter& out, const char* instruction) {
    out.start("w:fldSimple", {{"w:instr", instruction}});
    out.start("w:r");
    out.text_element("w:t", "1");
    out.end();
    out.end();
}

}  // namespace

void write_page_number_footer(XmlEmitter& out) {
    out.start("w:ftr", {{"xmlns:w", WORDPROCESSING_NS}});
    out.start("w:p");
    out.start("w:pPr");
    out.empty("w:jc", {{"w:val", "center"}});
    out.end();
    write_field(out, " PAGE ");
    out.start("w:r");
    out.text_element("w:t", " / ", {{"xml:space", "preserve"}});
    out.end();
    write_field(out, " NUMPAGES ");
    out.end();
    out.end();
}

}  // namespace semir::docx
