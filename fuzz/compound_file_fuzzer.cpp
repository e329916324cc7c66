// Feeds arbitrary bytes to the compound-file container reader as a file: opens it, then reads the
// workbook stream (or, failing that, the BIFF5 one) front to back and again from a few offsets. Any
// outcome but a CompoundFileError or a normal return is a finding.

#include "platform/documents/xls/compound_file.h"
#include "workbook_fuzz_body.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = semir::fuzz::scratch_file("cfb");
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    try {
        semir::CompoundFile compound(path);
        std::optional<semir::CompoundStream> stream = compound.open_stream("Workbook");
        if (!stream) stream = compound.open_stream("Book");
        if (!stream) return 0;
        std::array<std::uint8_t, 4096> buffer{};
        for (const std::uint64_t start :
             {std::uint64_t{0}, stream->size() / 2, stream->size() - 1, stream->size() + 1}) {
            stream->seek(start);
            std::uint64_t total = 0;
            for (std::size_t got; (got = stream->read(buffer)) > 0;) {
                total += got;
                if (total > stream->size()) __builtin_trap();  // never more than the stream holds
            }
        }
    } catch (const semir::CompoundFileError&) {
    }
    return 0;
}
