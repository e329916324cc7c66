// The whole .docx package as written to disk: its parts, the references between them, the body read
// back, and what happens to the user's file when writing fails.
#include "platform/documents/docx/docx_package.h"

#include "platform/documents/docx/docx_parts.h"
#include "platform/text/path_text.h"
#include "support/dates.h"
#include "support/docx_read_back.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace semir::docx {
namespace {

using test::ReadParagraph;
using test::ReadTable;

// A fresh folder for one test, removed afterwards.
class ScratchFolder {
public:
    [[nodiscard]] const std::filesystem::path& path() const { return folder_.path(); }
    // Directory order is unspecified, so the names are sorted to compare equal to a fixed list.
    // The tests use this to show that no temporary file stays behind.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            found.push_back(path_to_utf8(entry.path().filename()));
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    test::TempDir folder_{"semir-docx"};
};

void write_file(const std::filesystem::path& file, const std::string& content) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(file, std::ios::binary) << content;
}

// Yields seven body blocks: four paragraphs, a table, an empty paragraph and the signature.
// BodyReadsBackAsWritten addresses them by index 0 to 6, so adding or moving a block means
// changing that test. No creation time is set, which the clock test depends on.
Document sample_document() {
    Document document;
    document.properties.title = "검토의견서";
    document.properties.creator = "세미르";
    document.add_paragraph("검토의견서", STYLE_HEADING_1).alignment = Alignment::CENTER;
    document.add_paragraph().runs.push_back(
        docx::Run{.text = "※ 초안", .bold = false, .italic = true, .size_half_points = {}});
    document.add_paragraph().runs.push_back(
        docx::Run{.text = "□ 검토목적", .bold = true, .italic = false, .size_half_points = 24});
    document.add_paragraph("『공사』과 관련하여 검토하고자 함.");
    document.add_table({{"공사(용역)명", "시험 공사"}, {"원계약금액", "1,000,000원"}});
    document.add_paragraph();
    document.add_paragraph("책임건설사업관리기술인  홍길동  (인)").alignment = Alignment::RIGHT;
    return document;
}

// The map loses the order of the entries and keeps the last of any duplicates, so the test of the
// stored order reads the entry list directly.
std::map<std::string, std::string> entries_by_name(const std::filesystem::path& file) {
    std::map<std::string, std::string> entries;
    for (auto& entry : test::read_zip_entries(file)) entries[entry.name] = std::move(entry.bytes);
    return entries;
}

// Attribute values of every element with the given name in a small XML part.
std::vector<std::map<std::string, std::string>> elements(const std::string& xml, const std::string& name) {
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr, 0), &xmlFreeDoc);
    std::vector<std::map<std::string, std::string>> found;
    // A part that cannot be parsed gives an empty list; callers then fail on the entries they
    // miss.
    if (!document) return found;
    // Only direct children of the root are visited, which is enough for content types and
    // relationships because both are flat lists.
    for (xmlNode* node = xmlDocGetRootElement(document.get())->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || name != reinterpret_cast<const char*>(node->name)) continue;
        auto& attributes = found.emplace_back();
        for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            // libxml2 returns a newly allocated string here, which has to be copied into the map
            // before xmlFree releases it.
            xmlChar* value = xmlNodeListGetString(document.get(), attribute->children, 1);
            attributes[reinterpret_cast<const char*>(attribute->name)] = reinterpret_cast<const char*>(value);
            xmlFree(value);
        }
    }
    return found;
}

TEST(DocxPackage, StoresEveryPartContentTypesFirstAndEachPartIsWellFormed) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    save_docx(sample_document(), file);

    std::vector<std::string> names;
    for (const auto& entry : test::read_zip_entries(file)) {
        names.push_back(entry.name);
        // The parser's own messages are switched off; a null document is the sign of malformed
        // XML, and the failure then names the entry.
        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> parsed(
            xmlReadMemory(entry.bytes.data(), static_cast<int>(entry.bytes.size()), entry.name.c_str(), nullptr,
                          XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            &xmlFreeDoc);
        EXPECT_TRUE(parsed) << entry.name << " is not well-formed";
    }
    // The vector comparison pins the order in the archive as well as the set of parts, so a part
    // that is added, dropped or moved fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                               "docProps/app.xml", "word/document.xml", "word/styles.xml",
                                               "word/settings.xml", "word/_rels/document.xml.rels"}));
}

