#pragma once

// A tool service of a device logged into the recorder emulator, driven through the exports, and what the
// emulator received.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "ToolEvents.h"

namespace tooltest {

class ToolServiceAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the emulator with these options (its requests recorded), logs a device into it with this
    // time-out and opens a tool service.
    void startRecorder(std::vector<std::string> options = {}, int32_t timeout = 30);

    KyvHandle service() const { return service_; }
    KyvHandle device() const { return device_; }
    testsupport::RecorderEmulatorProcess& emulator() { return *emulator_; }
    const std::string& folder() const { return scratch_.path(); }
    // Writes a file into the scratch folder; its path.
    std::string writeFile(const std::string& name, const std::string& bytes) const;

    // The requests the emulator received whose request line starts with `start`.
    std::vector<std::string> requestsStartingWith(const std::string& start) const;
    // A control request's answer body (empty when it failed).
    std::string controlBody(const std::string& method, const std::string& path, const std::string& body = {});

    // A progress notification of the recorder addressed to the service.
    std::string progressNotification(int value, const std::string& kind) const;

private:
    testsupport::ScratchFolder scratch_;
    std::string recordPath_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
    KyvHandle service_ = nullptr;
};

} // namespace tooltest
