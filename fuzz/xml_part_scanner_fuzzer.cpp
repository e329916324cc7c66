// Reads arbitrary bytes with the package-part XML scanner, cut into blocks of a size the input
// chooses, and with libxml2's SAX2 parser. Any crash or leak is a finding, and so is a document that
// libxml2 reads to its end as well-formed while the scanner calls it damaged or hands over other
// events (the scanner may refuse more than libxml2, never less, never differently).
// The first byte of an input is the block size; run with -dict=fuzz/xml_part_scanner.dict.

#include "platform/documents/xml_part_scanner.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using semir::XmlAttribute;
using semir::XmlAttributes;
using semir::XmlPartScanner;

// The events as one text; runs of text joined, so that where a parser splits a run does not matter.
struct Transcript final : semir::XmlPartHandler {
    std::string text;
    bool in_text = false;

    void element(std::string_view name) {
        text += '<';
        text += name;
        in_text = false;
    }
    void attribute(std::string_view name, std::string_view value, bool namespaced) {
        text += namespaced ? " ns:" : " ";
        text += name;
        text += '=';
        text += value;
    }
    bool on_element(std::string_view name, const XmlAttributes& attributes) override {
        element(name);
        for (const XmlAttribute& a : attributes) attribute(a.local_name, a.value, a.namespaced);
        text += '>';
        return true;
    }
    void on_end_element(std::string_view name) override {
        text += "</";
        text += name;
        text += '>';
        in_text = false;
    }
    void on_text(std::string_view piece) override {
        if (!in_text) text += '\'';
        text += piece;
        in_text = true;
    }
};

struct Libxml2Run {
    Transcript transcript;
    xmlParserCtxtPtr parser = nullptr;
    bool had_dtd = false;
};

void start_element(void* context, const xmlChar* local_name, const xmlChar*, const xmlChar*, int, const xmlChar**,
                   int attribute_count, int, const xmlChar** attributes) {
    Transcript& t = static_cast<Libxml2Run*>(context)->transcript;
    t.element(reinterpret_cast<const char*>(local_name));
    for (int i = 0; i < attribute_count; ++i) {
        const xmlChar* const* a = attributes + i * 5;
        t.attribute(reinterpret_cast<const char*>(a[0]),
                    std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3])),
                    a[2] != nullptr && *a[2] != '\0');
    }
    t.text += '>';
}
void end_element(void* context, const xmlChar* local_name, const xmlChar*, const xmlChar*) {
    static_cast<Libxml2Run*>(context)->transcript.on_end_element(reinterpret_cast<const char*>(local_name));
}
void characters(void* context, const xmlChar* text, int length) {
    static_cast<Libxml2Run*>(context)->transcript.on_text(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}
// A document type declaration is never read further: the scanner refuses it, so there is nothing to
// compare, and its entities are not to be expanded here either.
void internal_subset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Libxml2Run& run = *static_cast<Libxml2Run*>(context);
    run.had_dtd = true;
    xmlStopParser(run.parser);
}
void ignore_error(void*, xmlErrorPtr) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t block = 1 + data[0] % 64;
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);

    Transcript scanned;
    XmlPartScanner scanner;
    XmlPartScanner::Outcome outcome = XmlPartScanner::Outcome::more;
    for (std::size_t at = 0; outcome == XmlPartScanner::Outcome::more;) {
        const std::size_t count = std::min(block, xml.size() - at);
        std::memcpy(scanner.room(std::max<std::size_t>(count, 1)).data(), xml.data() + at, count);
        scanner.commit(count);
        at += count;
        outcome = scanner.scan(scanned, count == 0);
    }

    if (!semir::is_utf8_xml(xml)) return 0;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = start_element;
    sax.endElementNs = end_element;
    sax.characters = characters;
    sax.cdataBlock = characters;
    sax.ignorableWhitespace = characters;
    sax.internalSubset = internal_subset;
    sax.serror = ignore_error;
    Libxml2Run reference;
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, &reference, nullptr, 0, "fuzz");
    if (parser == nullptr) return 0;
    reference.parser = parser;
    // Without entity substitution libxml2 hands "&amp;" in an attribute value over as "&#38;", for a
    // tree builder to decode later; the scanner hands over the character itself.
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const int status = xmlParseChunk(parser, xml.data(), static_cast<int>(xml.size()), 1);
    const bool well_formed = status == XML_ERR_OK && parser->wellFormed != 0 && parser->nsWellFormed != 0;
    xmlFreeParserCtxt(parser);
    if (!well_formed || reference.had_dtd) return 0;
    if (outcome != XmlPartScanner::Outcome::finished || scanned.text != reference.transcript.text) __builtin_trap();
    return 0;
}