TEST(DocxPackage, EveryRelationshipPointsAtAPartWithTheMatchingContentType) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    save_docx(sample_document(), file);
    const auto entries = entries_by_name(file);

    std::map<std::string, std::string> content_types;  // part name -> type
    for (const auto& override_entry : elements(entries.at("[Content_Types].xml"), "Override")) {
        content_types[override_entry.at("PartName")] = override_entry.at("ContentType");
        // Part names start with a slash and archive entries do not: "/word/document.xml" is looked
        // up as "word/document.xml".
        EXPECT_TRUE(entries.contains(override_entry.at("PartName").substr(1))) << override_entry.at("PartName");
    }
    const std::map<std::string, std::string> expected_type = {
        {relationship_type::OFFICE_DOCUMENT, content_type::DOCUMENT},
        {relationship_type::CORE_PROPERTIES, content_type::CORE_PROPERTIES},
        {relationship_type::APP_PROPERTIES, content_type::APP_PROPERTIES},
        {relationship_type::STYLES, content_type::STYLES},
        {relationship_type::SETTINGS, content_type::SETTINGS}};
    std::set<std::string> types_seen;
    // Targets are relative to the folder of the part that owns the relationships, so "styles.xml"
    // listed for word/document.xml means "word/styles.xml", while those of the package itself
    // start at the root.
    for (const auto& [rels, folder_of_source] :
         {std::pair{"_rels/.rels", ""}, std::pair{"word/_rels/document.xml.rels", "word/"}}) {
        std::set<std::string> ids;
        for (const auto& relationship : elements(entries.at(rels), "Relationship")) {
            const std::string part = std::string(folder_of_source) + relationship.at("Target");
            SCOPED_TRACE(part);
            EXPECT_TRUE(ids.insert(relationship.at("Id")).second) << "ids are unique within one part";
            EXPECT_TRUE(entries.contains(part));
            // A part with no Override gets an empty type from operator[] and fails the comparison;
            // a relationship type outside the table above makes at() throw.
            EXPECT_EQ(content_types["/" + part], expected_type.at(relationship.at("Type")));
            types_seen.insert(relationship.at("Type"));
        }
    }
    // types_seen can only hold keys of expected_type, since at() has thrown for others, so equal
    // sizes mean that each of the five types occurred.
    EXPECT_EQ(types_seen.size(), expected_type.size()) << "every part is reachable from the package";
}

TEST(DocxPackage, BodyReadsBackAsWritten) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    save_docx(sample_document(), file);
    const auto body = test::read_docx_body(file);

    // Fatal on purpose: the indexing below would run past the end of a shorter body. A block of
    // the wrong kind makes std::get throw.
    ASSERT_EQ(body.size(), 7u);
    const auto& title = std::get<ReadParagraph>(body[0]);
    EXPECT_EQ(title.style_id, "Heading1");
    EXPECT_EQ(title.alignment, "center");
    EXPECT_EQ(title.text(), "검토의견서");
    const auto& notice = std::get<ReadParagraph>(body[1]);
    ASSERT_EQ(notice.runs.size(), 1u);
    EXPECT_TRUE(notice.runs[0].italic);
    EXPECT_FALSE(notice.runs[0].bold);
    const auto& heading = std::get<ReadParagraph>(body[2]);
    ASSERT_EQ(heading.runs.size(), 1u);
    EXPECT_TRUE(heading.runs[0].bold);
    EXPECT_EQ(heading.runs[0].size_half_points, 24);
    // This line gets its look from the run alone, bold at 24 half-points, and must not pick up a
    // heading style.
    EXPECT_EQ(heading.style_id, "");
    EXPECT_EQ(std::get<ReadParagraph>(body[3]).text(), "『공사』과 관련하여 검토하고자 함.");
    const auto& table = std::get<ReadTable>(body[4]);
    EXPECT_EQ(table.style_id, "LightGrid-Accent1");
    EXPECT_EQ(table.rows,
              (std::vector<std::vector<std::string>>{{"공사(용역)명", "시험 공사"}, {"원계약금액", "1,000,000원"}}));
    EXPECT_TRUE(std::get<ReadParagraph>(body[5]).runs.empty());
    const auto& signature = std::get<ReadParagraph>(body[6]);
    EXPECT_EQ(signature.alignment, "right");
    EXPECT_EQ(signature.text(), "책임건설사업관리기술인  홍길동  (인)");
}

