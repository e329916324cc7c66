// Reading contract PDFs that LibreOffice rendered (see tests/fixtures/contract_pdf/make_fixtures.sh).

#include "platform/documents/pdf/pdf_text.h"
#include "sources/contract_parser.h"
#include "support/dates.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace semir {
namespace {

// Runs the contract reader on PDF files from the fixtures folder, first the page texts from
// extract_pdf_page_texts and then the fields that parse_contract_pdf makes of them. The main
// fixture has two pages with a label and its value on either side of the break. A PDF without text
// or without pages still gives a result, flagged as scanned, while a file that cannot be opened,
// read or decrypted ends in a PdfError.
std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(test_paths::fixtures_dir) / "contract_pdf" / name;
}

using semir::test::ymd;

TEST(PdfText, GivesEachPageInOrder) {
    const std::vector<std::string> pages = extract_pdf_page_texts(fixture("contract.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("주식회사 세미르건설"), std::string::npos);  // Korean comes out as written
    EXPECT_TRUE(pages[0].find("금차계약금액") != std::string::npos);
    // The label is on the first page and its amount is not. This keeps the fixture honest: if the
    // value moved up to page 1, the page break test below would pass without testing anything.
    EXPECT_EQ(pages[0].find("일금"), std::string::npos);
    EXPECT_NE(pages[1].find("일금 일십이억삼천사백오십육만칠천원정"), std::string::npos);
}

TEST(ContractPdf, ReadsTheContractAcrossAPageBreak) {
    // The lines of both pages must form one sequence before labels are looked up. Read page by
    // page, 금차계약금액 would be a label on the last line and the amount would stay empty.
    const ParsedContract parsed = parse_contract_pdf(fixture("contract.pdf"));
    EXPECT_EQ(parsed.contract_number, "R24TA00012345");
    EXPECT_EQ(parsed.project_name, "○○천 수해복구공사");
    EXPECT_EQ(parsed.ordering_agency, "○○시 건설과");
    EXPECT_EQ(parsed.contractor_name, "주식회사 세미르건설");
    EXPECT_EQ(parsed.contract_date, ymd(2024, 3, 15));
    EXPECT_EQ(parsed.commencement_date, ymd(2024, 4, 1));
    EXPECT_EQ(parsed.completion_date, ymd(2025, 3, 31));
    EXPECT_EQ(parsed.law_mode, LawMode::LOCAL);
    EXPECT_EQ(parsed.adjustment_method_hint, "품목조정률");
    ASSERT_TRUE(parsed.contract_guarantee_amount);
    EXPECT_EQ(parsed.contract_guarantee_amount->to_string(), "123456700");
    // The label closes page 1; its value opens page 2.
    ASSERT_TRUE(parsed.contract_amount);
    EXPECT_EQ(parsed.contract_amount->to_string(), "1234567000");
    EXPECT_FALSE(parsed.looks_like_scanned_pdf());
    EXPECT_TRUE(parsed.parse_warnings.empty());
}

TEST(ContractPdf, FlagsAnImageOnlyPdfAsScanned) {
    const ParsedContract parsed = parse_contract_pdf(fixture("scanned.pdf"));
    EXPECT_EQ(parsed.source_char_count, 0u);
    EXPECT_TRUE(parsed.looks_like_scanned_pdf());
    EXPECT_EQ(parsed.project_name, std::nullopt);
    EXPECT_EQ(parsed.contract_amount, std::nullopt);
    ASSERT_EQ(parsed.parse_warnings.size(), 1u);
    EXPECT_TRUE(parsed.parse_warnings[0].starts_with("이 PDF에서는 글자를 거의 추출하지 못했습니다."));
}

TEST(ContractPdf, AWellFormedPdfWithoutPagesIsReadLikeAScanNotCalledDamaged) {
    // No pages is an empty list and not an exception.
    EXPECT_TRUE(extract_pdf_page_texts(fixture("empty.pdf")).empty());
    const ParsedContract parsed = parse_contract_pdf(fixture("empty.pdf"));
    EXPECT_EQ(parsed.source_char_count, 0u);
    EXPECT_TRUE(parsed.looks_like_scanned_pdf());
    EXPECT_EQ(parsed.contract_amount, std::nullopt);
}

TEST(ContractPdf, FailsWithAKoreanMessageForFilesThatAreNoReadablePdf) {
    struct Case {
        const char* name;
        const char* message_start;
    };
    const std::vector<Case> cases = {
        {"not_a_pdf.pdf", "PDF 파일을 열 수 없습니다: "},
        {"truncated.pdf", "PDF 파일을 읽을 수 없습니다: "},
        {"encrypted.pdf", "암호로 보호된 PDF 파일이라 읽을 수 없습니다: "},
        {"no_such_file.pdf", "PDF 파일을 열 수 없습니다: "},
    };
    for (const Case& c : cases) {
        // Caught by hand because the text of the message is checked, not only its type. An
        // exception of another type is not caught here and fails the test.
        try {
            (void)parse_contract_pdf(fixture(c.name));
            ADD_FAILURE() << c.name << " was read";
        } catch (const PdfError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(c.message_start)) << message;
            // The message must name the file, so that a user who reads several contracts can tell
            // which one failed.
            EXPECT_NE(message.find(c.name), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace semir
