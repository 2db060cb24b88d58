#pragma once

// Services of a device logged into the recorder emulator, driven through the exports, and what the
// emulator received.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PostedEvents.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"

namespace servicetest {

class ServiceAgainstEmulator : public ::testing::Test {
protected:
    static constexpr int32_t kTimeout = 30;

    void SetUp() override;
    void TearDown() override;

    // Starts the emulator with these options (its requests recorded) and logs a device into it.
    void startRecorder(std::vector<std::string> options = {});
    KyvHandle open(int32_t serviceType);
    static int32_t serialIdOf(KyvHandle service);

    KyvHandle device() const { return device_; }
    testsupport::RecorderEmulatorProcess& emulator() { return *emulator_; }
    // The bodies of the POSTs the emulator received for this path, in order.
    std::vector<std::string> postedBodies(const std::string& path) const;

private:
    testsupport::ScratchFolder scratch_;
    std::string recordPath_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
};

} // namespace servicetest
