#include "platform/documents/xml_part_scanner.h"

#include "platform/text/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace semir {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view view(const char* begin, const char* end) {
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// ---- names ----

// What a byte may be in a name: one of its ASCII characters, one that may also start it, or part of
// a longer UTF-8 character (any of which a name may hold here).
enum : unsigned char { IN_NAME = 1, STARTS_NAME = 2, NON_ASCII = 4 };

constexpr std::array<unsigned char, 256> name_bytes() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        unsigned char kind = 0;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':') kind = IN_NAME | STARTS_NAME;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') kind = IN_NAME;
        if (c >= 0x80) kind = STARTS_NAME | NON_ASCII;
        table[static_cast<std::size_t>(c)] = kind;
    }
    return table;
}
constexpr std::array<unsigned char, 256> NAME_BYTES = name_bytes();

bool starts_name(char c) { return (NAME_BYTES[static_cast<unsigned char>(c)] & STARTS_NAME) != 0; }

// Length of the well-formed UTF-8 sequence at text[at] if it is an XML character, else 0. Besides
// what UTF-8 itself forbids, XML leaves out U+FFFE and U+FFFF.
std::size_t xml_character_length(std::string_view text, std::size_t at) {
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 3 && text[at] == '\xEF' && text[at + 1] == '\xBF' &&
        (text[at + 2] == '\xBE' || text[at + 2] == '\xBF'))
        return 0;
    return length;
}

// The end of the name starting at `at` (its first byte already checked), or nothing when a byte in
// it is not UTF-8.
std::optional<const char*> name_end(const char* at, const char* end) {
    const char* p = at;
    while (true) {
        while (p < end && (NAME_BYTES[static_cast<unsigned char>(*p)] & IN_NAME) != 0) ++p;
        if (p == end || (NAME_BYTES[static_cast<unsigned char>(*p)] & NON_ASCII) == 0) return p;
        const std::size_t length = xml_character_length(view(p, end), 0);
        if (length == 0) {
            // A sequence cut by the end of the input may yet be whole: let the caller wait for more.
            if (end - p < 4) return end;
            return std::nullopt;
        }
        p += length;
    }
}

std::string_view local_name_of(std::string_view qualified) {
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// ---- character data ----

enum class Context { text, cdata, attribute };
enum : unsigned char { PLAIN = 0, CHANGES = 1, INVALID = 2, MULTIBYTE = 3 };

// What each byte is in a context: kept as it is, changed on the way out (a reference, a line end, a
// blank in an attribute), the lead of a longer UTF-8 sequence, or not allowed.
constexpr std::array<unsigned char, 256> byte_classes(Context context) {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        unsigned char kind = PLAIN;
        if (c < 0x20) kind = INVALID;
        if (c == '\t' || c == '\n') kind = context == Context::attribute ? CHANGES : PLAIN;
        if (c == '\r') kind = CHANGES;
        if (c == '&' && context != Context::cdata) kind = CHANGES;
        if (c == '<' && context == Context::attribute) kind = INVALID;
        if (c >= 0x80) kind = MULTIBYTE;
        table[static_cast<std::size_t>(c)] = kind;
    }
    return table;
}
constexpr std::array<unsigned char, 256> TEXT_BYTES = byte_classes(Context::text);
constexpr std::array<unsigned char, 256> CDATA_BYTES = byte_classes(Context::cdata);
constexpr std::array<unsigned char, 256> ATTRIBUTE_BYTES = byte_classes(Context::attribute);

bool is_xml_character(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character an entity or character reference ("amp", "#38", "#x26") stands for. The five
// predefined entities are the only named ones: a package part declares no others.
std::optional<std::uint32_t> referenced_character(std::string_view name) {
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) return std::nullopt;
    }
    if (!is_xml_character(value)) return std::nullopt;
    return value;
}

