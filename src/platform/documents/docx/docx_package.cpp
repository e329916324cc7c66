// The packager: the only place that knows the zip paths of the parts, their order, their content
// types and the relationships between them.
#include "platform/documents/docx/docx_package.h"

#include "platform/documents/docx/docx_parts.h"
#include "platform/documents/save_failure.h"
#include "platform/documents/xml_emitter.h"
#include "platform/text/clock.h"
#include "platform/text/path_text.h"

#include <zip.h>

#include <ctime>
#include <functional>
#include <memory>

namespace semir::docx {
namespace {

// Renders a Document into named XML parts held in memory, then zips them into one file. save_docx
// settles the timestamp, calls build_docx_parts and gives the finished bytes to write_zip by way
// of replace_file_atomically. The path constants name both the zip entries and the content type
// overrides, so the two stay in step. The page_numbers flag is tested separately for the footer's
// part, override and relationship, and the three tests must agree.
constexpr const char* CONTENT_TYPES_PATH = "[Content_Types].xml";
constexpr const char* PACKAGE_RELS_PATH = "_rels/.rels";
constexpr const char* CORE_PATH = "docProps/core.xml";
constexpr const char* APP_PATH = "docProps/app.xml";
constexpr const char* DOCUMENT_PATH = "word/document.xml";
constexpr const char* STYLES_PATH = "word/styles.xml";
constexpr const char* SETTINGS_PATH = "word/settings.xml";
constexpr const char* DOCUMENT_RELS_PATH = "word/_rels/document.xml.rels";
constexpr const char* FOOTER_PATH = "word/footer1.xml";

// Each part gets its own emitter, so no XML state carries over from one part to the next.
std::string render(const std::function<void(XmlEmitter&)>& write_part) {
    XmlEmitter out;
    write_part(out);
    return out.finish();
}

// Part names here are absolute: "/" plus "word/document.xml" gives "/word/document.xml". The two
// .rels parts have no override because write_content_types covers their extension with a default.
std::vector<ContentTypeOverride> content_type_overrides(const Document& document) {
    std::vector<ContentTypeOverride> overrides{{std::string("/") + DOCUMENT_PATH, content_type::DOCUMENT},
                                               {std::string("/") + STYLES_PATH, content_type::STYLES},
                                               {std::string("/") + SETTINGS_PATH, content_type::SETTINGS},
                                               {std::string("/") + CORE_PATH, content_type::CORE_PROPERTIES},
                                               {std::string("/") + APP_PATH, content_type::APP_PROPERTIES}};
    // Same condition as in document_relationships and build_docx_parts; an override without its
    // part would name something the package does not hold.
    if (document.page.page_numbers) overrides.push_back({std::string("/") + FOOTER_PATH, content_type::FOOTER});
    return overrides;
}

// Targets of the package relationships are relative to the package root.
std::vector<Relationship> package_relationships() {
    return {{"rId1", relationship_type::OFFICE_DOCUMENT, DOCUMENT_PATH},
            {"rId2", relationship_type::CORE_PROPERTIES, CORE_PATH},
            {"rId3", relationship_type::APP_PROPERTIES, APP_PATH}};
}

// Targets of the document's relationships are relative to its folder, word/.
std::vector<Relationship> document_relationships(const Document& document) {
    std::vector<Relationship> relationships{{"rId1", relationship_type::STYLES, "styles.xml"},
                                            {"rId2", relationship_type::SETTINGS, "settings.xml"}};
    if (document.page.page_numbers) {
        // FOOTER_RELATIONSHIP_ID is "rId3", so a further relationship in this list must take
        // another id. The target "footer1.xml" resolves against word/ to FOOTER_PATH, so the two
        // have to be renamed together.
        relationships.push_back({FOOTER_RELATIONSHIP_ID, relationship_type::FOOTER, "footer1.xml"});
    }
    return relationships;
}

// Why libzip failed, as a Korean sentence; libzip's own words only follow one it cannot be given.
std::string zip_reason(zip_error_t* error) {
    // The text belongs to the error object, so it is copied before a caller finalises that object.
    const std::string raw = zip_error_strerror(error);
    // For system errors the code is an errno value; otherwise it is one of libzip's own ZIP_ER
    // codes, of which only the memory one has a cause of its own here.
    if (zip_error_system_type(error) == ZIP_ET_SYS)
        return save_failure_reason_from_errno(zip_error_code_system(error), raw);
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY) return save_failure_reason(SaveFailureCause::out_of_memory);
    return unmapped_save_failure_reason(raw);
}

// For failures on an open archive. The error lives inside the archive, so the reason must be read
// before the archive is discarded; in the throws below the string is built before unwinding
// starts.
std::string zip_reason(zip_t* archive) { return zip_reason(zip_get_error(archive)); }

// Frees an archive abandoned by an exception without writing its pending changes.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Zips the parts into `file` (created or truncated), stopping at the first failure.
void write_zip(const std::vector<PackagePart>& parts, const std::filesystem::path& file,
               std::chrono::sys_seconds stamp) {
    int error_code = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(
        zip_open(path_to_utf8(file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error_code));
    // A failed open leaves no archive to ask for its error, only error_code, so a temporary
    // zip_error_t is built around it. The reason is copied out first, since the throw comes after
    // zip_error_fini.
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const std::string reason = zip_reason(&error);
        zip_error_fini(&error);
        throw DocxWriteError(reason);
    }
    // Both sides count seconds since 1970 in UTC: 2024-03-15T09:30:00Z becomes 1710495000.
    const auto mtime = static_cast<time_t>(stamp.time_since_epoch().count());
    for (const PackagePart& part : parts) {
        // The parts outlive the archive until zip_close, so the source may borrow their bytes.
        zip_source_t* source = zip_source_buffer(archive.get(), part.bytes.data(), part.bytes.size(), 0);
        if (source == nullptr) throw DocxWriteError(zip_reason(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), part.path.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free. On the success path it must not be freed here.
            zip_source_free(source);
            throw DocxWriteError(zip_reason(archive.get()));
        }
        if (zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), mtime, 0) < 0) {
            throw DocxWriteError(zip_reason(archive.get()));
        }
    }
    // The part bytes are read and the file written here, so disk errors can first appear at this
    // call. A failed close leaves the archive valid, which lets zip_reason read it and the deleter
    // discard it. After a successful close the pointer must be released, or the deleter would free
    // it a second time.
    if (zip_close(archive.get()) < 0) throw DocxWriteError(zip_reason(archive.get()));
    (void)archive.release();  // zip_close freed it
}

}  // namespace

