/*
 * Builds an XML document in memory through libxml2's text writer, which appends to a buffer that
 * State owns along with it. Calls follow document order: start opens an element, attribute works
 * only while that start tag is still open, text and nested elements come next, and end closes the
 * innermost element. Values pass through xml_safe_text first, and a negative libxml2 status
 * becomes an XmlWriteError.
 */
#include "platform/documents/xml_emitter.h"

#include "platform/text/utf8_text.h"

#include <libxml/xmlwriter.h>

#include <cstdint>

namespace semir {

struct XmlEmitter::State {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    bool finished = false;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        // The writer goes first because freeing it can still flush pending output into the buffer.
        if (writer != nullptr) xmlFreeTextWriter(writer);
        if (buffer != nullptr) xmlBufferFree(buffer);
    }
};

namespace {

const xmlChar* as_xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void check(int status) {
    if (status < 0) throw XmlWriteError("XML 문서를 만드는 중 오류가 발생했습니다 (메모리 부족)");
}

bool allowed_in_xml(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string xml_safe_text(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code_point = 0;
        const std::size_t length = decode_utf8_at(text, i, &code_point);
        // A byte of 0x80 or above never stands alone in UTF-8, so length 1 there marks a broken
        // sequence. In 'a', 0xFF, 'b' only the middle byte is replaced; a U+FFFD already in the
        // input is three bytes long and is kept.
        const bool malformed = length == 1 && static_cast<unsigned char>(text[i]) >= 0x80;
        if (malformed) {
            safe += UTF8_REPLACEMENT_CHARACTER;
        } else if (allowed_in_xml(code_point)) {
            safe.append(text.substr(i, length));
        }
        i += length;
    }
    return safe;
}

XmlEmitter::XmlEmitter() : state_(std::make_unique<State>()) {
    state_->buffer = xmlBufferCreate();
    if (state_->buffer != nullptr) state_->writer = xmlNewTextWriterMemory(state_->buffer, 0);
    // Also reached when the buffer could not be created. A buffer already made is still freed, as
    // state_ is fully constructed before the throw.
    if (state_->writer == nullptr) check(-1);
    check(xmlTextWriterStartDocument(state_->writer, "1.0", "UTF-8", "yes"));
}

XmlEmitter::~XmlEmitter() = default;

void XmlEmitter::start(const char* name, std::initializer_list<XmlAttribute> attributes) {
    check(xmlTextWriterStartElement(state_->writer, as_xml(name)));
    for (const auto& [attribute_name, value] : attributes) attribute(attribute_name, value);
}

void XmlEmitter::attribute(const char* name, std::string_view value) {
    // The copy supplies the terminating zero a string_view may lack; with U+0000 dropped, no value
    // is cut short at an embedded zero.
    const std::string safe = xml_safe_text(value);
    check(xmlTextWriterWriteAttribute(state_->writer, as_xml(name), as_xml(safe.c_str())));
}

void XmlEmitter::text(std::string_view value) {
    const std::string safe = xml_safe_text(value);
    check(xmlTextWriterWriteString(state_->writer, as_xml(safe.c_str())));
}

void XmlEmitter::end() { check(xmlTextWriterEndElement(state_->writer)); }

void XmlEmitter::empty(const char* name, std::initializer_list<XmlAttribute> attributes) {
    start(name, attributes);
    end();
}

void XmlEmitter::text_element(const char* name, std::string_view value,
                              std::initializer_list<XmlAttribute> attributes) {
    start(name, attributes);
    text(value);
    end();
}

std::string XmlEmitter::finish() {
    // Once both steps have succeeded, a repeated call only copies the buffer again.
    if (!state_->finished) {
        check(xmlTextWriterEndDocument(state_->writer));
        // Output still held by the writer would otherwise be missing from the buffer read below.
        check(xmlTextWriterFlush(state_->writer));
        state_->finished = true;
    }
    const xmlChar* content = xmlBufferContent(state_->buffer);
    return std::string(reinterpret_cast<const char*>(content),
                       static_cast<std::size_t>(xmlBufferLength(state_->buffer)));
}

}  // namespace semir
