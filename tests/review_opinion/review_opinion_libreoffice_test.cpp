// LibreOffice opens the review opinion and shows its paragraphs and table cells in order.
#include "report/review_opinion_export.h"

#include "platform/documents/pdf/pdf_text.h"
#include "review_opinion_fixture.h"
#include "support/libreoffice.h"
#include "support/office_document_xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace semir {
namespace {

using namespace review_opinion_test;

TEST(ReviewOpinionInLibreOffice, ShowsTheWholeOpinionInOrder) {
    ScratchFolder folder;
    const auto file = folder.path() / "물가변동_검토의견서_품목조정율.docx";
    generate_review_opinion(sample_item_result(), sample_context(), file);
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
    generate_review_opinion(sample_item_result(), sample_context(), file);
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
    const auto signed_page = std::find_if(
        pages.begin(), pages.end(), [&](const std::string& page) { return page.find(signature) != std::string::npos; });
    ASSERT_NE(signed_page, pages.end()) << signature;
    EXPECT_NE(signed_page->find(verdict), std::string::npos) << "the verdict is not on the page of the signature";
}

// The page on which a squeezed text first appears, or -1.
int page_of(const std::vector<std::string>& pages, const std::string& text) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// The page on which a squeezed text last appears, or -1.
int last_page_of(const std::vector<std::string>& pages, const std::string& text) {
    for (std::size_t i = pages.size(); i-- > 0;) {
        if (pages[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// A purpose text of a growing length moves the tables down the pages, through every place where a
// page could end inside one: a table's first row and its last stay on one page, and the paragraph
// that introduces it goes with it, so that no heading row stands alone at the foot of a page.
TEST(ReviewOpinionInLibreOffice, ATableNeverLeavesItsHeadingRowAtThePageFoot) {
    ScratchFolder folder;
    std::vector<std::filesystem::path> files;
    for (int lines = 4; lines <= 100; lines += 4) {
        std::string purpose;
        for (int i = 0; i < lines; ++i)
            purpose += "검토 목적의 문장이 한 줄을 채우도록 길게 이어지는 시험용 문장입니다. ";
        files.push_back(folder.path() / ("purpose_" + std::to_string(lines) + ".docx"));
        generate_review_opinion(sample_item_result(), sample_context(), files.back(), purpose);
    }
    test::convert_with_libreoffice(files, "pdf", folder.path() / "pdf");

    std::set<int> rate_table_pages;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::vector<std::string> pages =
            extract_pdf_page_texts(folder.path() / "pdf" / (file.stem().string() + ".pdf"));
        for (std::string& page : pages) page = squeezed(page);
        // The overview table: its caption, first and last rows.
        const int overview = page_of(pages, "□공사(용역)개요");
        EXPECT_EQ(page_of(pages, "공사(용역)명"), overview);
        EXPECT_EQ(page_of(pages, "직전조정기준일"), overview);
        // The rate table: its caption, heading row and last row.
        const int rate_table = page_of(pages, "항목금액/비율");
        ASSERT_GE(rate_table, 0);
        EXPECT_EQ(page_of(pages, "5.물가변동조정율(품목조정율)검토"), rate_table);
        EXPECT_EQ(last_page_of(pages, "최종조정금액"), rate_table);  // its last row; item 4 says it earlier
        rate_table_pages.insert(rate_table);
    }
    // The lengths did move the table from one page to the next.
    EXPECT_GE(rate_table_pages.size(), 2u);
}

}  // namespace
}  // namespace semir
