/*
 * Picks a service's base address, a non-empty environment value before the built-in one, and
 * strips trailing slashes. A value of slashes alone gives nothing, not the built-in address.
 */
#include "platform/service_address.h"

#include <cstdlib>

namespace semir {

std::optional<std::string> service_base_url(const char* environment_variable, std::string_view built_in) {
    const char* from_environment = std::getenv(environment_variable);
    std::string address = (from_environment != nullptr && from_environment[0] != '\0')
                              ? std::string(from_environment)
                              : std::string(built_in);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (address.empty()) return std::nullopt;
    return address;
}

}  // namespace semir
