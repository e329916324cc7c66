/*
 * Chooses a service's base address and, as a separate step, explains in Korean why an address is
 * unusable. service_base_url only trims what it finds; judging the form is left to
 * service_address_problem, which returns nothing for an acceptable address.
 */
#include "platform/network/service_address.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace semir {

std::optional<std::string> service_base_url(const char* environment_variable, std::string_view built_in) {
    const char* from_environment = std::getenv(environment_variable);
    std::string address = (from_environment != nullptr && from_environment[0] != '\0') ? std::string(from_environment)
                                                                                       : std::string(built_in);
    while (!address.empty() && address.back() == '/') address.pop_back();
    // A variable holding only slashes also ends here, without falling back to `built_in`.
    if (address.empty()) return std::nullopt;
    return address;
}

std::optional<std::string> service_address_problem(std::string_view address) {
    const std::string example = " (예: https://www.example.or.kr)";
    std::string_view rest;
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (address.substr(0, scheme.size()) == scheme) rest = address.substr(scheme.size());
    }
    // `rest` is empty both when neither scheme matches, capitals included, and when nothing
    // follows the scheme.
    if (rest.empty()) return "주소는 https:// 또는 http://로 시작해야 합니다" + example;
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // Taking unsigned char matters: std::isalnum is undefined for the negative values that
    // non-ASCII bytes can have as plain char.
    const auto host_character = [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '.' || c == '-' || c == ':';
    };
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.front() == ':' ||
        !std::all_of(host.begin(), host.end(), host_character)) {
        return "주소의 사이트 이름이 올바르지 않습니다" + example;
    }
    const auto path_character = [](unsigned char c) {
        // The range leaves out spaces, line breaks, other control characters and non-ASCII bytes.
        return c > 0x20 && c < 0x7f && c != '?' && c != '#' && c != '@' && c != '\\';
    };
    if (!std::all_of(path.begin(), path.end(), path_character)) {
        return "주소에 쓸 수 없는 문자가 있습니다" + example;
    }
    return std::nullopt;
}

}  // namespace semir
