/*
 * Runs the two commands for a contract adjusted in rounds, each as a lambda handed to run_guarded
 * along with the command's usage text. Both parse their options, then load the case into memory.
 * One computes the outcomes once and gives the same list to the optional workbook and to the JSON,
 * so the two cannot disagree. The other derives a new case and saves it as its last step, so an
 * error thrown earlier writes no file.
 */
#include "cli/round_commands.h"

#include "calc_engine/adjustment_rounds.h"
#include "calc_engine/law_rules.h"
#include "case/case_file.h"
#include "case/case_rounds.h"
#include "case/next_round.h"
#include "case/round_calculation.h"
#include "cli/command_support.h"
#include "cli/done_quantities.h"
#include "cli/engine_commands.h"
#include "cli/engine_printing.h"
#include "cli/result_json.h"
#include "cli/silenced_stderr.h"
#include "platform/text/path_text.h"
#include "report/rounds_export.h"

#include <variant>

namespace semir::cli {
namespace {

// Null means the option was not given. The pointer refers into `parsed`, so it must not outlive
// it.
const std::string* option_text(const FileArguments& parsed, std::string_view name) {
    const auto found = parsed.options.find(name);
    return found == parsed.options.end() ? nullptr : &found->second;
}

}  // namespace

int run_rounds(Arguments arguments) {
    return run_guarded(ROUNDS_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, XLSX_OPTIONS);
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        const std::vector<RoundOutcome> outcomes = calculate_rounds(adjustment, case_file_reading());
        if (const std::string* path = option_text(parsed, XLSX_OPTION)) {
            // Lives to the end of this block, so the standard error is back before the JSON is
            // written, and also when the export throws.
            const SilencedStderr library_output;
            export_rounds(outcomes, build_contract_context(adjustment.context, case_file_reading()),
                          path_from_utf8(*path));
        }
        write_json_to_stdout([&](JsonWriter& out) {
            out.begin_object();
            out.key("rounds");
            out.begin_array();
            for (const RoundOutcome& outcome : outcomes) {
                // The overload of write_json is picked at compile time for each alternative of the
                // variant; a new kind of result needs its own overload or this does not compile.
                std::visit([&](const auto& result) { write_json(out, result); }, outcome.result);
            }
            out.end_array();
            out.key("cumulative_adjustment_amount");
            write_json(out, cumulative_adjustment_amount(outcomes));
            out.end_object();
        });
    });
}

int run_next_round(Arguments arguments) {
    return run_guarded(NEXT_ROUND_COMMAND.usage, [&] {
        const FileArguments parsed = parse_file_arguments(arguments, NEXT_ROUND_OPTIONS);
        const std::string* base_date_text = option_text(parsed, BASE_DATE_OPTION);
        const std::string* out = option_text(parsed, OUT_OPTION);
        if (base_date_text == nullptr || out == nullptr) {
            throw UsageError("next-round 명령에는 --base-date YYYY-MM-DD와 --out 새사례파일이 필요합니다");
        }
        const auto base_date = parse_iso_date(*base_date_text);
        if (!base_date) throw UsageError("--base-date는 YYYY-MM-DD 형식의 날짜여야 합니다: '" + *base_date_text + "'");
        const AdjustmentCase adjustment = load_case_file(path_from_utf8(parsed.input), case_file_label());
        // Stays default-constructed when --done is absent.
        DoneQuantities done;
        if (const std::string* done_file = option_text(parsed, DONE_OPTION)) {
            const std::filesystem::path done_path = path_from_utf8(*done_file);
            done = read_done_quantities(done_path, path_to_utf8(done_path.filename()));
        }
        const AdjustmentCase next = with_next_round(adjustment, *base_date, case_file_reading(), done);
        save_case_file(next, path_from_utf8(*out));
    });
}

}  // namespace semir::cli