std::vector<PackagePart> build_docx_parts(const Document& document, std::chrono::sys_seconds created) {
    // The document's own time wins over the argument. save_docx passes a stamp resolved by the
    // same rule, so this step leaves it unchanged.
    const std::chrono::sys_seconds stamp = document.properties.created.value_or(created);
    std::vector<PackagePart> parts;
    parts.push_back({CONTENT_TYPES_PATH,
                     render([&](XmlEmitter& out) { write_content_types(out, content_type_overrides(document)); })});
    parts.push_back(
        {PACKAGE_RELS_PATH, render([](XmlEmitter& out) { write_relationships(out, package_relationships()); })});
    parts.push_back(
        {CORE_PATH, render([&](XmlEmitter& out) { write_core_properties(out, document.properties, stamp); })});
    parts.push_back({APP_PATH, render([](XmlEmitter& out) { write_app_properties(out, APPLICATION_NAME); })});
    parts.push_back({DOCUMENT_PATH, render([&](XmlEmitter& out) { write_document_part(out, document); })});
    parts.push_back({STYLES_PATH, render([](XmlEmitter& out) { write_styles(out); })});
    parts.push_back({SETTINGS_PATH, render([](XmlEmitter& out) { write_settings(out); })});
    if (document.page.page_numbers) parts.push_back({FOOTER_PATH, render(write_page_number_footer)});
    parts.push_back({DOCUMENT_RELS_PATH,
                     render([&](XmlEmitter& out) { write_relationships(out, document_relationships(document)); })});
    return parts;
}

void save_docx(const Document& document, const std::filesystem::path& target) {
    // Read once, so that the core properties and the zip entry times agree even if the clock ticks
    // during the save.
    const std::chrono::sys_seconds stamp = document.properties.created.value_or(clock_now());
    try {
        // All parts are rendered before the file replacement begins, so an XML error is thrown
        // before the target is touched.
        const std::vector<PackagePart> parts = build_docx_parts(document, stamp);
        replace_file_atomically(target,
                                [&](const std::filesystem::path& temporary) { write_zip(parts, temporary, stamp); });
    } catch (const DocxWriteError& error) {
        // write_zip reports only the reason; the sentence and the path are added here, naming the
        // target and not the temporary. Exceptions of other types pass through unchanged.
        throw DocxWriteError("문서를 저장할 수 없습니다: " + path_to_utf8(target) + " (" + error.what() + ")");
    } catch (const XmlWriteError& error) {
        // Rethrown as DocxWriteError so that callers can catch it as a FileWriteError.
        throw DocxWriteError("문서를 저장할 수 없습니다: " + path_to_utf8(target) + " (" + error.what() + ")");
    }
}

}  // namespace semir::docx
