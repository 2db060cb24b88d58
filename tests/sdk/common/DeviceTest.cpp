// The device without a login: its services, the deferred tool services, the routing of notifications,
// the request operations' failure rule and the info fields, on a device of no generation.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <future>
#include <set>
#include <thread>

#include "DeviceTestSupport.h"
#include "LoopbackListener.h"
#include "QuorSDK.h"
#include "ScriptedPeer.h"
#include "ThreadPool.h"

using namespace Quor;
using namespace devicetest;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

// Long enough for a wrong early return to show; a correct one never returns in it.
constexpr auto kMustStillWait = 200ms;

// Members are destroyed in reverse order, so the device goes first while services still exists.
// The device's release closes and destroys what is left open, and the tests count that through
// static members of RecordingService.
class DeviceServices : public ::testing::Test {
protected:
    ScopedRecordingServices services;
    TestDevicePtr device{new TestDevice(testsupport::unusedLoopbackPort())};

    // Opens through the public C entry point and hands back whatever handle came out. A failed
    // open is recorded without stopping the test and yields the null handle, so a test that goes
    // on to dereference the result has to assert it first.
    Service* open(int32_t serviceType) {
        KyvHandle handle = nullptr;
        EXPECT_EQ(kyvOpenService(&handle, device->handle(), serviceType, &EventLog::handler), 1);
        return static_cast<Service*>(handle);
    }
};

// Notifications go through the worker pool, as they do after kyvInitialize.
class DeviceNotify : public DeviceServices {
protected:
    // Posting needs a running pool. A fatal failure here makes gtest skip the test body, so no
    // test waits for a delivery that cannot come.
    void SetUp() override { ASSERT_EQ(ThreadPool::instance().startWork(1), 1); }
    // Runs before the fixture's members are destroyed, so the pool is released while a device the
    // test has not reset still exists.
    void TearDown() override { ThreadPool::release(); }
};

// A delivery that stays inside onNotify until released.
struct HeldDelivery {
    // Set from inside the delivery, so a test that waits on it knows the worker has reached the
    // hook. A promise can be set once: a second delivery through the same hook would throw, so one
    // object serves one delivery.
    std::promise<void> entered;
    std::promise<void> release;
    // Initialised from release and therefore declared after it. get_future may be called just once
    // per promise, so the hook waits on this stored future.
    std::shared_future<void> released = release.get_future().share();

    // The hook is static and keeps a pointer to this object, so the object must outlive the
    // delivery that runs through it. The test must also set release, or the delivery stays blocked
    // and a device release waiting for it never returns.
    void install() {
        RecordingService::notifyHook = [this](RecordingService&) {
            entered.set_value();
            released.wait();
        };
    }
};

// Requests of a device on its own: the logs start empty.
class DeviceRequests : public ::testing::Test {
protected:
    ScopedRecordingServices services;
};

} // namespace

TEST_F(DeviceServices, TypesOutsideTheTableOpenNothingAndSettingTypesShareTheirClass) {
    for (int32_t type : {13, 0, -1, INT_MAX}) {
        SCOPED_TRACE(type);
        // Starts as a non-null value so that the check below proves the failed open cleared the
        // handle, not that it was null all along.
        KyvHandle handle = reinterpret_cast<KyvHandle>(0x1);
        EXPECT_EQ(kyvOpenService(&handle, device->handle(), type, nullptr), 0);
        EXPECT_EQ(handle, nullptr);
    }
    Service* system = open(4);
    Service* other = open(7);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(system, other);
    // The class id is not the service type: types 4 and 7 both give class 6, yet each open creates
    // its own object and adds one to the device's count.
    EXPECT_EQ(system->getClassId(), 6);
    EXPECT_EQ(other->getClassId(), 6);
    EXPECT_EQ(&system->getDevice(), device.get());
    EXPECT_EQ(device->serviceCount(), 2u);
}

