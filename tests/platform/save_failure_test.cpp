// The reasons of a failed save reach the user in Korean, whichever layer failed.

#include "platform/documents/save_failure.h"
#include "platform/documents/atomic_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(SaveFailureReason, CommonCausesAreKoreanSentences) {
    struct Case {
        int error_number;
        const char* reason;
    };
    // Several error numbers share a sentence when the user's remedy is the same, as with a full
    // disk and an exhausted quota. EDQUOT is guarded because not every platform defines it.
    const Case cases[] = {
        {ENOENT, "저장할 폴더가 없습니다. 폴더를 확인해주세요"},
        {ENOTDIR, "저장할 폴더가 없습니다. 폴더를 확인해주세요"},
        {EACCES, "이 위치에 저장할 권한이 없거나 파일이 읽기 전용입니다"},
        {EPERM, "이 위치에 저장할 권한이 없거나 파일이 읽기 전용입니다"},
        {EROFS, "읽기 전용 위치라 저장할 수 없습니다"},
        {ENOSPC, "디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 저장해주세요"},
#ifdef EDQUOT
        {EDQUOT, "디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 저장해주세요"},
#endif
        {EBUSY, "다른 프로그램이 파일을 사용하고 있습니다. 파일을 닫고 다시 저장해주세요"},
        {ETXTBSY, "다른 프로그램이 파일을 사용하고 있습니다. 파일을 닫고 다시 저장해주세요"},
        {EISDIR, "같은 이름의 폴더가 있어 파일로 저장할 수 없습니다"},
        {ENAMETOOLONG, "파일 경로가 너무 깁니다"},
        {ENOMEM, "메모리가 부족합니다"},
    };
    for (const Case& c : cases) {
        // Passing "raw" as the library's text and comparing the whole result shows that a cause
        // with its own sentence drops that text.
        EXPECT_EQ(semir::save_failure_reason_from_errno(c.error_number, "raw"), c.reason) << c.error_number;
    }
    // This cause has no errno value, so it is looked up by its enumerator instead.
    EXPECT_EQ(semir::save_failure_reason(semir::SaveFailureCause::text_too_long_for_cell),
              "한 셀에 넣을 수 있는 글자 수(32,767자)를 넘는 텍스트가 있습니다");
}

// A cause without a sentence of its own still reads as Korean first; the library's words follow.
TEST(SaveFailureReason, AnUnmappedCauseKeepsTheRawReasonAfterAKoreanOne) {
    // EXDEV stands for the error numbers outside the table above.
    EXPECT_EQ(semir::save_failure_reason_from_errno(EXDEV, "Invalid cross-device link"),
              "파일을 쓰는 중 오류가 발생했습니다: Invalid cross-device link");
    // Failures that come with a text but no error number get the same Korean opening.
    EXPECT_EQ(semir::unmapped_save_failure_reason("Error adding file to zip"),
              "파일을 쓰는 중 오류가 발생했습니다: Error adding file to zip");
}

TEST(SaveFailureReason, AMissingFolderIsNamedInTheReplacementsMessage) {
    const semir::test::TempDir folder("semir-save-failure");
    const auto target = folder / "없는 폴더" / "물가변동.xlsx";
    try {
        // The writer does nothing, so the failure has to come from the replacement itself, which
        // finds no parent folder for the target.
        semir::replace_file_atomically(target, [](const std::filesystem::path&) {});
        FAIL() << "expected a failure";
    } catch (const semir::FileWriteError& error) {
        // The full message is the fixed opening, the target's path, then the reason in brackets.
        // That reason is the same sentence the table gives for ENOENT.
        EXPECT_EQ(std::string(error.what()),
                  "파일을 저장할 수 없습니다: " + target.string() + " (저장할 폴더가 없습니다. 폴더를 확인해주세요)");
    }
}

}  // namespace
