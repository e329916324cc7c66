#include "cli/institute_commands.h"

#include "calc_engine/construction_data_client.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace semir::cli {
namespace {

using nlohmann::ordered_json;

std::string read_page(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("파일을 열 수 없습니다: " + path);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("파일을 읽을 수 없습니다: " + path);
    return text;
}

ordered_json wage_entry_json(const LaborWageEntry& entry) {
    ordered_json values = ordered_json::object();
    for (const auto& [group, value] : entry.values) {
        values[group] = value ? ordered_json(value->to_string()) : ordered_json(nullptr);
    }
    return {{"year", entry.year},
            {"half", entry.half},
            {"announce_date", format_date(entry.announce_date)},
            {"values", std::move(values)}};
}

ordered_json schedule_json(const MarketPriceSchedule& schedule) {
    ordered_json groups = ordered_json::object();
    for (const MarketPriceGroup& group : schedule.groups) {
        ordered_json notices = ordered_json::array();
        for (const MarketPriceNotice& notice : group.notices) {
            notices.push_back({{"year", notice.year},
                               {"half", notice.half},
                               {"announce_date", format_date(notice.announce_date)},
                               {"notice_number", notice.notice_number}});
        }
        groups[group.label] = std::move(notices);
    }
    return groups;
}

// One page file in, one JSON document out; the document is printed only once it is complete.
int run_page_command(Arguments arguments, std::string_view usage, ordered_json (*read)(const std::string& page)) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: semir-cli %.*s\n", static_cast<int>(usage.size()), usage.data());
        return kExitUsage;
    }
    try {
        const std::string text =
            read(read_page(arguments[0])).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            throw std::runtime_error("결과를 출력할 수 없습니다.");
        }
        return kExitOk;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailure;
    }
}

}  // namespace

int run_labor_wages(Arguments arguments) {
    return run_page_command(arguments, LABOR_WAGES_COMMAND.usage, [](const std::string& page) {
        ordered_json entries = ordered_json::array();
        for (const LaborWageEntry& entry : parse_labor_wage_html(page)) entries.push_back(wage_entry_json(entry));
        return entries;
    });
}

int run_market_notices(Arguments arguments) {
    return run_page_command(arguments, MARKET_NOTICES_COMMAND.usage, [](const std::string& page) {
        return schedule_json(parse_standard_market_price_html(page));
    });
}

}  // namespace semir::cli