// With the playback service the last type got its class: none answers 1003 any more.
TEST(DeviceServiceClasses, EveryServiceTypeHasItsClass) {
    for (int32_t type = ServiceFactory::kFirstServiceType; type <= ServiceFactory::kLastServiceType; ++type)
        EXPECT_TRUE(ServiceFactory::isAvailable(type)) << type;
    EXPECT_FALSE(ServiceFactory::isAvailable(ServiceFactory::kLastServiceType + 1));
}

TEST_F(DeviceServices, FailingOpenDestroysTheServiceAndLeavesTheDeviceUsable) {
    RecordingService::openResult = 4000008;
    KyvHandle handle = nullptr;
    // The result of the service's own open comes back unchanged, with a null handle and nothing
    // left in the device's list.
    EXPECT_EQ(kyvOpenService(&handle, device->handle(), 3, nullptr), 4000008);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(RecordingService::created.load(), RecordingService::destroyed.load());
    EXPECT_EQ(device->serviceCount(), 0u);

    // openResult is static and still holds the failure, so it must be set back before the same
    // device can show that a later open succeeds.
    RecordingService::openResult = 1;
    EXPECT_NE(open(3), nullptr);
    EXPECT_EQ(device->serviceCount(), 1u);
}

TEST_F(DeviceServices, ServiceOfAnotherDeviceIsNotClosed) {
    TestDevicePtr other(new TestDevice(testsupport::unusedLoopbackPort()));
    KyvHandle foreign = nullptr;
    ASSERT_EQ(kyvOpenService(&foreign, other->handle(), 9, nullptr), 1);
    Service* own = open(9);

    // A close looks the handle up among the given device's own services. A handle from another
    // device gives 4003001 and leaves the service unclosed and both counts as they were.
    EXPECT_EQ(kyvCloseService(device->handle(), foreign), 4003001);
    EXPECT_EQ(static_cast<RecordingService*>(foreign)->closeCount.load(), 0);
    EXPECT_EQ(device->serviceCount(), 1u);
    EXPECT_EQ(other->serviceCount(), 1u);

    EXPECT_EQ(kyvCloseService(other->handle(), foreign), 1);
    // The service is gone after the first close, so the second finds no entry and gives the same
    // code as a foreign handle.
    EXPECT_EQ(kyvCloseService(other->handle(), foreign), 4003001);
    EXPECT_EQ(kyvCloseService(device->handle(), own), 1);
    EXPECT_EQ(device->serviceCount(), 0u);
}

TEST_F(DeviceServices, ClosedToolServicesWaitOnTheDeferredListUntilItIsTrimmed) {
    std::vector<RecordingService*> tools;
    for (int i = 0; i < 41; ++i) {
        auto* tool = static_cast<RecordingService*>(open(10));
        ASSERT_NE(tool, nullptr);
        tools.push_back(tool);
        EXPECT_EQ(kyvCloseService(device->handle(), tool), 1);
        // Index 39 is the fortieth close: 40 services are parked and none is destroyed yet.
        if (i == 39) {
            EXPECT_EQ(device->deferredServiceCount(), 40u);
            EXPECT_EQ(RecordingService::destroyed.load(), 0);
        }
    }
    // The forty-first close takes the list past 40 and the 20 oldest are destroyed: 41 - 20 = 21
    // remain. The first 20 pointers in tools now dangle, which is why the loop below starts at
    // index 20.
    EXPECT_EQ(device->deferredServiceCount(), 21u);
    EXPECT_EQ(RecordingService::destroyed.load(), 20);
    // The survivors are the newest; each was closed once, the trimmed ones once more.
    for (size_t i = 20; i < tools.size(); ++i)
        EXPECT_EQ(tools[i]->closeCount.load(), 1) << i;
    EXPECT_EQ(RecordingService::closes.load(), 41 + 20);

    // Any other class goes at once.
    Service* backup = open(11);
    EXPECT_EQ(kyvCloseService(device->handle(), backup), 1);
    // The 20 trimmed tool services plus this one, which was destroyed by its close without passing
    // through the deferred list.
    EXPECT_EQ(RecordingService::destroyed.load(), 21);
    EXPECT_EQ(device->deferredServiceCount(), 21u);
}

