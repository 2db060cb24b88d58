#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "RawHttpClient.h"

namespace testsupport {

// A client logged in to the recorder emulator: it keeps the notify stream open, so that the session lives,
// and tells the credential that the session's requests carry ("Authorization: Basic <credential>").
class EmulatorSession {
public:
    explicit EmulatorSession(uint16_t port, const std::string& clientId = "0A1B2C3D",
                             const std::string& user = "admin", const std::string& password = "admin");

    bool loggedIn() const { return loggedIn_; }
    // Base64 of "<client id>:<password>".
    const std::string& credential() const { return credential_; }

    static std::string loginBody(const std::string& clientId);

private:
    std::unique_ptr<RawHttpClient> notify_;
    std::string credential_;
    bool loggedIn_ = false;
};

} // namespace testsupport
