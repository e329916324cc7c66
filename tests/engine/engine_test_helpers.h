#pragma once
// Small builders shared by the engine tests: exact decimals from text, dates, and a check that a
// call fails with exactly the Korean message the user would see.

#include "platform/text/date.h"
#include "platform/text/decimal.h"
#include "support/dates.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace semir::test {

inline Decimal D(const char* text) { return Decimal::parse(text); }

// Runs `call` and returns the message of the std::invalid_argument it throws ("" when none).
template <typename Call>
std::string invalid_argument_message(Call&& call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "";
}

}  // namespace semir::test
