#pragma once
// A calendar date written the way tests read it: ymd(2024, 3, 15); and the program's clock fixed on a
// day the test chooses.

#include "platform/text/clock.h"
#include "platform/text/date.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace semir::test {

inline Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// While it lives, today is `day` ("YYYY-MM-DD") for this process and the programs it starts.
class FixedToday {
public:
    explicit FixedToday(const char* day) {
#ifdef _WIN32
        _putenv_s(name().c_str(), day);
#else
        ::setenv(name().c_str(), day, 1);
#endif
    }
    ~FixedToday() {
#ifdef _WIN32
        _putenv_s(name().c_str(), "");
#else
        ::unsetenv(name().c_str());
#endif
    }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    static std::string name() { return std::string(FIXED_TODAY_VARIABLE); }
};

}  // namespace semir::test
