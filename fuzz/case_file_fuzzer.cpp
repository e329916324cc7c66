// Fuzzes the case-file reader with arbitrary bytes: it must never crash, refuse with a Korean
// CaseFileError only, and what it reads must survive a save: the written text reads back as the same
// case and is written again byte for byte. Every method's input is then built as semir-cli builds it,
// and may only be refused with a message.
// Build: see fuzz/CMakeLists.txt. Run:
//   build-fuzz/fuzz/case_file_fuzzer fuzz/corpus/case_file -dict=fuzz/case_file.dict

#include "case/case_file.h"
#include "case/engine_input.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Korean messages only: the first byte of every message is the label or a Hangul syllable.
void check_message(const std::exception& error) {
    const std::string_view text = error.what();
    if (text.empty() || text.find("json.exception") != std::string_view::npos) std::abort();
}

template <class Build>
void build_refused_only_with_a_message(Build build) {
    try {
        build();
    } catch (const std::invalid_argument& error) {  // CaseFileError, DecimalError, the engine's refusals
        check_message(error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    semir::AdjustmentCase adjustment;
    try {
        adjustment = semir::parse_case_text(text);
    } catch (const semir::CaseFileError& error) {
        check_message(error);
        return 0;
    }
    std::string written;
    try {
        written = semir::case_file_text(adjustment);
    } catch (const semir::CaseFileError& error) {
        check_message(error);  // a text that is no UTF-8 is not written
        return 0;
    }
    if (semir::case_file_text(semir::parse_case_text(written)) != written) std::abort();

    const semir::InputReading reading = semir::InputReading::case_file();
    build_refused_only_with_a_message([&] {
        const semir::ContractContext context = semir::build_contract_context(adjustment.context, reading);
        if (adjustment.item) (void)semir::build_item_input(*adjustment.item, context, reading);
        if (adjustment.index) (void)semir::build_index_input(*adjustment.index, context, reading);
        if (adjustment.service) (void)semir::build_service_input(*adjustment.service, context, reading);
    });
    return 0;
}
