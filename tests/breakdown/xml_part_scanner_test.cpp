// The scanner that reads the XML of package parts: what it hands over from well-formed XML, wherever
// the input is cut into blocks, and where it stops on XML that is not well-formed.

#include "platform/documents/xml_part_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace semir {
namespace {

using Events = std::vector<std::string>;

// One line per event: "<name a=1 ns:b=2>", "</name>", "'text" (pieces of one run joined).
class Recorder final : public XmlPartHandler {
public:
    explicit Recorder(std::string stop_at = {}) : stop_at_(std::move(stop_at)) {}
    Events events;

    // Names and values arrive as string views; building an owned string copies them, so the
    // recorded events stay valid whatever the scanner later does with its buffer.
    bool on_element(std::string_view name, const XmlAttributes& attributes) override {
        std::string line = "<" + std::string(name);
        for (const XmlAttribute& attribute : attributes) {
            // Only the presence of a prefix is kept, not the prefix itself: r:id and xml:space are
            // recorded as "ns:id" and "ns:space".
            line += std::string(" ") + (attribute.namespaced ? "ns:" : "") + std::string(attribute.local_name) + "=" +
                    std::string(attribute.value);
        }
        events.push_back(line + ">");
        // The event is pushed before false asks the scanner to stop, so the stopping element is
        // the last one recorded.
        return name != stop_at_;
    }
    void on_end_element(std::string_view name) override { events.push_back("</" + std::string(name) + ">"); }
    void on_text(std::string_view text) override {
        // One run may arrive in several calls, depending on where the input was cut. Joining them
        // makes the list the same for every piece size. Tag lines begin with '<', so the leading
        // quote is enough to recognise an open run.
        if (!events.empty() && events.back().starts_with("'")) {
            events.back() += text;
        } else {
            events.push_back("'" + std::string(text));
        }
    }

private:
    std::string stop_at_;
};

struct Scanned {
    Events events;
    XmlPartScanner::Outcome outcome;
};

// Feeds `xml` to a scanner in pieces of `piece` bytes, then the end of the input.
Scanned scan_in_pieces(std::string_view xml, std::size_t piece, const std::string& stop_at = {}) {
    // Five bytes in pieces of 2 are committed as 2, 2, 1 and then 0; the empty round is what tells
    // the scanner that the input has ended. A piece must therefore be at least 1, since 0 would
    // announce the end before any byte was fed.
    XmlPartScanner scanner;
    Recorder recorder(stop_at);
    std::size_t at = 0;
    while (true) {
        const std::size_t count = std::min(piece, xml.size() - at);
        // The last round copies nothing but still asks for one byte, so the request is never for
        // zero.
        const std::span<char> room = scanner.room(std::max<std::size_t>(count, 1));
        std::memcpy(room.data(), xml.data() + at, count);
        scanner.commit(count);
        at += count;
        const XmlPartScanner::Outcome outcome = scanner.scan(recorder, count == 0);
        // This is the only way out of the loop, so the scanner has to give something other than
        // `more` once it has been told of the end.
        if (outcome != XmlPartScanner::Outcome::more) return {recorder.events, outcome};
    }
}

TEST(XmlPartScanner, HandsOverElementsAttributesAndTextWhereverTheInputIsCut) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<!-- saved by hand -->"
        "<sst xmlns=\"urn:main\" xmlns:r=\"urn:rel\" count='2'>"
        "<si r:id=\"rId1\" xml:space=\"preserve\"><t>공사 &amp; 자재 &lt;1&gt; &#xAC00;&#44053;</t></si>"
        "<?ignored processing instruction?>"
        "<si><t>line\r\nnext\rlast</t><rPh/></si>"
        "<x:b x:v=\"a&#10;b\tc\r\nd\" w = \"&quot;'&apos;\">"
        "<![CDATA[<kept> & \"as is\"]]>"
        "</x:b >"
        "</sst>\n";
    // The byte order mark, declaration, comment, processing instruction and xmlns declarations
    // leave no event. In text, "\r\n" and a lone "\r" both become "\n". In the attribute, the
    // newline written as &#10; survives, while the literal tab and the literal "\r\n" become one
    // space each. An element closed in its own tag, like <rPh/>, still gives both a start and an
    // end event.
    const Events expected = {
        "<sst count=2>",
        "<si ns:id=rId1 ns:space=preserve>",
        "<t>",
        "'공사 & 자재 <1> 가강",
        "</t>",
        "</si>",
        "<si>",
        "<t>",
        "'line\nnext\nlast",
        "</t>",
        "<rPh>",
        "</rPh>",
        "</si>",
        "<b ns:v=a\nb c d w=\"'\'>",
        "'<kept> & \"as is\"",
        "</b>",
        "</sst>",
    };
    // Pieces of one byte split every multi-byte character, reference, "\r\n" pair and "]]>"; the
    // largest size passes the whole document at once. ASSERT ends the test at the first size that
    // differs, so one fault is not reported hundreds of times.
    for (std::size_t piece = 1; piece <= xml.size(); ++piece) {
        const Scanned scanned = scan_in_pieces(xml, piece);
        ASSERT_EQ(scanned.outcome, XmlPartScanner::Outcome::finished) << "pieces of " << piece;
        ASSERT_EQ(scanned.events, expected) << "pieces of " << piece;
    }
}