TEST_F(DeviceServices, ReleaseClosesListedAndDeferredServices) {
    auto* tool = static_cast<RecordingService*>(open(10));
    ASSERT_EQ(kyvCloseService(device->handle(), tool), 1);
    auto* preview = static_cast<RecordingService*>(open(1));
    auto* search = static_cast<RecordingService*>(open(12));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(search, nullptr);
    // At this point one service is deferred and two are still listed, and the release has to take
    // care of both groups.
    device.reset();
    EXPECT_EQ(RecordingService::destroyed.load(), 3);
    EXPECT_EQ(RecordingService::created.load(), 3);
    // The tool service is closed again on the way out.
    EXPECT_EQ(RecordingService::closes.load(), 4);
}

TEST_F(DeviceNotify, NotificationsAreRoutedByUid) {
    Service* dataSearch = open(3);
    Service* ipCamSearch = open(12);
    Service* preview = open(1);
    // Calls the routing directly on the test's thread, without the pool, so the log can be read
    // straight after the last call. A null text goes with size 0.
    auto dispatch = [&](int32_t uid, const char* text) {
        device->dispatchNotify(uid, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
    };

    dispatch(3, "to class 3");
    dispatch(ipCamSearch->getSerialId(), "to the camera search");
    dispatch(0, "to the device");
    dispatch(5, "to nobody of class 5");
    // A service of type 12 is open, yet this reaches nobody: a small uid is compared with the
    // class id, not with the type passed to the open.
    dispatch(12, "to nobody of class 12");
    dispatch(preview->getSerialId() + 1000, "to no serial id");
    dispatch(1, nullptr);

    std::vector<DeliveredNotification> delivered = NotifyLog::instance().all();
    // Seven calls give four deliveries: uid 3 by class, the serial id, uid 0 for the device itself
    // and uid 1 by class. The three that match nothing are dropped without a trace in the log.
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[0].serialId, dataSearch->getSerialId());
    EXPECT_EQ(delivered[0].text, "to class 3");
    EXPECT_EQ(delivered[0].event, 4000015);
    // The length of "to class 3" without its terminating zero.
    EXPECT_EQ(delivered[0].size, 10);
    EXPECT_EQ(delivered[1].serialId, ipCamSearch->getSerialId());
    EXPECT_EQ(delivered[2].serialId, device->getSerialId());
    EXPECT_EQ(delivered[2].text, "to the device");
    EXPECT_EQ(delivered[3].serialId, preview->getSerialId());
    // A notification without text arrives as event 4000017, one with text as 4000015.
    EXPECT_EQ(delivered[3].event, 4000017);
    EXPECT_FALSE(delivered[3].hasText);
    EXPECT_EQ(delivered[3].size, 0);
}

TEST_F(DeviceNotify, PostedNotificationsCarryTheirOwnCopy) {
    Service* alarm = open(9);
    std::string text = "<Action uid=\"9\">first</Action>";
    ThreadPool::instance().postNotify(device.get(), 9, text.data(), static_cast<int32_t>(text.size()));
    // Overwrites the caller's buffer in place at the same length. Had the pool kept the pointer,
    // the delivery could show a row of x instead of the original text.
    text.assign(text.size(), 'x');
    // A null text with a size of 40 must arrive with size 0, so that no receiver reads 40 bytes
    // from a null pointer.
    ThreadPool::instance().postNotify(device.get(), alarm->getSerialId(), nullptr, 40);
    // Deliveries happen on a worker thread, so the log has to be awaited before it is read.
    ASSERT_TRUE(NotifyLog::instance().waitForCount(alarm->getSerialId(), 2));
    std::vector<DeliveredNotification> delivered = NotifyLog::instance().to(alarm->getSerialId());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].text, "<Action uid=\"9\">first</Action>");
    EXPECT_EQ(delivered[1].event, 4000017);
    EXPECT_FALSE(delivered[1].hasText);
    EXPECT_EQ(delivered[1].size, 0);
}

