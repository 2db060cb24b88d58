/*
 * Looks up parts of an already parsed request: its path, query parameters, head fields and wish to
 * close.
 */
#include "HttpRequest.h"

#include <strings.h>

namespace emulator {

std::string HttpRequest::path() const {
    return target.substr(0, target.find('?'));
}

std::string HttpRequest::queryValue(const std::string& key) const {
    std::size_t start = target.find('?');
    // For "/a?x=1&y=2" and the key "y", the first pass looks at "x=1" and the second returns "2".
    // The first match wins and the value is returned without percent-decoding.
    while (start != std::string::npos) {
        ++start;
        std::size_t end = target.find('&', start);
        std::string pair = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (pair.rfind(key + "=", 0) == 0)
            return pair.substr(key.size() + 1);
        start = end;
    }
    return {};
}

std::optional<std::string> HttpRequest::field(const std::string& name) const {
    for (const auto& [fieldName, value] : fields)
        if (::strcasecmp(fieldName.c_str(), name.c_str()) == 0)
            return value;
    return std::nullopt;
}

// An HTTP/1.0 request closes whatever its Connection field says.
bool HttpRequest::asksToClose() const {
    auto connection = field("Connection");
    return (connection && ::strcasecmp(connection->c_str(), "close") == 0) || version == "HTTP/1.0";
}

} // namespace emulator
