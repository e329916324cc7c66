// docProps/core.xml and docProps/app.xml: title, author, dates and the producing application.
#include "platform/documents/docx/docx_parts.h"

#include <cstdio>

namespace semir::docx {
namespace {

// Writes the two metadata parts of the package, each as one root element with its children. The
// core part takes its text from Properties and its dates from the time passed in, formatted by
// w3cdtf; the application part needs only the producer's name.
constexpr const char* CORE_NS = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* DC_NS = "http://purl.org/dc/elements/1.1/";
constexpr const char* DCTERMS_NS = "http://purl.org/dc/terms/";
constexpr const char* DCMITYPE_NS = "http://purl.org/dc/dcmitype/";
constexpr const char* XSI_NS = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* APP_NS = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* VT_NS = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

// W3CDTF in UTC, "2024-03-15T09:30:00Z": the form Word requires for these two dates.
std::string w3cdtf(std::chrono::sys_seconds moment) {
    // floor rounds towards the past, so the remainder below is never negative, even before 1970:
    // one second before the epoch gives 1969-12-31 and 23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(moment);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{moment - day};
    // A four-digit year gives 20 characters and the terminator, well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

void write_optional_text(XmlEmitter& out, const char* name, std::string_view value) {
    // An empty value leaves the element out altogether.
    if (!value.empty()) out.text_element(name, value);
}

void write_date(XmlEmitter& out, const char* name, const std::string& value) {
    // The value of xsi:type is itself a prefixed name, so the root must declare both the xsi and
    // dcterms prefixes.
    out.text_element(name, value, {{"xsi:type", "dcterms:W3CDTF"}});
}

}  // namespace

void write_core_properties(XmlEmitter& out, const Properties& properties, std::chrono::sys_seconds created) {
    out.start("cp:coreProperties", {{"xmlns:cp", CORE_NS},
                                    {"xmlns:dc", DC_NS},
                                    {"xmlns:dcterms", DCTERMS_NS},
                                    {"xmlns:dcmitype", DCMITYPE_NS},
                                    {"xmlns:xsi", XSI_NS}});
    write_optional_text(out, "dc:title", properties.title);
    write_optional_text(out, "dc:creator", properties.creator);
    // Properties supplies a single person, who stands as both author and last editor.
    write_optional_text(out, "cp:lastModifiedBy", properties.creator);
    // One string serves both dates, so a saved document shows equal creation and modification
    // times.
    const std::string moment = w3cdtf(created);
    write_date(out, "dcterms:created", moment);
    write_date(out, "dcterms:modified", moment);
    out.end();
}

void write_app_properties(XmlEmitter& out, std::string_view application) {
    // With a default namespace the child elements need no prefix.
    out.start("Properties", {{"xmlns", APP_NS}, {"xmlns:vt", VT_NS}});
    out.text_element("Application", application);
    out.text_element("DocSecurity", "0");
    out.end();
}

}  // namespace semir::docx
