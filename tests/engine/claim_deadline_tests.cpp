#include "calc_engine/claim_deadline.h"

#include "calc_engine/item_adjustment.h"
#include "calc_engine/single_item_adjustment.h"
#include "engine_test_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace semir {
namespace {

using test::ymd;

const std::string NATIONAL_DEADLINE =
    "준공대가(장기계속계약은 차수별 준공대가)를 받기 전에 조정을 신청해야 조정금액을 받을 수 있습니다 "
    "(공사계약 일반조건 제22조)";

// The completion date 2025-06-30; a claim on or before it is in time, one after it may be too late;
// without a claim the deadline is near within 30 days and passed the day after; no completion date,
// no warning.
TEST(ClaimDeadline, WarnsOfALateClaimAndOfADeadlineNearOrPassed) {
    const std::optional<Date> completion = ymd(2025, 6, 30);
    struct Case {
        std::optional<Date> completion;
        std::optional<Date> claim;
        Date today;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {completion, ymd(2025, 6, 30), ymd(2025, 7, 20), {}},
        {completion,
         ymd(2025, 7, 1),
         ymd(2025, 7, 20),
         {"조정신청일(2025-07-01)이 준공예정일(2025-06-30)보다 늦습니다: 준공대가를 받기 전의 신청인지 "
          "확인하십시오. " +
          NATIONAL_DEADLINE}},
        {completion, std::nullopt, ymd(2025, 5, 30), {}},
        {completion,
         std::nullopt,
         ymd(2025, 5, 31),
         {"준공예정일(2025-06-30)까지 30일 남았습니다: " + NATIONAL_DEADLINE}},
        {completion,
         std::nullopt,
         ymd(2025, 6, 30),
         {"준공예정일(2025-06-30)까지 0일 남았습니다: " + NATIONAL_DEADLINE}},
        {completion,
         std::nullopt,
         ymd(2025, 7, 1),
         {"준공예정일(2025-06-30)이 지났는데 조정신청일이 없습니다: " + NATIONAL_DEADLINE}},
        {std::nullopt, ymd(2025, 7, 1), ymd(2025, 7, 20), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format_date(c.today));
        EXPECT_EQ(claim_deadline_warnings(LawMode::NATIONAL, c.completion, c.claim, c.today), c.warnings);
    }
    // A local contract cites the local general conditions.
    const auto local = claim_deadline_warnings(LawMode::LOCAL, completion, std::nullopt, ymd(2025, 7, 1));
    ASSERT_EQ(local.size(), 1u);
    EXPECT_NE(local[0].find("지방자치단체 공사계약 일반조건"), std::string::npos);
}

// The warnings join the result's own list after the engine's, for either kind of result.
TEST(ClaimDeadline, JoinsTheWarningsOfEitherKindOfResult) {
    ContractContext context;
    context.law_mode = LawMode::NATIONAL;
    context.completion_date = ymd(2025, 6, 30);
    ItemAdjustmentResult item;
    item.requirement_check.warnings = {"기간요건 미충족"};
    add_claim_deadline_warnings(item, context, ymd(2025, 7, 2), ymd(2025, 7, 2));
    ASSERT_EQ(item.requirement_check.warnings.size(), 2u);
    EXPECT_EQ(item.requirement_check.warnings[0], "기간요건 미충족");
    SingleItemResult single;
    add_claim_deadline_warnings(single, context, std::nullopt, ymd(2025, 7, 2));
    EXPECT_EQ(single.warnings.size(), 1u);
}

}  // namespace
}  // namespace semir