TEST_F(DeviceNotify, ReleaseWaitsForTheDeliveryInProgressAndDropsTheQueuedOnes) {
    auto* alarm = static_cast<RecordingService*>(open(9));
    // Read now because the service is destroyed along with the device, while the log is searched
    // by this id afterwards.
    const int32_t serial = alarm->getSerialId();
    HeldDelivery held;
    held.install();
    ThreadPool::instance().postNotify(device.get(), 9, "held", 4);
    ThreadPool::instance().postNotify(device.get(), 9, "queued 1", 8);
    ThreadPool::instance().postNotify(device.get(), 9, "queued 2", 8);
    // The release may start only once the worker is inside the delivery; otherwise the held
    // notification could be dropped with the queued ones.
    held.entered.get_future().wait();

    // Runs on another thread because the reset blocks until the delivery returns, and this thread
    // is the one that must let the delivery go.
    std::future<void> released = std::async(std::launch::async, [&] { device.reset(); });
    EXPECT_EQ(released.wait_for(kMustStillWait), std::future_status::timeout);
    EXPECT_EQ(RecordingService::destroyed.load(), 0);
    held.release.set_value();
    ASSERT_EQ(released.wait_for(kPatience), std::future_status::ready);

    EXPECT_EQ(RecordingService::destroyed.load(), 1);
    std::vector<DeliveredNotification> delivered = NotifyLog::instance().to(serial);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, "held");
}

TEST_F(DeviceNotify, ServiceClosedDuringItsDeliveryLivesUntilTheDeliveryReturns) {
    auto* alarm = static_cast<RecordingService*>(open(9));
    const int32_t serial = alarm->getSerialId();
    HeldDelivery held;
    held.install();
    ThreadPool::instance().postNotify(device.get(), serial, "held", 4);
    held.entered.get_future().wait();

    // The close must return while the delivery is still held. If it waited, the test would hang,
    // since release is set two lines further down.
    EXPECT_EQ(kyvCloseService(device->handle(), alarm), 1);
    EXPECT_EQ(RecordingService::destroyed.load(), 0);
    held.release.set_value();
    ASSERT_TRUE(NotifyLog::instance().waitForText(serial, "held"));
    // Seeing the text in the log does not prove that the delivery has returned. The device's
    // release waits for it, so the count is settled afterwards, and 1 also shows that the service
    // was not destroyed twice.
    device.reset();
    EXPECT_EQ(RecordingService::destroyed.load(), 1);
}

TEST_F(DeviceRequests, FailureOfALoggedInDeviceIsPostedOnceWithTheUrl) {
    // Each inner list scripts one connection. The first two take a request and close without
    // answering; the third answers two requests in a row, so a 404 must leave the connection
    // usable.
    ScriptedPeer peer(
        {{Step::readRequest(), Step::close()},
         {Step::readRequest(), Step::close()},
         {Step::readRequest(), Step::send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"),
          Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}});
    TestDevicePtr device(new TestDevice(peer.port()));
    std::string content;
    // Before the login a failed request is reported through its return value alone, with no event.
    EXPECT_EQ(device->doHttpPostRequest("/Quor/SettingService", "<x/>", &content), 4000008);
    EXPECT_TRUE(EventLog::instance().of(device->handle(), 4000017).empty());

    device->markLoggedIn();
    EXPECT_EQ(device->doHttpGetRequest("/Quor/PTZService", &content), 4000008);
    // An HTTP error status becomes 4001000 plus the status, here 4001000 + 404. The header
    // argument may be null when the caller does not want it.
    EXPECT_EQ(device->doHttpGetRequestWithHeader("/missing", nullptr, &content), 4001404);
    std::string header;
    EXPECT_EQ(device->doHttpPostRequestWithHeader("/fine", "", &header, &content), 1);
    EXPECT_EQ(content, "ok");
    EXPECT_EQ(header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << header;

    std::vector<RecordedEvent> events = EventLog::instance().of(device->handle(), 4000017);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].service, nullptr);
    EXPECT_EQ(events[0].text, "/Quor/PTZService");
    EXPECT_EQ(events[0].code, 4000008);
    EXPECT_EQ(events[1].text, "/missing");
    EXPECT_EQ(events[1].code, 4001404);
    // Failed ordinary requests are posted but do not end the login, unlike a failed alive check.
    EXPECT_TRUE(device->isLoggedIn());
}

