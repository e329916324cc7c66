#include "cli/engine_printing.h"

#include "calc_engine/claim_deadline.h"
#include "calc_engine/service_contract_adjustment.h"
#include "case/case_file.h"
#include "case/case_rounds.h"
#include "case/round_calculation.h"
#include "cli/case_stream.h"
#include "cli/command_support.h"
#include "cli/prefaulted_text.h"
#include "cli/result_json.h"
#include "platform/text/clock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

namespace semir::cli {
namespace {

// The item method in two readings of the rows: the first sums their amount changes (K needs the
// sum), the second prices each row again and prints it at once. Nothing but the sum is kept.
bool print_item_streamed(const std::filesystem::path& path) {
    Decimal base_amount_change;
    const auto stream =
        ItemCaseStream::open(path, [&](const ItemRow& row) { base_amount_change += calc_item_amount_change(row); });
    if (!stream) return false;
    const ItemAdjustmentResult totals = computing_totals(CaseList::ITEM_ROWS, case_file_reading(), [&] {
        return calc_item_totals(base_amount_change, stream->input());
    });
    write_json_to_stdout([&](JsonWriter& out) {
        out.begin_object();
        out.key("row_results");
        out.begin_array();
        stream->for_each_row([&](const ItemRow& row) { write_json(out, calc_item_row(row)); });
        out.end_array();
        write_item_totals(out, totals);
        out.end_object();
    });
    return true;
}

// The output of up to this many bytes of job records is composed while the jobs are read the first
// time and printed from memory; a longer list of jobs is read again for each of its two lists in the
// output, so that memory stays flat.
constexpr std::size_t KEPT_SERVICE_TEXT = 4 * 1024 * 1024;

struct PricedJob {
    ApplicablePriceResult applicable;
    PersonnelItemResult adjusted;
};

PricedJob price_job(const PersonnelTracking& job) {
    ApplicablePriceResult applicable = calc_applicable_price(job);
    PersonnelItemResult adjusted = calc_personnel_item(personnel_item_of(job, applicable));
    return {std::move(applicable), std::move(adjusted)};
}

// The two lists of job records in the output, as JSON text.
struct ServiceListsText {
    std::string applicable;
    std::string adjusted;
    JsonWriter applicable_out{applicable};
    JsonWriter adjusted_out{adjusted};
    bool complete = true;  // false once they grew past KEPT_SERVICE_TEXT and were let go

    // `expected`: the room to prepare for each list.
    explicit ServiceListsText(std::size_t expected) {
        reserve_prefaulted(applicable, expected);
        reserve_prefaulted(adjusted, expected);
        applicable_out.begin_array();
        adjusted_out.begin_array();
    }
    ServiceListsText(const ServiceListsText&) = delete;  // the writers point into this object
    ServiceListsText& operator=(const ServiceListsText&) = delete;
    void add(const PricedJob& priced) {
        if (!complete) return;
        write_json(applicable_out, priced.applicable);
        write_json(adjusted_out, priced.adjusted);
        if (applicable.size() + adjusted.size() > KEPT_SERVICE_TEXT) {
            complete = false;
            std::string().swap(applicable);
            std::string().swap(adjusted);
        }
    }
    void finish() {
        applicable_out.end_array();
        adjusted_out.end_array();
    }
};

// The service chain: the first reading of the jobs sums the direct labour cost; the output lists
// each job's applicable price, then each job's adjustment.
bool print_service_streamed(const std::filesystem::path& path) {
    DirectLaborCost labor;
    // Each list of job records takes about 1.2 bytes of text per byte of the case file.
    std::error_code unknown_size;
    const std::uintmax_t file_size = std::filesystem::file_size(path, unknown_size);
    ServiceListsText lists(unknown_size ? 0 : std::min<std::uintmax_t>(file_size / 4 * 5, KEPT_SERVICE_TEXT / 2));
    const auto stream = ServiceCaseStream::open(path, [&](const PersonnelTracking& job) {
        const PricedJob priced = price_job(job);
        labor.add(priced.adjusted);
        lists.add(priced);
    });
    if (!stream) return false;
    lists.finish();
    const FullServiceAdjustmentResult totals = computing_totals(CaseList::SERVICE_JOBS, case_file_reading(), [&] {
        return calc_full_service_totals(labor, stream->options());
    });
    write_json_to_stdout([&](JsonWriter& out) {
        out.begin_object();
        out.key("tracking_results");
        if (lists.complete) {
            out.raw_value(lists.applicable);
        } else {
            out.begin_array();
            stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, calc_applicable_price(job)); });
            out.end_array();
        }
        out.key("service_result");
        out.begin_object();
        out.key("personnel_results");
        if (lists.complete) {
            out.raw_value(lists.adjusted);
        } else {
            out.begin_array();
            stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, price_job(job).adjusted); });
            out.end_array();
        }
        write_service_totals(out, totals.service_result);
        out.end_object();
        write_service_rates(out, totals);
        out.end_object();
    });
    return true;
}

}  // namespace

