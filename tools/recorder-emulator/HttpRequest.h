#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace emulator {

// One received request, with the exact bytes it arrived as.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    std::string raw;

    // The target without its query.
    std::string path() const;
    // The value of a query parameter, empty when absent.
    std::string queryValue(const std::string& key) const;
    // A head field by case-insensitive name.
    std::optional<std::string> field(const std::string& name) const;
    bool asksToClose() const;
};

} // namespace emulator