TEST_F(DeviceRequests, FailedAliveCheckEndsTheLoginForGood) {
    ScriptedPeer peer({{Step::readRequest(), Step::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"),
                        Step::readRequest(), Step::close()}});
    TestDevicePtr device(new TestDevice(peer.port()));
    // Without a login the check fails before it connects: the peer's script still begins with the
    // next call, and the connection count at the end is 1.
    EXPECT_EQ(kyvControl(device->handle(), 1, 0, 0), 4000008);
    device->markLoggedIn();
    EXPECT_EQ(kyvControl(device->handle(), 1, 0, 0), 1);
    EXPECT_EQ(peer.received(0).rfind("GET ALIVE HTTP/1.1\r\n", 0), 0u) << peer.received(0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(kyvControl(device->handle(), 1, 0, 0), 4000008);
    // The line printed on failure is part of the expected behaviour, so changing its wording
    // breaks this test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "url 1 == ALIVE\n");
    EXPECT_FALSE(device->isLoggedIn());
    std::vector<RecordedEvent> events = EventLog::instance().of(device->handle(), 4000017);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "ALIVE");

    // Lost for good: nothing is sent any more, and a failing request is no longer posted.
    EXPECT_EQ(device->isAlive(), 1002);
    // Marking the device as logged in again has no effect once the login has been lost.
    device->markLoggedIn();
    EXPECT_FALSE(device->isLoggedIn());
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST_F(DeviceRequests, AliveCheckKeptFromTheSocketEndsTheRequestThatHoldsIt) {
    // Far below the device's time-out, far above the alive check's own limit.
    constexpr auto kStalledPatience = 30s;
    // Reads the first request and answers nothing.
    ScriptedPeer peer({{Step::readRequest()}});
    // The second argument is the device's time-out, 60 here, so a call that ends within the 30
    // seconds of patience cannot have ended through that time-out.
    TestDevicePtr device(new TestDevice(peer.port(), 60));
    device->markLoggedIn();
    std::future<int> stalled = std::async(std::launch::async, [&device] {
        return device->doHttpPostRequest("/Quor/SettingService", "<x/>", nullptr);
    });
    // Once the peer has received a byte, the request holds the socket. Starting the alive check
    // earlier could let it take the socket first.
    ASSERT_TRUE(peer.waitForReceivedSize(0, 1));

    std::future<int> alive =
        std::async(std::launch::async, [&device] { return kyvControl(device->handle(), 1, 0, 0); });
    // Whatever way the test leaves, the calls end before they are waited for.
    struct EndCalls {
        TestDevice& device;
        // endCalls is declared after both futures and so is destroyed before them. Closing the
        // sockets ends the calls, and the futures from std::async, whose destructors block until
        // their threads finish, then do not hold up a failed test.
        ~EndCalls() { device.closeAllSockets(); }
    } endCalls{*device};
    ASSERT_EQ(alive.wait_for(kStalledPatience), std::future_status::ready) << "waits for the socket";
    EXPECT_EQ(alive.get(), 4000008);
    ASSERT_EQ(stalled.wait_for(kStalledPatience), std::future_status::ready)
        << "the request on the lost recorder waits for the device's time-out";
    const int stalledResult = stalled.get();
    EXPECT_TRUE(stalledResult == 4000008 || stalledResult == 4000010) << stalledResult;

    // Only the alive check's failure is posted: the other came after the login had ended.
    std::vector<RecordedEvent> events = EventLog::instance().of(device->handle(), 4000017);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "ALIVE");
    // The event carries 4000007 although the caller of the alive check got 4000008.
    EXPECT_EQ(events[0].code, 4000007);
    EXPECT_FALSE(device->isLoggedIn());
}

