#pragma once
// The one place where XML text is produced for the packages we write (.docx parts). Element and
// attribute names come from our own code; every value and text goes through here and is escaped by
// libxml2's xmlTextWriter. Characters that XML 1.0 cannot carry at all (control characters copied
// out of a PDF, broken UTF-8) are dropped or replaced, so user text can never make a part unreadable.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace semir {

// libxml2 could not produce the XML (in practice: out of memory).
class XmlWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using XmlAttribute = std::pair<const char*, std::string_view>;

class XmlEmitter {
public:
    // Starts the document with <?xml version="1.0" encoding="UTF-8" standalone="yes"?>.
    XmlEmitter();
    ~XmlEmitter();
    XmlEmitter(const XmlEmitter&) = delete;
    XmlEmitter& operator=(const XmlEmitter&) = delete;

    void start(const char* name, std::initializer_list<XmlAttribute> attributes = {});
    void attribute(const char* name, std::string_view value);
    void text(std::string_view value);
    void end();
    // <name a="v"/>
    void empty(const char* name, std::initializer_list<XmlAttribute> attributes = {});
    // <name a="v">text</name>
    void text_element(const char* name, std::string_view value, std::initializer_list<XmlAttribute> attributes = {});

    // Closes what is still open and returns the whole document (UTF-8).
    [[nodiscard]] std::string finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The text as XML 1.0 may carry it: invalid UTF-8 sequences become U+FFFD, characters outside the
// XML character range (C0 controls other than tab, line feed and carriage return; U+FFFE, U+FFFF)
// are dropped.
[[nodiscard]] std::string xml_safe_text(std::string_view text);

}  // namespace semir