TEST(DocxPackage, CorePropertiesCarryTheDocumentsTitleAndTime) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    Document document = sample_document();
    // sys_days counts whole days in UTC, so the time written to the file is midnight, T00:00:00Z.
    document.properties.created = std::chrono::sys_days{std::chrono::year{2025} / 1 / 31};
    save_docx(document, file);
    const std::string core = entries_by_name(file).at("docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>검토의견서</dc:title>"), std::string::npos);
    // The search starts at the closing ">" of the start tag, so the element's attributes are not
    // pinned, only its content.
    EXPECT_NE(core.find(">2025-01-31T00:00:00Z</dcterms:created>"), std::string::npos);
}

// Without a time of its own, a document is stamped by the program's clock.
TEST(DocxPackage, CreationTimeComesFromTheProgramsClock) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    {
        // The document carries no creation time, so the date must be taken while save_docx runs;
        // the fixed day therefore has to stay alive until it returns. It ends with the block,
        // before the file is read.
        const test::FixedToday today("2025-03-17");
        save_docx(sample_document(), file);
    }
    const std::string core = entries_by_name(file).at("docProps/core.xml");
    EXPECT_NE(core.find(">2025-03-17T00:00:00Z</dcterms:created>"), std::string::npos) << core;
}

TEST(DocxPackage, ReplacesAnEarlierFileAndLeavesNothingElseBehind) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    // The old content is not a zip archive, so reading the body back below works only if the file
    // was really replaced.
    write_file(file, "earlier content");
    save_docx(sample_document(), file);
    EXPECT_EQ(test::paragraph_texts(test::read_docx_body(file)).front(), "검토의견서");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"opinion.docx"});
}

TEST(DocxPackage, FolderThatDoesNotExistFailsWithAKoreanMessage) {
    ScratchFolder folder;
    const auto file = folder.path() / "없는 폴더" / "opinion.docx";
    try {
        save_docx(sample_document(), file);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const FileWriteError& error) {
        // Only the start is compared, because the reason inside the parentheses comes from the
        // system and may differ between machines.
        EXPECT_TRUE(std::string(error.what()).starts_with("파일을 저장할 수 없습니다: " + file.string() + " ("))
            << error.what();
    }
    // The failed save must not have created the missing folder or left a file beside it.
    EXPECT_TRUE(folder.names().empty());
}

#ifndef _WIN32
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A disk that fills up while the package is written: the file-size limit makes every write past it
// fail as a full disk would (POSIX only; Windows has no per-process file-size limit).
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ comes before lowering the limit: by default that signal ends the process,
    // whereas once it is ignored a write past the limit simply fails with an error the writer can
    // report.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process may raise its soft limit back up to the hard one but could not undo a lowered
        // hard limit.
        const rlimit limited{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order, so the signal is still ignored for as long as the small limit
    // applies.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another test.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST(DocxPackage, FailedWriteKeepsTheEarlierFileAndNamesTheReason) {
    ScratchFolder folder;
    const auto file = folder.path() / "opinion.docx";
    write_file(file, "earlier content");
    Document document = sample_document();
    // The package must clearly exceed the 2048 bytes allowed below. The changing number (0, 7919,
    // 15838, ...) makes the paragraphs differ, so that compression cannot shrink them to almost
    // nothing.
    for (int i = 0; i < 400; ++i) document.add_paragraph("문단 " + std::to_string(i * 7919) + " 내용이 길어지도록");

    std::string message;
    {
        // The limit applies to the whole process, including anything the test framework writes, so
        // it lives only in this block and the checks come after it. If nothing is thrown, message
        // stays empty and the first check fails.
        FileSizeLimit limit(2048);
        try {
            save_docx(document, file);
        } catch (const DocxWriteError& error) {
            message = error.what();
        }
    }
    EXPECT_TRUE(message.starts_with("문서를 저장할 수 없습니다: " + file.string() + " (")) << message;
    // Compares with the same message with empty parentheses; being longer means there is some text
    // between them.
    EXPECT_GT(message.size(), ("문서를 저장할 수 없습니다: " + file.string() + " ()").size()) << "the reason is given";
    // The earlier file must survive byte for byte, and the folder listing below shows that no
    // half-written file was left next to it.
    EXPECT_EQ(read_file(file), "earlier content");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"opinion.docx"});
}
#endif

}  // namespace
}  // namespace semir::docx
