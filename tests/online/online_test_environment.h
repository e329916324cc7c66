#pragma once
// Every test process of the on-line clients runs with its own settings folder and with the service
// hosts pointing at a loopback port where nothing listens, so that no test can read the user's key
// or reach a real server by accident. Tests that need a server set the host to it.

#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace semir::test {

class OnlineTestEnvironment : public testing::Environment {
public:
    static std::filesystem::path settings_root() {
        static const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("semir-online-" + std::to_string(::getpid()));
        return root;
    }
    // Called before main, before anything reads the settings folder. The folder itself is made by
    // the tests that write into it.
    static bool install() {
        ::setenv("LOCALAPPDATA", settings_root().c_str(), 1);
        ::setenv("SEMIR_ECOS_BASE_URL", unused_loopback_url("https").c_str(), 1);
        ::setenv("SEMIR_INSTITUTE_BASE_URL", unused_loopback_url("http").c_str(), 1);
        ::setenv("no_proxy", "*", 1);  // a proxy set for the machine must not see loopback traffic
        testing::AddGlobalTestEnvironment(new OnlineTestEnvironment);
        return true;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(settings_root(), ignored);
    }
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace semir::test