// `raw` as the document means it: references replaced, each line end ("\r\n" or "\r") made "\n", and
// in an attribute value every blank made a space. Nothing changes in most texts, and then the view
// of `raw` itself comes back; otherwise the text is appended to `out` and a view of it comes back.
// Nothing when `raw` holds a byte that is not UTF-8, a character XML does not allow, or a broken
// reference.
std::optional<std::string_view> character_data(std::string_view raw, Context context, std::string& out) {
    const std::array<unsigned char, 256>& classes = context == Context::text    ? TEXT_BYTES
                                                    : context == Context::cdata ? CDATA_BYTES
                                                                                : ATTRIBUTE_BYTES;
    const std::size_t start = out.size();
    bool changed = false;
    std::size_t kept_from = 0;  // raw[kept_from, i) is still to be copied when the text has changed
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        const unsigned char kind = classes[static_cast<unsigned char>(c)];
        if (kind == PLAIN) {
            ++i;
            continue;
        }
        if (kind == INVALID) return std::nullopt;
        if (kind == MULTIBYTE) {
            const std::size_t length = xml_character_length(raw, i);
            if (length == 0) return std::nullopt;
            i += length;
            continue;
        }
        changed = true;
        out.append(raw.data() + kept_from, i - kept_from);
        if (c == '&') {
            const std::size_t semicolon = raw.find(';', i + 1);
            if (semicolon == std::string_view::npos) return std::nullopt;
            const std::optional<std::uint32_t> character = referenced_character(raw.substr(i + 1, semicolon - i - 1));
            if (!character) return std::nullopt;
            append_utf8(out, *character);
            i = semicolon + 1;
        } else if (c == '\r') {
            out.push_back(context == Context::attribute ? ' ' : '\n');
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
        } else {  // a tab or line feed in an attribute value
            out.push_back(' ');
            ++i;
        }
        kept_from = i;
    }
    if (!changed) return raw;
    out.append(raw.data() + kept_from, raw.size() - kept_from);
    return std::string_view(out).substr(start);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::optional<std::string_view> XmlAttributes::find(std::string_view local_name, bool namespaced) const {
    for (const XmlAttribute& attribute : attributes_) {
        if (attribute.namespaced == namespaced && attribute.local_name == local_name) return attribute.value;
    }
    return std::nullopt;
}

bool is_utf8_xml(std::string_view head) {
    if (head.size() >= 2) {
        const unsigned char first = static_cast<unsigned char>(head[0]);
        const unsigned char second = static_cast<unsigned char>(head[1]);
        // Byte order marks of UTF-16, or its "<" with a zero byte beside it.
        if ((first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE) || first == 0 || second == 0)
            return false;
    }
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    if (!head.starts_with("<?xml")) return true;
    std::string_view declaration = head.substr(0, head.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return true;
    declaration.remove_prefix(key + std::string_view("encoding").size());
    const std::size_t quote = declaration.find_first_of("\"'");
    if (quote == std::string_view::npos) return true;
    const std::string_view value =
        declaration.substr(quote + 1, declaration.find(declaration[quote], quote + 1) - quote - 1);
    return equals_ignoring_ascii_case(value, "UTF-8") || equals_ignoring_ascii_case(value, "UTF8");
}

std::span<char> XmlPartScanner::room(std::size_t bytes) {
    if (begin_ > 0 && (begin_ == end_ || buffer_.size() - end_ < bytes)) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < bytes) buffer_.resize(std::max(end_ + bytes, buffer_.size() * 2));
    return std::span<char>(buffer_.data() + end_, buffer_.size() - end_);
}

void XmlPartScanner::commit(std::size_t bytes) { end_ = std::min(end_ + bytes, buffer_.size()); }

XmlPartScanner::Outcome XmlPartScanner::scan(XmlPartHandler& handler, bool last) {
    const char* const base = buffer_.data();
    const char* at = base + begin_;
    const char* const end = base + end_;
    if (at_document_start_) {
        if (end - at < 3 && !last) return Outcome::more;
        if (end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0) at += 3;  // a UTF-8 byte order mark
        at_document_start_ = false;
    }
    while (at < end) {
        if (*at == '<') {
            const Step step = markup(at, end, last, handler);
            if (step == Step::done) continue;
            if (step == Step::need_more && !last) break;
            return step == Step::stopped ? Outcome::stopped : Outcome::damaged;
        }
        const char* next = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        if (next == nullptr) {
            if (!last) break;  // the text may go on in the next block
            next = end;
        }
        if (!text(at, next, false, handler)) return Outcome::damaged;
        at = next;
    }
    begin_ = static_cast<std::size_t>(at - base);
    if (last) return root_seen_ && open_ends_.empty() ? Outcome::finished : Outcome::damaged;
    return end_ - begin_ > MAX_TOKEN_BYTES ? Outcome::damaged : Outcome::more;
}

XmlPartScanner::Step XmlPartScanner::markup(const char*& at, const char* end, bool last, XmlPartHandler& handler) {
    const std::string_view rest = view(at, end);
    // The shortest markup that says what it is: "<![CDATA[".
    if (rest.size() < 9 && !last) return Step::need_more;
    if (rest.starts_with("</")) return end_tag(at, end, handler);
    if (rest.starts_with("<?")) {  // the XML declaration or a processing instruction: nothing to hand over
        const std::size_t close = rest.find("?>", 2);
        if (close == std::string_view::npos) return Step::need_more;
        at += close + 2;
        return Step::done;
    }
    if (rest.starts_with("<!--")) {
        const std::size_t close = rest.find("-->", 4);
        if (close == std::string_view::npos) return Step::need_more;
        at += close + 3;
        return Step::done;
    }
    if (rest.starts_with("<![CDATA[")) {
        if (open_ends_.empty()) return Step::damaged;
        const std::size_t close = rest.find("]]>", 9);
        if (close == std::string_view::npos) return Step::need_more;
        if (!text(at + 9, at + close, true, handler)) return Step::damaged;
        at += close + 3;
        return Step::done;
    }
    if (rest.starts_with("<!")) return Step::damaged;  // a document type declaration, or not XML
    return start_tag(at, end, handler);
}

