// Built into its own program: in a fresh process the first device has serial id 13 and its first
// service 14, so a notification with uid 14 is meant for that service.
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"

using namespace devicetest;

// Serial ids are handed out in the order of creation, so the device has to be opened before the
// service and nothing else may take an id before them.
TEST(FirstServiceNotify, UidFourteenReachesTheFirstServiceOfTheFirstDevice) {
    ScopedRecordingServices services;
    testsupport::RecorderEmulatorProcess emulator;
    ASSERT_TRUE(emulator.started());
    ASSERT_EQ(kyvInitialize(), 1);
    KyvHandle device = nullptr;
    ASSERT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator.port(), "admin", "admin", 1, 10,
                                  &EventLog::handler),
              1);
    KyvHandle service = nullptr;
    ASSERT_EQ(kyvOpenService(&service, device, 2, &EventLog::handler), 1);
    // Checked before the push because the uid in the notification is written out as 14; with other
    // ids it would address something else.
    ASSERT_EQ(static_cast<Quor::Service*>(device)->getSerialId(), 13);
    ASSERT_EQ(static_cast<Quor::Service*>(service)->getSerialId(), 14);

    const std::string notification =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"21\" uid=\"14\">\n"
        "\t<Notify name=\"3\"/>\n</Action>\n";
    ASSERT_TRUE(emulator.pushNotify(notification));
    // The push returns without waiting for the delivery, so the log is polled for the text first.
    ASSERT_TRUE(NotifyLog::instance().waitForText(14, "uid=\"14\""));
    std::vector<DeliveredNotification> delivered = NotifyLog::instance().to(14);
    ASSERT_EQ(delivered.size(), 1u);
    // The service receives the document whole, with its XML declaration and line ends.
    EXPECT_EQ(delivered[0].text, notification);
    EXPECT_EQ(delivered[0].event, KYVCODE_M_NETWORK_HTTP_CONTENT);
    EXPECT_EQ(delivered[0].classId, 2);

    // Closed in the reverse order of opening: service, device, library.
    EXPECT_EQ(kyvCloseService(device, service), 1);
    EXPECT_EQ(kyvReleaseDevice(device), 1);
    EXPECT_EQ(kyvRelease(), 1);
}
