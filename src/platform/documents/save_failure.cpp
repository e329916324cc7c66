#include "platform/documents/save_failure.h"

#include <cerrno>
#include <optional>

namespace semir {
namespace {

std::string with_raw(std::string sentence, std::string_view raw) {
    if (!raw.empty()) sentence += ": " + std::string(raw);
    return sentence;
}

// Windows reports a file held open by another program as a sharing or lock violation, which has no
// portable error condition of its own.
bool is_file_in_use(const std::error_code& error) {
#ifdef _WIN32
    constexpr int ERROR_SHARING_VIOLATION_CODE = 32;
    constexpr int ERROR_LOCK_VIOLATION_CODE = 33;
    if (error.category() == std::system_category() &&
        (error.value() == ERROR_SHARING_VIOLATION_CODE || error.value() == ERROR_LOCK_VIOLATION_CODE)) {
        return true;
    }
#endif
    const std::error_condition condition = error.default_error_condition();
    return condition == std::errc::device_or_resource_busy || condition == std::errc::text_file_busy;
}

std::optional<std::string> known_reason(const std::error_code& error) {
    if (is_file_in_use(error)) return "다른 프로그램이 파일을 사용하고 있습니다. 파일을 닫고 다시 저장해주세요";
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::no_such_file_or_directory || condition == std::errc::not_a_directory) {
        return "저장할 폴더가 없습니다. 폴더를 확인해주세요";
    }
    if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted) {
        return "이 위치에 저장할 권한이 없거나 파일이 읽기 전용입니다";
    }
    if (condition == std::errc::read_only_file_system) return "읽기 전용 위치라 저장할 수 없습니다";
#ifdef EDQUOT
    if (error.category() == std::generic_category() && error.value() == EDQUOT) {
        return "디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 저장해주세요";
    }
#endif
    if (condition == std::errc::no_space_on_device)
        return "디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 저장해주세요";
    if (condition == std::errc::file_too_large) return "파일이 이 위치에 저장할 수 있는 크기를 넘습니다";
    if (condition == std::errc::is_a_directory) return "같은 이름의 폴더가 있어 파일로 저장할 수 없습니다";
    if (condition == std::errc::filename_too_long) return "파일 경로가 너무 깁니다";
    if (condition == std::errc::too_many_symbolic_link_levels) {
        return "바로 가기(링크)가 너무 많이 이어져 있거나 서로를 가리킵니다. 링크를 확인해주세요";
    }
    if (condition == std::errc::not_enough_memory) return save_failure_reason(SaveFailureCause::out_of_memory);
    if (condition == std::errc::io_error) return "디스크에 쓰는 중 입출력 오류가 발생했습니다";
    return std::nullopt;
}

}  // namespace

std::string save_failure_reason(SaveFailureCause cause) {
    switch (cause) {
        case SaveFailureCause::text_too_long_for_cell:
            return "한 셀에 넣을 수 있는 글자 수(32,767자)를 넘는 텍스트가 있습니다";
        case SaveFailureCause::out_of_memory: return "메모리가 부족합니다";
        case SaveFailureCause::written_short:
            return save_failure_reason(std::make_error_code(std::errc::no_space_on_device));
        case SaveFailureCause::not_a_regular_file:
            return "장치, 파이프(FIFO), 소켓 같은 특수 파일이라 그 자리에 저장하지 않았습니다. 다른 파일 이름을 "
                   "골라주세요";
        case SaveFailureCause::broken_link:
            return "바로 가기(링크)가 가리키는 파일이 없습니다. 링크를 확인하거나 다른 파일 이름을 골라주세요";
    }
    return unmapped_save_failure_reason({});
}

std::string save_failure_reason(const std::error_code& error, std::string_view raw) {
    if (std::optional<std::string> reason = known_reason(error)) return *reason;
    return unmapped_save_failure_reason(raw.empty() ? error.message() : std::string(raw));
}

std::string save_failure_reason_from_errno(int error_number, std::string_view raw) {
    return save_failure_reason(std::error_code(error_number, std::generic_category()), raw);
}

std::string unmapped_save_failure_reason(std::string_view raw) {
    return with_raw("파일을 쓰는 중 오류가 발생했습니다", raw);
}

}  // namespace semir
