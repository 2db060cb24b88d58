#pragma once

// Services of a device logged into the recorder emulator, driven through the exports; what reaches the
// message handler and what the emulator received.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"

namespace servicetest {

struct PostedEvent {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    int32_t event = 0;
    int32_t code = 0;
    bool hasData = false;
    // The data read during the call: the text of 4000017 and of the format events, the values of the
    // status events.
    std::string text;
    std::vector<int32_t> values;
};

// Everything that reaches the message handler, in order.
class PostedEvents {
public:
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

    static std::vector<PostedEvent> of(KyvHandle service, int32_t event);
    // Waits until `count` events of the kind have been posted for the service (device events: service null).
    static bool waitFor(KyvHandle device, KyvHandle service, int32_t event, size_t count);
    static void clear();

private:
    static std::mutex mutex_;
    static std::condition_variable changed_;
    static std::vector<PostedEvent> events_;
};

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
    // True when xmllint finds the text well-formed.
    static bool isWellFormed(const std::string& text);

private:
    std::string recordPath_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
};

} // namespace servicetest
