// LibreOffice opens the review opinion and shows its paragraphs and table cells in order.
#include "report/review_opinion_export.h"

#include "platform/pdf_text.h"
#include "review_opinion_fixture.h"
#include "support/libreoffice.h"
#include "support/office_document_xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace semir {
namespace {

using namespace review_opinion_test;

TEST(ReviewOpinionInLibreOffice, ShowsTheWholeOpinionInOrder) {
    ScratchFolder folder;
    const auto file = folder.path() / "물가변동_검토의견서_품목조정율.docx";
    generate_review_opinion(sample_item_result(), sample_context(), "품목조정율", file);
    const auto text = test::convert_with_libreoffice(file, "txt", folder.path() / "txt");
    EXPECT_EQ(test::read_text_lines(text), sample_opinion_lines());
}

// A page's text without blanks and line breaks, so that a wrapped paragraph still reads whole.
std::string squeezed(const std::string& text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' ' && c != '\n'; });
    return out;
}

// Printed, the worked example fits on two A4 pages at most, numbered, with the signature on the page
// of the verdict it signs.
TEST(ReviewOpinionInLibreOffice, PrintsOnNumberedA4PagesWithTheSignatureBesideTheVerdict) {
    ScratchFolder folder;
    const auto file = folder.path() / "검토의견서.docx";
    generate_review_opinion(sample_item_result(), sample_context(), "품목조정율", file);
    const auto pdf = test::convert_with_libreoffice(file, "pdf", folder.path() / "pdf");
    std::vector<std::string> pages = extract_pdf_page_texts(pdf);
    for (std::string& page : pages) page = squeezed(page);

    ASSERT_GE(pages.size(), 1u);
    ASSERT_LE(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NE(pages[i].find(std::to_string(i + 1) + "/" + std::to_string(pages.size())), std::string::npos)
            << pages[i];
    }
    const std::vector<std::string> lines = sample_opinion_lines();
    const std::string signature = squeezed(lines.back());
    const std::string verdict = squeezed(lines[lines.size() - 3]);  // an empty paragraph between
    const auto signed_page = std::find_if(pages.begin(), pages.end(), [&](const std::string& page) {
        return page.find(signature) != std::string::npos;
    });
    ASSERT_NE(signed_page, pages.end()) << signature;
    EXPECT_NE(signed_page->find(verdict), std::string::npos) << "the verdict is not on the page of the signature";
}

}  // namespace
}  // namespace semir
