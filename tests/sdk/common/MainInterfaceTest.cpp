/*
 * Calls the SDK's C entry points directly and pins the exact code each call returns. A listener, a
 * real web server or a scripted peer on the loopback address stands at the other end, so a result
 * can be checked together with what reached the network. The start and release of the SDK are
 * process-wide state, so the test that starts it also releases it before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HttpServerProcess.h"
#include "LoopbackListener.h"
#include "QuorSDK.h"
#include "ScriptedPeer.h"

TEST(MainInterface, NullArgumentsAreRefusedWithoutTouchingTheNetwork) {
    testsupport::LoopbackListener listener;
    EXPECT_EQ(kyvInitializeDevice(nullptr, "127.0.0.1", listener.port(), "u", "p", 1, 5, nullptr), 1004);
    // A connection made by the refused call would need a moment to reach the listener; without the
    // pause a count of 0 could simply be read too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(listener.acceptedCount(), 0);

    // The out parameters start as a non-null junk value, so the nullptr checked afterwards must
    // have been written by the failing call.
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
    // 0x1 is no real object, so the missing service has to be noticed before the device handle is
    // followed.
    EXPECT_EQ(kyvCloseService(reinterpret_cast<KyvHandle>(0x1), nullptr), 4003001);
    EXPECT_EQ(kyvControl(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(kyvGetInfo(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(kyvSetInfo(nullptr, 1, 0, 0), 4003001);
    EXPECT_EQ(KyvStopDeviceSearch(nullptr), 4050001);
    EXPECT_EQ(KyvStartDeviceSearch(nullptr, nullptr), 1004);
    EXPECT_EQ(kyvCheckDevice(nullptr, 80, nullptr, nullptr, 5, 0), 1004);
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", 80, "u", nullptr, 5, 1), 1004);
}

TEST(MainInterface, ReleaseEndsWhatInitializeStartedSoThatTheSdkCanStartAgain) {
    EXPECT_EQ(kyvRelease(), 1) << "a release without initialisation";
    ASSERT_EQ(kyvInitialize(), 1);
    EXPECT_EQ(kyvInitialize(), 0) << "the workers already run";
    EXPECT_EQ(kyvRelease(), 1);
    EXPECT_EQ(kyvRelease(), 1) << "a second release";
    // Had the release left the workers running, this would be refused like the second call above.
    EXPECT_EQ(kyvInitialize(), 1);
    EXPECT_EQ(kyvRelease(), 1);
}

TEST(MainInterface, CheckDeviceFailsToConnectWhereNothingListens) {
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", testsupport::unusedLoopbackPort(), nullptr, nullptr, 5, 0),
              4000005);
}

TEST(MainInterface, CheckDeviceAcceptsAnyAnswerOfAWebServer) {
    testsupport::HttpServerProcess server;
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", server.port(), nullptr, nullptr, 5, 0), 1);
    server.writeFile("webFile.txt", "Generation2012 OS=64\n");
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", server.port(), "u", "p", 5, 1), 1);
}

TEST(MainInterface, CheckDeviceSendsAnAnonymousProbeAndReportsNetworkFailures) {
    using Step = testsupport::ScriptedPeer::Step;
    // The script serves two connections in order: the first gets an empty 200, the second is
    // closed after its request, which gives the 4000008 of the last check.
    testsupport::ScriptedPeer peer(
        {{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")},
         {Step::readRequest(), Step::close()}});
    // Only the low 16 bits of the port count.
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", 0x10000 + peer.port(), "u", "p", 5, 1), 1);
    std::string probe = peer.received(0);
    EXPECT_EQ(probe.rfind("GET /webFile.txt HTTP/1.1\r\n", 0), 0u) << probe;
    EXPECT_EQ(probe.find("Authorization"), std::string::npos) << probe;
    EXPECT_EQ(kyvCheckDevice("127.0.0.1", peer.port(), nullptr, nullptr, 5, 0), 4000008);
}
