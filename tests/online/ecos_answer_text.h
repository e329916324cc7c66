#pragma once
// A StatisticSearch answer of ECOS as its server writes it, for the loopback servers of the tests.

#include <map>
#include <string>

namespace semir::test {

// One row per month ("202401" -> "120"), in month order, with the count ECOS puts before them.
inline std::string ecos_answer(const std::map<std::string, std::string>& months) {
    std::string rows;
    for (const auto& [month, value] : months) {
        if (!rows.empty()) rows += ",";
        rows += R"({"TIME": ")" + month + R"(", "DATA_VALUE": ")" + value + R"("})";
    }
    return R"({"StatisticSearch": {"list_total_count": )" + std::to_string(months.size()) + R"(, "row": [)" + rows +
           "]}}";
}

}  // namespace semir::test