const InputReading& case_file_reading() {
    // Named after the file the arguments gave (read on the main thread before any calculation).
    static InputReading reading = InputReading::case_file(case_file_label());
    if (reading.document_label != case_file_label()) reading = InputReading::case_file(case_file_label());
    return reading;
}

// A case of rounds is computed as its last round, whose applicable price base may come from its
// progress records. The claim deadline's warnings follow the last round's claim date.
template <class Result>
Result with_deadline_warnings(Result result, const AdjustmentCase& adjustment, const ContractContext& context) {
    add_claim_deadline_warnings(result, context, build_claim_date(adjustment.claim_date, case_file_reading()),
                                clock_today());
    return result;
}

ItemAdjustmentResult calculate_item(const AdjustmentCase& adjustment, const ContractContext& context) {
    const AdjustmentCase round = resolved_last_round(adjustment, case_file_reading());
    const InputReading reading = last_round_reading(adjustment, case_file_reading());
    return with_deadline_warnings(
        semir::calculate_item(build_item_input(item_section_of(round, reading), context, reading), reading), adjustment,
        context);
}

IndexAdjustmentResult calculate_index(const AdjustmentCase& adjustment, const ContractContext& context) {
    const AdjustmentCase round = resolved_last_round(adjustment, case_file_reading());
    const InputReading reading = last_round_reading(adjustment, case_file_reading());
    return with_deadline_warnings(
        calc_index_adjustment(build_index_input(index_section_of(round, reading), context, reading)), adjustment,
        context);
}

SingleItemResult calculate_single_item(const AdjustmentCase& adjustment, const ContractContext& context) {
    const InputReading reading = last_round_reading(adjustment, case_file_reading());
    return with_deadline_warnings(calc_single_item_adjustment(build_single_item_input(
                                      single_item_section_of(adjustment, reading), context, reading)),
                                  adjustment, context);
}

void print_item(const std::filesystem::path& input) {
    if (print_item_streamed(input)) return;
    const AdjustmentCase adjustment = load_case_file(input, case_file_label());
    const ItemAdjustmentResult result =
        calculate_item(adjustment, build_contract_context(adjustment.context, case_file_reading()));
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_index(const std::filesystem::path& input) {
    const AdjustmentCase adjustment = load_case_file(input, case_file_label());
    const IndexAdjustmentResult result =
        calculate_index(adjustment, build_contract_context(adjustment.context, case_file_reading()));
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_service(const std::filesystem::path& input) {
    if (print_service_streamed(input)) return;
    const AdjustmentCase adjustment = load_case_file(input, case_file_label());
    const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
    const ServiceInput service =
        build_service_input(service_section_of(adjustment, case_file_reading()), context, case_file_reading());
    const FullServiceAdjustmentResult result = calculate_service(service, case_file_reading());
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_single_item(const std::filesystem::path& input) {
    const AdjustmentCase adjustment = load_case_file(input, case_file_label());
    const SingleItemResult result =
        calculate_single_item(adjustment, build_contract_context(adjustment.context, case_file_reading()));
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

}  // namespace semir::cli
