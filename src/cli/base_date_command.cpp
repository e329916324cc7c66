#include "cli/base_date_command.h"

#include "case/case_file.h"
#include "case/engine_input.h"
#include "cli/command_support.h"
#include "cli/engine_printing.h"
#include "cli/result_json.h"
#include "platform/text/clock.h"
#include "platform/text/path_text.h"
#include "sources/published_index_fetch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace semir::cli {
namespace {

// Trust anchors for an ECOS host given in the environment (a loopback server in the tests). The
// service's own host is always checked against the system's anchors: the variable is honoured only
// together with SEMIR_ECOS_BASE_URL.
constexpr const char* ECOS_CA_FILE_VARIABLE = "SEMIR_ECOS_CA_FILE";

std::optional<std::filesystem::path> ecos_trust_anchors() {
    const char* host = std::getenv(ECOS_BASE_URL_VARIABLE);
    const char* anchors = std::getenv(ECOS_CA_FILE_VARIABLE);
    if (host == nullptr || host[0] == '\0' || anchors == nullptr || anchors[0] == '\0') return std::nullopt;
    return path_from_utf8(anchors);
}

std::string year_month(const AdjustmentDateCandidate& month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u", month.year, month.month);
    return text;
}

void write_search(JsonWriter& out, const AdjustmentDateSearch& search) {
    out.begin_object();
    out.key("months");
    out.begin_array();
    for (const AdjustmentDateCandidate& month : search.months) {
        out.begin_object();
        out.key("month");
        out.string(year_month(month));
        out.key("date");
        out.string(format_date(month.date));
        out.key("adjustment_rate_k");
        if (month.adjustment_rate_k)
            write_json(out, *month.adjustment_rate_k);
        else
            out.null();
        out.key("rate_met");
        out.boolean(month.rate_met);
        out.key("period_met");
        out.boolean(month.period_met);
        out.key("eligible");
        out.boolean(month.eligible);
        out.end_object();
    }
    out.end_array();
    out.key("suggested_date");
    if (search.suggested)
        out.string(format_date(search.months[*search.suggested].date));
    else
        out.null();
    out.end_object();
}

}  // namespace

// Nothing eligible yet is an answer (exit 0, "suggested_date": null); what the user should know about
// it (a category held as entered without an ECOS key, a base index not published) goes to stderr.
int run_base_date(Arguments arguments) {
    return run_guarded(BASE_DATE_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const IndexAdjustmentInput input = build_adjustment_date_input(adjustment, case_file_reading());
        PublishedIndexFetch fetch;
        fetch.ecos.ca_file = ecos_trust_anchors();
        const AdjustmentDateSearch search = search_adjustment_dates(input, clock_today(), fetch);
        write_json_to_stdout([&](JsonWriter& out) { write_search(out, search); });
        for (const std::string& note : search.notes) std::fprintf(stderr, "%s\n", note.c_str());
    });
}

}  // namespace semir::cli
