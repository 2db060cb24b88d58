// IfBase::callSdk on a real service of the device SDK, logged into the recorder emulator: every service
// outside 4 to 8 goes to the SDK's control call whatever the op.
#include <gtest/gtest.h>

#include <memory>

#include "QtMessageCapture.h"
#include "RecorderEmulatorProcess.h"
#include "WaitUntil.h"
#include "core/IfBase.h"
#include "core/ServiceNumbers.h"

namespace {

using testsupport::QtMessageCapture;
using testsupport::RecorderEmulatorProcess;

constexpr int kAliveOption = 1;
constexpr int kTimeoutSeconds = 10;

// The SDK calls need an event callback, and these tests only look at return codes and debug lines,
// so this one answers 0 and does nothing.
int32_t ignoreEvents(KyvHandle, KyvHandle, int32_t, void*, int32_t) {
    return 0;
}

class GateAgainstSdk : public ::testing::Test {
protected:
    // Each step needs the one before it: the library, the running emulator, the device logged in
    // on the emulator's port, then the service on that device.
    void SetUp() override {
        ASSERT_EQ(kyvInitialize(), KYVCODE_S_OKAY);
        ASSERT_TRUE(emulator.started());
        ASSERT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator.port(), "admin", "admin", 1, kTimeoutSeconds,
                                      &ignoreEvents),
                  KYVCODE_S_OKAY);
        ASSERT_EQ(kyvOpenService(&service, device, kLivePreviewService, &ignoreEvents), KYVCODE_S_OKAY);
    }
    // Everything is released in reverse order. TearDown also runs after SetUp has failed, and a
    // handle that was never opened is still null and is skipped.
    void TearDown() override {
        if (service != nullptr) {
            kyvCloseService(device, service);
        }
        if (device != nullptr) {
            kyvReleaseDevice(device);
        }
        kyvRelease();
    }

    int checkAlive() { return IfBase::callSdk(service, IfBase::kOpSet, kLivePreviewService, kAliveOption, 0, 0); }

    RecorderEmulatorProcess emulator;
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
};

// The op passed is kOpSet, yet the two captured lines must come from the control call, in this
// order and with no others.
TEST_F(GateAgainstSdk, OpIsIgnoredOutsideTheSettingsServices) {
    QtMessageCapture debugLines;

    EXPECT_EQ(checkAlive(), KYVCODE_S_OKAY);

    EXPECT_EQ(debugLines.messages(), QList<QString>({"kyvControl1 1 1", "kyvControl2 1 1"}));
}

TEST_F(GateAgainstSdk, ALostRecorderAnswersDisconnected) {
    QtMessageCapture quietDebugLines;
    ASSERT_EQ(emulator.control("POST", "/emulator/drop-notify", ""), 200);

    // The loss need not be noticed at once, so the check is repeated every 10 ms for up to 60
    // seconds. Each attempt is a new call through the gate.
    EXPECT_TRUE(testsupport::waitUntil([&] { return checkAlive() == KYVCODE_E_NETWORK_DISCONNECT; },
                                       std::chrono::seconds(60), std::chrono::milliseconds(10)));
}

} // namespace
