#pragma once
// LibreOffice headless as the real office client of the tests: it opens what our writers produce
// and converts it, so that a test can read back what a user's office program would show.

#include <filesystem>
#include <string>

namespace semir::test {

// Converts `input` with `soffice --headless --convert-to FILTER --outdir OUTDIR`, each call in a
// profile of its own so that tests can run in parallel. `filter` is what --convert-to takes: "txt",
// "pdf", "fodt", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", ...
// Returns OUTDIR/<input stem>.<extension of the filter>; filters that write several files (one CSV
// per sheet) name them after that stem. Throws std::runtime_error with LibreOffice's output when it
// fails or writes nothing.
std::filesystem::path convert_with_libreoffice(const std::filesystem::path& input, const std::string& filter,
                                               const std::filesystem::path& outdir);

}  // namespace semir::test
