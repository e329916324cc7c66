#pragma once
// A calendar date written the way tests read it: ymd(2024, 3, 15).

#include "platform/text/date.h"

#include <chrono>

namespace semir::test {

inline Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace semir::test