TEST(XmlPartScanner, StopsAtDamageHavingHandedOverWhatCameBefore) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // Well-formed on its own as far as it goes, this start gives four events. Cases that place the
    // damage after it can check that those events were still handed over.
    const std::string head = "<a><b>1</b>";
    const Case cases[] = {
        {"an end tag that does not match", head + "<c></a>"},
        {"cut short", head + "<c>2"},
        {"a tag cut short", head + "<c r=\"1"},
        {"an entity no part declares", head + "&nbsp;</a>"},
        {"a reference to a surrogate", head + "&#xD800;</a>"},
        {"a reference to NUL", head + "&#0;</a>"},
        {"a reference without its semicolon", head + "&amp</a>"},
        {"a byte that is not UTF-8", head + "\xFF</a>"},
        {"an overlong UTF-8 form", head + "\xC0\xAF</a>"},
        {"U+FFFF, not an XML character", head + "\xEF\xBF\xBF</a>"},
        {"a control character", head + "\x01</a>"},
        {"a second root element", head + "</a><a/>"},
        {"text after the root", head + "</a>x"},
        {"a '<' in an attribute value", head + "<c v=\"<\"/></a>"},
        {"an attribute without quotes", head + "<c v=1/></a>"},
        {"attributes not set apart", head + "<c v=\"1\"w=\"2\"/></a>"},
        {"a name that starts with a digit", head + "<1c/></a>"},
        {"a stray end tag", head + "</a></a>"},
        {"a document type declaration", "<!DOCTYPE a [<!ENTITY e \"x\">]>" + head + "&e;</a>"},
        {"CDATA outside the root", "<![CDATA[x]]>" + head + "</a>"},
        {"nothing at all", ""},
    };
    for (const Case& c : cases) {
        // The third size is larger than the text, so everything is committed in one go and the
        // damage is already in the buffer at the first scan.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.xml.size() + 1}) {
            const Scanned scanned = scan_in_pieces(c.xml, piece);
            EXPECT_EQ(scanned.outcome, XmlPartScanner::Outcome::damaged) << c.what << ", pieces of " << piece;
            if (c.xml.starts_with(head)) {
                // Only the beginning is compared, because a case may hand over more before its
                // damage, such as the "<c>" ahead of a wrong end tag. The size check has to come
                // first: std::equal reads four events without knowing where the list ends.
                const Events before = {"<a>", "<b>", "'1", "</b>"};
                ASSERT_GE(scanned.events.size(), before.size()) << c.what;
                EXPECT_TRUE(std::equal(before.begin(), before.end(), scanned.events.begin())) << c.what;
            }
        }
    }
}

TEST(XmlPartScanner, TheHandlerCanStopTheReading) {
    // No "</b>" is expected although <b/> closes itself: after the handler's false nothing more is
    // handed over.
    const Scanned scanned = scan_in_pieces("<a><b/><c>never</c></a>", 3, "b");
    EXPECT_EQ(scanned.outcome, XmlPartScanner::Outcome::stopped);
    EXPECT_EQ(scanned.events, (Events{"<a>", "<b>"}));
}

