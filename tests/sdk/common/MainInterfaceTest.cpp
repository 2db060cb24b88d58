#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackListener.h"
#include "QuorSDK.h"

TEST(MainInterface, NullArgumentsAreRefusedWithoutTouchingTheNetwork) {
    testsupport::LoopbackListener listener;
    EXPECT_EQ(kyvInitializeDevice(nullptr, "127.0.0.1", listener.port(), "u", "p", 1, 5, nullptr), 1004);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(listener.acceptedCount(), 0);

    void* info = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(kyvGetDeviceInfo(&info, nullptr, 10), 4010002);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(kyvGetDeviceInfo(nullptr, nullptr, 10), 1004);

    KyvHandle handle = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvOpenService(&handle, nullptr, 1, nullptr), 4010002);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(kyvOpenService(nullptr, nullptr, 1, nullptr), 1004);

    EXPECT_EQ(kyvReleaseDevice(nullptr), 4010002);
    EXPECT_EQ(kyvCloseService(nullptr, nullptr), 4010002);
    EXPECT_EQ(kyvCloseService(reinterpret_cast<KyvHandle>(0x1), nullptr), 4003001);
    EXPECT_EQ(kyvControl(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(kyvGetInfo(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(kyvSetInfo(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(KyvStopDeviceSearch(nullptr), 4050001);
    EXPECT_EQ(KyvStartDeviceSearch(nullptr, nullptr), 1004);
    EXPECT_EQ(kyvCheckDevice(nullptr, 80, nullptr, nullptr, 5, 0), 1004);
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", 80, "u", nullptr, 5, 1), 1004);
}

TEST(MainInterface, ReleaseAlwaysSucceeds) {
    EXPECT_EQ(kyvRelease(), 1);
    EXPECT_EQ(kyvRelease(), 1);
}
