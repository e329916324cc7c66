// Feeds arbitrary bytes to the legacy .xls reader (compound file and BIFF records) as a workbook file:
// see workbook_fuzz_body.h.

#include "platform/xls_reader.h"
#include "workbook_fuzz_body.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = semir::fuzz::scratch_file("xls");
    return semir::fuzz::read_workbook_bytes<semir::XlsWorkbook>(path, data, size);
}

// libgsf 1.14.50 loses a directory entry (under 200 bytes) inside gsf_infile_msole_new() on some
// damaged compound files: its own bug and not a memory-safety fault. GLib, which it allocates with,
// has no frame pointers, so the report often shows only GLib's allocator; both are let through. Our
// own code allocates nothing through GLib and stays under leak checks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgsf-1.so\nleak:libglib-2.0.so\n"; }