TEST_F(DeviceRequests, AsynchronousSocketThatComesBackClosedEndsTheLogin) {
    testsupport::LoopbackListener recorder;
    TestDevicePtr device(new TestDevice(recorder.port()));
    device->markLoggedIn();
    SimpleAsyncSocket* socket = nullptr;
    ASSERT_EQ(device->getSocketPool().acquireAsyncSocket(&socket), 1);
    EXPECT_EQ(device->releaseAsyncSocket(socket), 1);
    // The socket was already given back, so a second release is refused with 1004 and the login is
    // left alone.
    EXPECT_EQ(device->releaseAsyncSocket(socket), 1004);
    EXPECT_TRUE(device->isLoggedIn());

    ASSERT_EQ(device->getSocketPool().acquireAsyncSocket(&socket), 1);
    socket->close();
    // Giving back a closed socket still succeeds as a release; the loss shows in the login state
    // and in the one posted event, which has no data.
    EXPECT_EQ(device->releaseAsyncSocket(socket), 1);
    EXPECT_FALSE(device->isLoggedIn());
    std::vector<RecordedEvent> events = EventLog::instance().of(device->handle(), 4000017);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].hasData);
    EXPECT_EQ(events[0].code, 4000008);

    // Reconnected on the next acquire; once the login is lost, a closed socket is not reported again.
    ASSERT_EQ(device->getSocketPool().acquireAsyncSocket(&socket), 1);
    EXPECT_TRUE(socket->isOpen());
    socket->close();
    EXPECT_EQ(device->releaseAsyncSocket(socket), 1);
    EXPECT_EQ(EventLog::instance().of(device->handle(), 4000017).size(), 1u);
}

TEST(DeviceInfoTypes, KnownTypesPointAtTheFields) {
    // The constructor arguments come back below as info type 1 (port 4321) and type 5 (time-out
    // 7).
    TestDevicePtr device(new TestDevice(4321, 7));
    device->getDeviceInfo().deviceVersion = "Generation2012";
    device->getDeviceInfo().serverOs = 2;
    device->getDeviceInfo().is64BitServer = 1;
    void* field = nullptr;
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 0), 1);
    EXPECT_STREQ(static_cast<const char*>(field), "127.0.0.1");
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 1), 1);
    EXPECT_EQ(*static_cast<int32_t*>(field), 4321);
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 2), 1);
    EXPECT_STREQ(static_cast<const char*>(field), "admin");
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 3), 1);
    EXPECT_STREQ(static_cast<const char*>(field), "admin");
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 5), 1);
    EXPECT_EQ(*static_cast<int32_t*>(field), 7);
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 7), 1);
    EXPECT_STREQ(static_cast<const char*>(field), "Generation2012");
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 9), 1);
    EXPECT_EQ(*static_cast<int32_t*>(field), 2);
    ASSERT_EQ(kyvGetDeviceInfo(&field, device->handle(), 10), 1);
    // Compares addresses, not values: the caller gets a pointer into the device's own info, which
    // is valid only as long as the device exists.
    EXPECT_EQ(field, &device->getDeviceInfo().is64BitServer);

    // 4, 6 and 8 are gaps between the known types and 11 is the first past the end. An unknown
    // type gives 1004 and must overwrite the preset pointer with null.
    for (uint32_t type : {4u, 6u, 8u, 11u, UINT32_MAX}) {
        SCOPED_TRACE(type);
        field = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(kyvGetDeviceInfo(&field, device->handle(), type), 1004);
        EXPECT_EQ(field, nullptr);
    }
}
