#pragma once

#include <optional>
#include <string>

#include "HttpRequest.h"

namespace emulator {

// The user and password of a request's "Authorization: Basic" field.
struct BasicAuthorization {
    std::string user;
    std::string password;

    // Nothing when the field is absent, not Basic, not valid Base64 or without a colon.
    static std::optional<BasicAuthorization> of(const HttpRequest& request);
    static std::optional<std::string> decodeBase64(const std::string& text);
};

} // namespace emulator