XmlPartScanner::Step XmlPartScanner::start_tag(const char*& at, const char* end, XmlPartHandler& handler) {
    const char* p = at + 1;
    if (p == end) return Step::need_more;
    if (!starts_name(*p)) return Step::damaged;
    const std::optional<const char*> name_stop = name_end(p, end);
    if (!name_stop) return Step::damaged;
    const std::string_view name = view(p, *name_stop);
    p = *name_stop;

    attributes_.clear();
    // Decoded values are never longer than the input they come from: reserving that much keeps the
    // views of earlier values valid while later ones are added.
    decoded_.clear();
    decoded_.reserve(static_cast<std::size_t>(end - at));
    bool empty = false;
    while (true) {
        const char* blanks = p;
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return Step::need_more;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == end) return Step::need_more;
            if (p[1] != '>') return Step::damaged;
            p += 2;
            empty = true;
            break;
        }
        if (p == blanks || !starts_name(*p)) return Step::damaged;
        const std::optional<const char*> attribute_stop = name_end(p, end);
        if (!attribute_stop) return Step::damaged;
        const std::string_view attribute = view(p, *attribute_stop);
        p = *attribute_stop;
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return Step::need_more;
        if (*p != '=') return Step::damaged;
        ++p;
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return Step::need_more;
        if (*p != '"' && *p != '\'') return Step::damaged;
        const char* value_begin = p + 1;
        const char* value_end =
            static_cast<const char*>(std::memchr(value_begin, *p, static_cast<std::size_t>(end - value_begin)));
        if (value_end == nullptr) return Step::need_more;
        p = value_end + 1;
        const std::optional<std::string_view> value =
            character_data(view(value_begin, value_end), Context::attribute, decoded_);
        if (!value) return Step::damaged;
        if (attribute == "xmlns" || attribute.starts_with("xmlns:")) continue;  // a namespace declaration
        const std::size_t colon = attribute.find(':');
        attributes_.push_back(colon == std::string_view::npos
                                  ? XmlAttribute{attribute, *value, false}
                                  : XmlAttribute{attribute.substr(colon + 1), *value, true});
    }
    if (open_ends_.empty() && root_seen_) return Step::damaged;  // a second root element
    root_seen_ = true;
    at = p;
    if (!empty) {
        if (open_ends_.size() >= MAX_DEPTH) return Step::damaged;
        open_names_.append(name);
        open_ends_.push_back(open_names_.size());
    }
    text_run_bytes_ = 0;
    const std::string_view local_name = local_name_of(name);
    if (!handler.on_element(local_name, XmlAttributes(attributes_))) return Step::stopped;
    if (empty) handler.on_end_element(local_name);
    return Step::done;
}

XmlPartScanner::Step XmlPartScanner::end_tag(const char*& at, const char* end, XmlPartHandler& handler) {
    const char* close = static_cast<const char*>(std::memchr(at, '>', static_cast<std::size_t>(end - at)));
    if (close == nullptr) return Step::need_more;
    std::string_view name = view(at + 2, close);
    while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
    if (open_ends_.empty()) return Step::damaged;
    const std::size_t open_start = open_ends_.size() > 1 ? open_ends_[open_ends_.size() - 2] : 0;
    if (std::string_view(open_names_).substr(open_start) != name) return Step::damaged;
    open_names_.resize(open_start);
    open_ends_.pop_back();
    at = close + 1;
    text_run_bytes_ = 0;
    handler.on_end_element(local_name_of(name));
    return Step::done;
}

bool XmlPartScanner::text(const char* begin, const char* end, bool cdata, XmlPartHandler& handler) {
    if (open_ends_.empty()) return std::all_of(begin, end, is_blank);  // outside the root: white space only
    text_run_bytes_ += static_cast<std::size_t>(end - begin);
    if (text_run_bytes_ > MAX_TOKEN_BYTES) return false;
    decoded_.clear();
    const std::optional<std::string_view> data =
        character_data(view(begin, end), cdata ? Context::cdata : Context::text, decoded_);
    if (!data) return false;
    if (!data->empty()) handler.on_text(*data);
    return true;
}

}  // namespace semir
