#pragma once
// Where the outside services live. Each host is fixed when the program is built and can be replaced
// at run time by an environment variable (tests point them at loopback servers).

#include <optional>
#include <string>
#include <string_view>

namespace semir {

// The value of `environment_variable` when it is set and not empty, else `built_in`; trailing slashes
// are removed so that a path starting with "/" can be appended. Absent when neither holds an address.
[[nodiscard]] std::optional<std::string> service_base_url(const char* environment_variable, std::string_view built_in);

// Why `address` cannot serve as a service's base address, or absent when it can: "http://" or
// "https://", a host (letters, digits, '.', '-', a port after ':') and at most a plain path, nothing
// the request would read as a query, a fragment, a user name or a second line.
[[nodiscard]] std::optional<std::string> service_address_problem(std::string_view address);

}  // namespace semir