TEST(XmlPartScanner, ARunOfTextLongerThanItHoldsIsDamage) {
    // Text that never ends is not held without bound: past the limit the part is damaged.
    XmlPartScanner scanner;
    Recorder recorder;
    const std::string block(1024 * 1024, 'a');
    std::size_t fed = 0;
    XmlPartScanner::Outcome outcome = XmlPartScanner::Outcome::more;
    // The second condition ends the loop even if the scanner never reports damage; the checks
    // below then fail instead of the test running on.
    for (bool first = true; outcome == XmlPartScanner::Outcome::more && fed < 2 * XmlPartScanner::MAX_TOKEN_BYTES;
         first = false) {
        const std::string piece = first ? "<a>" + block : block;
        const std::span<char> room = scanner.room(piece.size());
        std::memcpy(room.data(), piece.data(), piece.size());
        scanner.commit(piece.size());
        fed += piece.size();
        // The end is never announced, so the damage can only come from the length of the run and
        // not from the missing </a>.
        outcome = scanner.scan(recorder, false);
    }
    EXPECT_EQ(outcome, XmlPartScanner::Outcome::damaged);
    // The limit can only be noticed after a whole block is committed, and the first piece carries
    // three extra bytes for "<a>"; two blocks of slack cover both.
    EXPECT_LE(fed, XmlPartScanner::MAX_TOKEN_BYTES + 2 * block.size());
    EXPECT_EQ(recorder.events, Events{"<a>"});
}

// A run of text handed over in pieces (CDATA sections, comments between them) counts whole: a part
// cannot pass more text in one run than the scanner would hold at once.
TEST(XmlPartScanner, ARunOfTextInPiecesCountsWhole) {
    const std::string piece(1024 * 1024, 'a');
    std::string run;
    std::string cdata_run;
    // The division rounds down, so one piece more always takes the total past the limit, whatever
    // the remainder.
    for (std::size_t i = 0; i < XmlPartScanner::MAX_TOKEN_BYTES / piece.size() + 1; ++i) {
        run += piece + "<!---->";
        cdata_run += "<![CDATA[" + piece + "]]>";
    }
    for (const std::string& body : {run, cdata_run}) {
        const Scanned scanned = scan_in_pieces("<a>" + body + "</a>", 256 * 1024);
        EXPECT_EQ(scanned.outcome, XmlPartScanner::Outcome::damaged);
    }
    // The limit is per run: a tag between two long runs starts the count again.
    const std::string half(XmlPartScanner::MAX_TOKEN_BYTES / 2 + 1, 'b');
    const Scanned joined = scan_in_pieces("<a>" + half + "<!---->" + half + "<b/>" + half + "</a>", 256 * 1024);
    EXPECT_EQ(joined.outcome, XmlPartScanner::Outcome::damaged) << "two halves and one more make more than a run";
    const Scanned split = scan_in_pieces("<a>" + half + "<b/>" + half + "<b/>" + half + "</a>", 256 * 1024);
    EXPECT_EQ(split.outcome, XmlPartScanner::Outcome::finished);
}

// Nesting deeper than MAX_DEPTH is damage, reported at the first element too deep; up to it, read.
TEST(XmlPartScanner, NestingIsBounded) {
    const auto nested = [](std::size_t depth) {
        std::string xml;
        for (std::size_t i = 0; i < depth; ++i) xml += "<x>";
        for (std::size_t i = 0; i < depth; ++i) xml += "</x>";
        return xml;
    };
    const Scanned deepest = scan_in_pieces(nested(XmlPartScanner::MAX_DEPTH), 4096);
    EXPECT_EQ(deepest.outcome, XmlPartScanner::Outcome::finished);
    const Scanned too_deep = scan_in_pieces(nested(40000), 4096);
    EXPECT_EQ(too_deep.outcome, XmlPartScanner::Outcome::damaged);
    // One start event for each permitted level and nothing else: the first element too deep is not
    // handed over, and no end tag was reached.
    EXPECT_EQ(too_deep.events.size(), XmlPartScanner::MAX_DEPTH);
}

TEST(XmlPartScanner, TellsUtf8PartsFromPartsInOtherEncodings) {
    struct Case {
        std::string head;
        bool utf8;
    };
    // The last three heads contain NUL bytes, so their length is given; without it the string
    // would end at the first NUL. The final one has no byte order mark and must be told by its
    // zero bytes alone. A head with neither mark nor declaration, even an empty one, counts as
    // UTF-8.
    const Case cases[] = {
        {R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a/>)", true},
        {R"(<?xml version='1.0' encoding='utf-8'?><a/>)", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", true},
        {"<a/>", true},
        {"", true},
        {R"(<?xml version="1.0" encoding="EUC-KR"?><a/>)", false},
        {std::string("\xFF\xFE<\0?\0", 6), false},
        {std::string("\xFE\xFF\0<\0?", 6), false},
        {std::string("<\0?\0x\0", 6), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_utf8_xml(c.head), c.utf8) << c.head;
}

}  // namespace
}  // namespace semir
