// LibreOffice opens the review opinion and shows its paragraphs and table cells in order.
#include "report/review_opinion_export.h"

#include "review_opinion_fixture.h"
#include "support/libreoffice.h"
#include "support/office_document_xml.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace semir
