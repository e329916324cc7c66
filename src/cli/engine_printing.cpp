#include "cli/engine_printing.h"

#include "calc_engine/service_contract_adjustment.h"
#include "case/case_file.h"
#include "cli/case_stream.h"
#include "cli/command_support.h"
#include "cli/result_json.h"

namespace semir::cli {
namespace {

// The item method in two readings of the rows: the first sums their amount changes (K needs the
// sum), the second prices each row again and prints it at once. Nothing but the sum is kept.
bool print_item_streamed(const std::filesystem::path& path) {
    Decimal base_amount_change;
    const auto stream = ItemCaseStream::open(
        path, [&](const ItemRow& row) { base_amount_change += calc_item_row(row).amount_change; });
    if (!stream) return false;
    const ItemAdjustmentResult totals = calc_item_totals(base_amount_change, stream->input());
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

// The service chain in three readings of the jobs: the first sums the direct labour cost, the second
// prints each job's applicable price, the third each job's adjustment.
bool print_service_streamed(const std::filesystem::path& path) {
    DirectLaborCost labor;
    const auto priced = [](const PersonnelTracking& job) {
        return calc_personnel_item(personnel_item_of(job, calc_applicable_price(job)));
    };
    const auto stream = ServiceCaseStream::open(path, [&](const PersonnelTracking& job) { labor.add(priced(job)); });
    if (!stream) return false;
    const FullServiceAdjustmentResult totals = calc_full_service_totals(labor, stream->options());
    write_json_to_stdout([&](JsonWriter& out) {
        out.begin_object();
        out.key("tracking_results");
        out.begin_array();
        stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, calc_applicable_price(job)); });
        out.end_array();
        out.key("service_result");
        out.begin_object();
        out.key("personnel_results");
        out.begin_array();
        stream->for_each_job([&](const PersonnelTracking& job) { write_json(out, priced(job)); });
        out.end_array();
        write_service_totals(out, totals.service_result);
        out.end_object();
        write_service_rates(out, totals);
        out.end_object();
    });
    return true;
}

}  // namespace

const InputReading& case_file_reading() {
    static const InputReading reading = InputReading::case_file();
    return reading;
}

ItemAdjustmentResult calculate_item(const AdjustmentCase& adjustment, const ContractContext& context) {
    const InputReading& reading = case_file_reading();
    return calc_item_adjustment(build_item_input(item_section_of(adjustment, reading), context, reading));
}

IndexAdjustmentResult calculate_index(const AdjustmentCase& adjustment, const ContractContext& context) {
    const InputReading& reading = case_file_reading();
    return calc_index_adjustment(build_index_input(index_section_of(adjustment, reading), context, reading));
}

void print_item(const std::filesystem::path& input) {
    if (print_item_streamed(input)) return;
    const AdjustmentCase adjustment = load_case_file(input);
    const ItemAdjustmentResult result =
        calculate_item(adjustment, build_contract_context(adjustment.context, case_file_reading()));
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_index(const std::filesystem::path& input) {
    const AdjustmentCase adjustment = load_case_file(input);
    const IndexAdjustmentResult result =
        calculate_index(adjustment, build_contract_context(adjustment.context, case_file_reading()));
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

void print_service(const std::filesystem::path& input) {
    if (print_service_streamed(input)) return;
    const AdjustmentCase adjustment = load_case_file(input);
    const ContractContext context = build_contract_context(adjustment.context, case_file_reading());
    const ServiceInput service =
        build_service_input(service_section_of(adjustment, case_file_reading()), context, case_file_reading());
    const FullServiceAdjustmentResult result = calc_full_service_adjustment(service.trackings, service.options);
    write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
}

}  // namespace semir::cli
