#pragma once
// Saving a Document as a .docx file: the parts of docx_parts.h zipped into one package.

#include "platform/documents/atomic_file.h"
#include "platform/documents/docx/docx_document.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace semir::docx {

// The document could not be written. what() is the Korean sentence to show, with the reason.
class DocxWriteError : public FileWriteError {
public:
    using FileWriteError::FileWriteError;
};

// Name of the producing application in docProps/app.xml.
inline constexpr const char* APPLICATION_NAME = "세미르";

struct PackagePart {
    std::string path;   // inside the zip, "word/document.xml"
    std::string bytes;  // the part's XML
};

// Every part of the package in the order it is stored, [Content_Types].xml first. `created` stamps
// the core properties when the document carries no time of its own.
[[nodiscard]] std::vector<PackagePart> build_docx_parts(const Document& document, std::chrono::sys_seconds created);

// Writes the document to `target`, replacing any file there only once the new one is complete:
// a failed write leaves the earlier file as it was and no temporary behind. Throws FileWriteError
// (DocxWriteError when the package itself cannot be written), its message naming the file and why.
void save_docx(const Document& document, const std::filesystem::path& target);

}  // namespace semir::docx
