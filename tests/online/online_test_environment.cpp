/*
 * Installs the settings folder and loopback hosts during static initialisation, before main runs.
 */
#include "online_test_environment.h"

namespace {
[[maybe_unused]] const bool installed = semir::test::OnlineTestEnvironment::install();
}  // namespace
