// semir-cli and the program it hands the PDF and web-page readers to: the engine commands start
// without the libraries of those readers, and a missing helper program is a clear failure.

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using semir::test::ProcessResult;
using semir::test::run_process;

#ifndef _WIN32
// readelf comes with the toolchain (binutils).
TEST(CliPrograms, TheEngineCommandsLoadNoPdfOrHttpLibrary) {
    const ProcessResult dynamic = run_process({"/usr/bin/readelf", "--dynamic", semir::test_paths::cli_path});
    ASSERT_EQ(dynamic.exit_code, 0) << dynamic.err;
    ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
    for (const char* library : {"libcurl", "libmujs", "libfreetype", "libharfbuzz", "libjpeg", "libopenjp2",
                                "libgumbo", "libjbig2dec", "libgsf", "libglib"}) {
        EXPECT_EQ(dynamic.out.find(library), std::string::npos) << library << " is loaded at start-up";
    }
}

TEST(CliPrograms, AMissingReadersProgramIsAFailureThatSaysSo) {
    semir::test::TempDir folder("semir-cli-alone");
    const std::filesystem::path alone = folder / "semir-cli";
    std::filesystem::copy_file(semir::test_paths::cli_path, alone);
    const std::filesystem::path page = folder.write_file("page.html", "<html></html>");
    for (const char* command : {"contract-pdf", "labor-wages", "market-notices"}) {
        const ProcessResult run = run_process({alone.string(), command, page.string()});
        EXPECT_EQ(run.exit_code, 2) << command;
        EXPECT_NE(run.err.find("semir-cli-readers을(를) 실행할 수 없습니다"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}
#endif

}  // namespace
