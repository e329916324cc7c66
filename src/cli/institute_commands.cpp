/*
 * Turns a saved HTML page into JSON on stdout, for wage entries or for market price notices. Both
 * commands take the same path inside run_guarded: parse the arguments, load the whole page into a
 * string, let the matching parser build its records, then write them out. Wages become an array of
 * objects, notices an object of arrays keyed by group label.
 */
#include "cli/institute_commands.h"

#include "cli/command_support.h"
#include "platform/text/path_text.h"
#include "sources/construction_data_client.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace semir::cli {
namespace {

std::string read_page(const std::string& path) {
    // Binary mode hands the parser the page's bytes as stored, without newline translation.
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    if (!in) throw std::runtime_error("파일을 열 수 없습니다: " + path);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("파일을 읽을 수 없습니다: " + path);
    return text;
}

void write_wage_entry(JsonWriter& out, const LaborWageEntry& entry) {
    out.begin_object();
    out.key("year");
    out.integer(entry.year);
    out.key("half");
    out.string(entry.half);
    out.key("announce_date");
    out.string(format_date(entry.announce_date));
    out.key("values");
    out.begin_object();
    for (const auto& [group, value] : entry.values) {
        out.dynamic_key(group);
        // A group without a value keeps its key and gets null, so a reader can tell it from a
        // group that is absent. Values go out as JSON strings, which keeps the exact digits of
        // to_string().
        if (value) {
            out.string(value->to_string());
        } else {
            out.null();
        }
    }
    out.end_object();
    out.end_object();
}

void write_notice(JsonWriter& out, const MarketPriceNotice& notice) {
    out.begin_object();
    out.key("year");
    out.integer(notice.year);
    out.key("half");
    out.string(notice.half);
    out.key("announce_date");
    out.string(format_date(notice.announce_date));
    out.key("notice_number");
    out.string(notice.notice_number);
    out.end_object();
}

}  // namespace

int run_labor_wages(Arguments arguments) {
    return run_guarded(LABOR_WAGES_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        // Reading and parsing finish before any output starts, so an exception from either leaves
        // no half-written JSON; a page yielding no entries prints an empty array.
        const std::vector<LaborWageEntry> entries = parse_labor_wage_html(read_page(parsed.input));
        write_json_to_stdout([&](JsonWriter& out) {
            out.begin_array();
            for (const LaborWageEntry& entry : entries) write_wage_entry(out, entry);
            out.end_array();
        });
    });
}

int run_market_notices(Arguments arguments) {
    return run_guarded(MARKET_NOTICES_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const MarketPriceSchedule schedule = parse_standard_market_price_html(read_page(parsed.input));
        write_json_to_stdout([&](JsonWriter& out) {
            out.begin_object();
            for (const MarketPriceGroup& group : schedule.groups) {
                out.dynamic_key(group.label);
                // Opened even for a group without notices, which then appears as its label with an
                // empty array.
                out.begin_array();
                for (const MarketPriceNotice& notice : group.notices) write_notice(out, notice);
                out.end_array();
            }
            out.end_object();
        });
    });
}

}  // namespace semir::cli
