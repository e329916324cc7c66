#pragma once
// Plain text of a PDF's pages, read with MuPDF.
//
// MuPDF's extraction is used rather than one that relies on the fonts' ToUnicode maps: the
// e-procurement service's contract PDFs embed font subsets without such maps, and their Korean text
// only comes out right through MuPDF.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace semir {

// A file that cannot be opened or read as a PDF (missing, not a PDF, damaged beyond repair,
// protected by a password). what() is a Korean sentence naming the file.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plain text of every page, in page order, as MuPDF's default text extraction gives it (UTF-8,
// one line feed after each line of text); none for a well-formed PDF without pages. Throws PdfError
// when the file cannot be read, also when a damaged file comes out of MuPDF's repair without pages.
[[nodiscard]] std::vector<std::string> extract_pdf_page_texts(const std::filesystem::path& path);

}  // namespace semir
