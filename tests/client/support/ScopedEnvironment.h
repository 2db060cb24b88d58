/*
 * Applies a map of environment variables in the constructor and puts the earlier state back in the
 * destructor. An empty optional stands for "not set" both in the wanted values and in the
 * remembered ones, so one helper serves both directions. The environment belongs to the whole
 * process, so no other thread should use it while it changes.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// Sets or unsets environment variables while it lives.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* previous = std::getenv(name.c_str());
            // Copied before set() runs, because the pointer from getenv may not outlast a change
            // of the variable.
            previous_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
            set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : previous_) {
            set(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::map<std::string, std::optional<std::string>> previous_;
};

} // namespace testsupport
