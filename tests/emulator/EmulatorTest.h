#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RawHttpClient.h"
#include "RecorderEmulatorProcess.h"

// The XML declaration every setting document starts with.
inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A setting document: one action with those attributes around those sections.
inline std::string document(const std::string& action, const std::string& sections) {
    return kDeclaration + "<Action " + action + ">" + sections + "</Action>\n";
}

// Starts the emulator per test and talks raw HTTP to it; the emulator must end cleanly.
class EmulatorTest : public ::testing::Test {
protected:
    using Answer = testsupport::RawHttpClient::Answer;
    using Part = testsupport::RawHttpClient::Part;

    static constexpr const char* kCredentials = "admin:admin";
    static constexpr const char* kClientId = "0A1B2C3D";

    void TearDown() override;

    // Starts the emulator; a test that needs it asserts started().
    void start(std::vector<std::string> options = {});
    bool started() const { return emulator_ && emulator_->started(); }
    testsupport::RecorderEmulatorProcess& emulator() { return *emulator_; }
    // Starts the emulator and logs in; requests with sessionCredentials() are then accepted while
    // session_, the login's notify stream, stays open.
    void startWithSession(std::vector<std::string> options = {});

    std::unique_ptr<testsupport::RawHttpClient> connect() const;
    // One request on a new connection and its answer.
    std::optional<Answer> ask(const std::string& method, const std::string& target,
                              const std::string& body = "", const std::string& credentials = "") const;
    // A login whose notify stream stays open on the returned client; `boundary` receives the
    // stream's boundary, empty when the login was not answered with a stream.
    std::unique_ptr<testsupport::RawHttpClient> login(std::string& boundary,
                                                      const std::string& clientId = kClientId,
                                                      const std::string& credentials = kCredentials) const;

    static std::string loginBody(const std::string& clientId);
    static std::string registerBody();
    static std::string logoutBody();
    static std::string sessionCredentials(const std::string& clientId = kClientId);

    std::unique_ptr<testsupport::RawHttpClient> session_;

private:
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
};
