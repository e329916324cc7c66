// Fuzzes the reader of ECOS StatisticSearch answers (the JSON-to-rows step, without HTTP): any body
// either gives index points or fails with the client's own error result or reader failure; any
// other exception, or a crash, is a fault.
// Build: see fuzz/CMakeLists.txt. Run:
//   build-fuzz/fuzz/ecos_answer_fuzzer fuzz/corpus/ecos_answer

#include "platform/text/json_text.h"
#include "sources/ecos_client.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        for (const semir::PpiIndexPoint& point : semir::read_ppi_answer(body)) {
            if (!point.value.valid()) std::abort();
        }
    } catch (const semir::EcosApiError&) {
    } catch (const semir::JsonReadError&) {
    }
    return 0;
}
