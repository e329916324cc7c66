// The program's clock: a day fixed by SEMIR_TODAY is today and its midnight is now; a value that names
// no day leaves the computer's clock in charge.
#include "platform/text/clock.h"

#include "support/dates.h"

#include <gtest/gtest.h>

namespace semir {
namespace {

using test::FixedToday;
using test::ymd;

TEST(Clock, AFixedDayIsTodayAndItsMidnightIsNow) {
    const FixedToday fixed("2024-02-29");
    EXPECT_EQ(clock_today(), ymd(2024, 2, 29));
    EXPECT_EQ(clock_now(), std::chrono::sys_seconds{std::chrono::sys_days{ymd(2024, 2, 29)}});
}

TEST(Clock, AValueThatNamesNoDayIsIgnored) {
    const Date computers = clock_today();
    for (const char* value : {"2023-02-29", "2024-3-1", "today", " 2024-03-01"}) {
        const FixedToday fixed(value);
        EXPECT_EQ(clock_today(), computers) << value;
    }
}

}  // namespace
}  // namespace semir
