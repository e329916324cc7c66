// The workbooks print as the forms they are: LibreOffice prints each one to PDF, sheet after sheet,
// and the text MuPDF reads from every page shows which sheet and which columns landed on it.

#include "platform/documents/pdf/pdf_text.h"
#include "report/excel_export.h"
#include "report/report_fixtures.h"
#include "report/service_contract_report_export.h"
#include "support/libreoffice.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace semir::test {
namespace {

namespace fs = std::filesystem;

// A page's text without blanks and line breaks, so that a text the page wraps still reads whole.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
    }
    return out;
}

std::vector<std::string> printed_pages(const fs::path& pdf) {
    std::vector<std::string> pages = extract_pdf_page_texts(pdf);
    for (std::string& page : pages) page = squeezed(page);
    return pages;
}

bool holds(const std::string& page, const std::string& text) { return page.find(squeezed(text)) != std::string::npos; }

std::string won(const Decimal& amount) { return amount.format(0); }

// Every page carries its number and the count in its footer.
void expect_numbered(const std::vector<std::string>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(holds(pages[i], std::to_string(i + 1) + "/" + std::to_string(pages.size())))
            << "page " << i + 1 << ": " << pages[i];
    }
}

// An item result of `count` rows whose names and amount changes are each unique on paper.
ItemAdjustmentResult item_result_of(int count) {
    ItemAdjustmentResult result = sample_item_result();
    result.row_results.clear();
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "품목%04d", i);
        ItemRowResult line;
        line.row = {name, D("2"), D("1000"), D("1000"), D("1100")};
        line.fluctuation_rate_d = D("0.1");
        line.unit_price_change_e = D("100");
        line.rule_applied = "기준1";
        line.adjusted_unit_price_f = D("1100");
        line.amount_change = Decimal(static_cast<long long>(7'000'000 + i));
        result.row_results.push_back(line);
    }
    return result;
}

TEST(PrintedWorkbooks, EachSheetPrintsOnWholePagesOfItsOwn) {
    const TempDir folder("semir-print");
    const ContractContext context = sample_context();

    // The service request of a one-job case, part of the job performed by the base date.
    const FullServiceAdjustmentResult service = calc_full_service_adjustment(
        {job("상주기술자(건설)", "143.5", "7106594", "7106594", "7387736", "20")}, service_options(context));
    const fs::path request = folder / "request.xlsx";
    export_service_contract_report(service, context, request);

    const fs::path item = folder / "item.xlsx";
    const fs::path index = folder / "index.xlsx";
    const fs::path long_item = folder / "long_item.xlsx";
    export_item_adjustment(sample_item_result(), context, item);
    export_index_adjustment(sample_index_result(), context, index);
    const ItemAdjustmentResult thousand_rows = item_result_of(1000);
    export_item_adjustment(thousand_rows, context, long_item);

    const fs::path outdir = folder / "pdf";
    convert_with_libreoffice({request, item, index, long_item}, "pdf", outdir);

    {
        SCOPED_TRACE("service request");
        const std::vector<std::string> pages = printed_pages(outdir / "request.pdf");
        ASSERT_EQ(pages.size(), 6u);
        expect_numbered(pages);
        const ApplicablePriceResult& job = service.tracking_results.at(0);
        const PersonnelItemResult& priced = service.service_result.personnel_results.at(0);
        // The cover sheet: the requirement line and the request paragraph whole, the notice at its foot.
        EXPECT_TRUE(holds(pages[0], "기간요건(90일 이상 경과): 충족 (경과 180일) / 변동요건(3% 이상): 충족"))
            << pages[0];
        EXPECT_TRUE(holds(pages[0], "검토 후 승인하여 주시기 바랍니다.")) << pages[0];
        EXPECT_TRUE(holds(pages[0], "검토·보완이 필요합니다.")) << pages[0];
        // Each table with its rightmost column on its own page.
        EXPECT_TRUE(holds(pages[1], "도급(용역)계약서 참조")) << pages[1];
        EXPECT_TRUE(holds(pages[1], "선금급 지급 당시 계약금액 대비 비율")) << pages[1];
        EXPECT_TRUE(holds(pages[2], "구성비및내용")) << pages[2];
        EXPECT_TRUE(holds(pages[2], "직접인건비의 74.9%")) << pages[2];
        EXPECT_TRUE(holds(pages[3], won(job.total_amount - job.excluded_amount))) << pages[3];
        EXPECT_TRUE(holds(pages[4], won(priced.adjusted_price_f))) << pages[4];
        EXPECT_TRUE(holds(pages[5], won(job.applicable_amount))) << pages[5];
        EXPECT_TRUE(holds(pages[5], "합계")) << pages[5];
    }
    for (const auto& [workbook, rightmost] : std::vector<std::pair<fs::path, std::string>>{
             {outdir / "item.pdf", "금액등락폭"}, {outdir / "index.pdf", "조정기준일계수"}}) {
        SCOPED_TRACE(workbook.filename().string());
        const std::vector<std::string> pages = printed_pages(workbook);
        ASSERT_EQ(pages.size(), 2u);
        expect_numbered(pages);
        EXPECT_TRUE(holds(pages[0], "변동요건(3%) 충족")) << pages[0];
        EXPECT_TRUE(holds(pages[1], rightmost)) << pages[1];
    }
    {
        SCOPED_TRACE("an item workbook of 1,000 rows");
        const std::vector<std::string> pages = printed_pages(outdir / "long_item.pdf");
        ASSERT_GT(pages.size(), 3u);
        expect_numbered(pages);
        // Every detail page begins, below its page number, with the heading row and shows every
        // column of its rows.
        for (std::size_t p = 1; p < pages.size(); ++p) {
            const std::string number = std::to_string(p + 1) + "/" + std::to_string(pages.size());
            std::string page = pages[p];
            if (page.starts_with(number)) page.erase(0, number.size());
            EXPECT_TRUE(page.starts_with(squeezed("순번 품명 규격 단위 잔여수량")))
                << "page " << p + 1 << ": " << page.substr(0, 200);
            EXPECT_TRUE(holds(pages[p], "금액등락폭")) << "page " << p + 1;
        }
        for (const ItemRowResult& line : thousand_rows.row_results) {
            std::size_t page = 1;
            while (page < pages.size() && !holds(pages[page], line.row.name)) ++page;
            ASSERT_LT(page, pages.size()) << line.row.name << " is printed nowhere";
            EXPECT_TRUE(holds(pages[page], won(line.amount_change))) << line.row.name << " lost its last column";
        }
    }
}

}  // namespace
}  // namespace semir::test
