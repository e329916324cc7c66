#include "cli/engine_commands.h"

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "cli/case_json.h"
#include "cli/command_support.h"
#include "cli/result_json.h"

namespace semir::cli {

int run_item(Arguments arguments) {
    return run_guarded(ITEM_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const CaseDocument case_file = load_case_file(parsed.input);
        const ContractContext context = read_contract_context(case_file);
        const ItemAdjustmentResult result = calc_item_adjustment(read_item_input(case_file, context));
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_index(Arguments arguments) {
    return run_guarded(INDEX_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const CaseDocument case_file = load_case_file(parsed.input);
        const ContractContext context = read_contract_context(case_file);
        const IndexAdjustmentResult result = calc_index_adjustment(read_index_input(case_file, context));
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

int run_service(Arguments arguments) {
    return run_guarded(SERVICE_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, {});
        const CaseDocument case_file = load_case_file(parsed.input);
        const ContractContext context = read_contract_context(case_file);
        const ServiceCase service = read_service_case(case_file, context);
        const FullServiceAdjustmentResult result = calc_full_service_adjustment(service.trackings, service.options);
        write_json_to_stdout([&](JsonWriter& out) { write_json(out, result); });
    });
}

}  // namespace semir::cli
