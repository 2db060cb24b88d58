// Devices against real peers: the probe against python's http.server, and login, register, the notify
// channel and logout against the recorder emulator, all through the exports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>

#include "DeviceTestSupport.h"
#include "HttpServerProcess.h"
#include "LoopbackListener.h"
#include "NotifyPacket.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "XmlMessageReader.h"
#include "generic/http_Socket/Base64.h"

using namespace Quor;
using namespace devicetest;
using testsupport::RecorderEmulatorProcess;

namespace {

// Seconds, passed as the time-out of kyvInitializeDevice.
constexpr int32_t kTimeout = 10;

// What the release may take beyond the device's time-out: the logout's request and the closing of the
// channel, on a loaded machine.
constexpr auto kReleaseMargin = std::chrono::seconds(10);

// Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The + 2 keeps the line end of the last header, which authorizationOf needs to match a header
// that stands last.
std::string headOf(const std::string& request) {
    return request.substr(0, request.find("\r\n\r\n") + 2);
}

// Skips the four characters of the blank line; a request without one has an empty body.
std::string bodyOf(const std::string& request) {
    size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// Gives the Base64 text behind "Basic ", or an empty string when the request carries no
// credentials. The head is kept in a named variable because the match refers to its characters
// until str() copies them.
std::string authorizationOf(const std::string& request) {
    std::smatch match;
    std::string head = headOf(request);
    return std::regex_search(head, match, std::regex("\r\nAuthorization: Basic ([^\r]*)\r\n"))
               ? match[1].str()
               : std::string();
}

// The items of a request body's first section, with the action and section names.
struct Message {
    // The -1 values stay where the body could not be parsed, so a comparison with the expected
    // numbers fails.
    int32_t action = -1;
    int32_t uid = -1;
    int32_t section = -1;
    std::vector<std::pair<int32_t, std::string>> items;
};

// Calls nextSection once, so the items of later sections are not collected. A body that does not
// parse returns early with no items.
Message messageOf(const std::string& request) {
    Message message;
    XmlMessageReader reader;
    if (!reader.parse(bodyOf(request), message.action))
        return message;
    message.uid = reader.getIntAttribute("uid");
    reader.nextSection(message.section);
    int32_t name = 0;
    while (reader.nextItem(name)) {
        char text[256];
        reader.copyText(text, sizeof text);
        message.items.emplace_back(name, text);
    }
    return message;
}

// The handle was made from a Service pointer, so it is cast back to Service first and then down to
// Device; a direct cast to Device would skip any pointer adjustment between the two.
Device* deviceOf(KyvHandle handle) {
    return static_cast<Device*>(static_cast<Service*>(handle));
}

// The SDK with its worker pool; devices against an emulator.
class DeviceLogin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(kyvInitialize(), 1); }
    // Devices go before the SDK itself is released. The loop calls kyvReleaseDevice directly
    // because release() erases from the vector being walked. The watchdog period is static, so a
    // test that shortened it must not leave it to the next one.
    void TearDown() override {
        for (KyvHandle device : devices_)
            EXPECT_EQ(kyvReleaseDevice(device), 1);
        kyvRelease();
        NotifyPacket::setWatchdogPeriod(NotifyPacket::kDefaultWatchdogPeriod);
    }

    // A file of the test's scratch folder.
    std::string scratchFile(const std::string& name) const { return scratch_.file(name); }

    // May be called again within a test: the new emulator is constructed first and the assignment
    // then destroys the previous one. It has to run before login() or emulator(), which use the
    // pointer unchecked.
    void startEmulator(std::vector<std::string> options = {}) {
        emulator_ = std::make_unique<RecorderEmulatorProcess>(std::move(options));
        ASSERT_TRUE(emulator_->started());
    }
    RecorderEmulatorProcess& emulator() { return *emulator_; }

    // A logged-in device; released by the fixture unless the test releases it.
    KyvHandle login(const char* user = "admin", const char* pass = "admin", int32_t timeout = kTimeout) {
        KyvHandle device = nullptr;
        EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator_->port(), user, pass, 1, timeout,
                                      &EventLog::handler),
                  1);
        if (device)
            devices_.push_back(device);
        return device;
    }
    // The handle leaves the list first, so TearDown does not release the device a second time.
    int release(KyvHandle device) {
        std::erase(devices_, device);
        return kyvReleaseDevice(device);
    }

    // The service is not noted anywhere: one that a test leaves open goes with its device.
    KyvHandle open(KyvHandle device, int32_t serviceType) {
        KyvHandle service = nullptr;
        EXPECT_EQ(kyvOpenService(&service, device, serviceType, &EventLog::handler), 1);
        return service;
    }

    // The channel's loss reaches the device's handler once; after the release nothing more can come.
    void expectOneLoss(KyvHandle device, int32_t code) {
        ASSERT_TRUE(EventLog::instance().waitForCount(device, 4000017, 1));
        EXPECT_EQ(kyvControl(device, 1, 0, 0), 4000008);
        EXPECT_EQ(release(device), 1);
        std::vector<RecordedEvent> losses = EventLog::instance().of(device, 4000017);
        ASSERT_EQ(losses.size(), 1u);
        EXPECT_EQ(losses[0].service, nullptr);
        EXPECT_FALSE(losses[0].hasData);
        EXPECT_EQ(losses[0].code, code);
    }

    ScopedRecordingServices services_;

private:
    // Members are destroyed in reverse order, so the emulator is gone before the folder that holds
    // its record file is removed.
    testsupport::ScratchFolder scratch_;
    std::unique_ptr<RecorderEmulatorProcess> emulator_;
    std::vector<KyvHandle> devices_;
};

} // namespace

// A web file with "Generation2012" or "K_FAMILY" leads on to a login, which http.server refuses:
// 4001000 + 501. "[update][filesize]" alone gives 0, and the rest, a missing file included, gives
// 4002002. The lower-case row shows that the letter case counts. kyvCheckDevice gives 1 in each
// row, so it does not depend on the file.
TEST(DeviceProbe, WebFileDecidesTheGeneration) {
    struct Row {
        const char* webFile; // null: no such file
        int result;
    };
    const Row rows[] = {
        // A current-generation recorder is logged in; http.server answers the POST of "/Login" with 501.
        {"Generation2012 OS=64", 4001501},
        {"[update][filesize] K_FAMILY", 4001501},
        {"[update][filesize]", 0},
        {"[update]", 4002002},
        {"generation2012", 4002002},
        {"", 4002002},
        {nullptr, 4002002},
    };
    // One server serves the whole table, so a row has to overwrite or remove the file that the row
    // before it left.
    testsupport::HttpServerProcess server;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.webFile ? row.webFile : "(none)");
        if (row.webFile)
            server.writeFile("webFile.txt", row.webFile);
        else
            ::unlink((server.folder() + "/webFile.txt").c_str());
        EXPECT_EQ(kyvCheckDevice("127.0.0.1", server.port(), nullptr, nullptr, 5, 0), 1);
        // Starts as a non-null value to show that a failed call sets the handle to null and does
        // not just leave it alone.
        KyvHandle device = reinterpret_cast<KyvHandle>(0x1);
        EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", server.port(), "admin", "admin", 1, 5, nullptr),
                  row.result);
        EXPECT_EQ(device, nullptr);
    }
}

// A null address, user or password gives 1004. A port on which nothing listens gives 4000005, and
// the handle is null then too.
TEST(DeviceProbe, NullArgumentsAndUnreachableRecorders) {
    KyvHandle device = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvInitializeDevice(&device, nullptr, 80, "u", "p", 1, 5, nullptr), 1004);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", 80, nullptr, "p", 1, 5, nullptr), 1004);
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", 80, "u", nullptr, 1, 5, nullptr), 1004);
    EXPECT_EQ(
        kyvInitializeDevice(&device, "127.0.0.1", testsupport::unusedLoopbackPort(), "u", "p", 1, 5, nullptr),
        4000005);
    EXPECT_EQ(device, nullptr);
}

// Follows one device from login to release and then reads the emulator's record: the five requests
// are the web file, the login, the register, the alive check and the logout, in that order.
TEST_F(DeviceLogin, LoginAndRegisterSendWhatTheRecorderExpects) {
    const std::string record = scratchFile("record");
    startEmulator(
        {"--record", record, "--user", "user:pass", "--server-os", "WINDOWS", "--channel-mask", "55=1011"});
    KyvHandle device = login("user", "pass");
    ASSERT_NE(device, nullptr);

    // kyvGetDeviceInfo hands back a pointer to the field, so the caller has to know the type
    // behind a number: 9 and 10 are read as int32_t, 7 as text. The refused number 4 sets the
    // pointer to null.
    void* field = nullptr;
    ASSERT_EQ(kyvGetDeviceInfo(&field, device, 9), 1);
    EXPECT_EQ(*static_cast<int32_t*>(field), 1);
    ASSERT_EQ(kyvGetDeviceInfo(&field, device, 10), 1);
    EXPECT_EQ(*static_cast<int32_t*>(field), 1);
    ASSERT_EQ(kyvGetDeviceInfo(&field, device, 7), 1);
    EXPECT_STREQ(static_cast<const char*>(field), "Generation2012 OS=64");
    EXPECT_EQ(kyvGetDeviceInfo(&field, device, 4), 1004);
    EXPECT_EQ(field, nullptr);
    const DeviceInfo& info = deviceOf(device)->getDeviceInfo();
    // The mask text is read from the left, starting at bit 0: 1011 sets bits 0, 2 and 3, which is
    // 1 + 4 + 8 = 0xD.
    EXPECT_EQ(info.channelMasks[1], 0xDu);
    EXPECT_EQ(info.rightFlags[0], 1);
    // This alive check is the fourth request in the record below.
    EXPECT_EQ(kyvControl(device, 1, 0, 0), 1);
    EXPECT_EQ(release(device), 1);

    std::vector<std::string> requests = RecorderEmulatorProcess::readRecord(record);
    ASSERT_EQ(requests.size(), 5u);
    // rfind with position 0 tries the very start alone, so it tests for a prefix. The web file is
    // fetched without credentials.
    EXPECT_EQ(requests[0].rfind("GET /webFile.txt HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_EQ(authorizationOf(requests[0]), "");

    EXPECT_EQ(requests[1].rfind("POST /Login HTTP/1.1\r\n", 0), 0u) << requests[1];
    EXPECT_EQ(authorizationOf(requests[1]), Base64::encodeText("user:pass"));
    Message loginMessage = messageOf(requests[1]);
    EXPECT_EQ(loginMessage.action, 7);
    EXPECT_EQ(loginMessage.uid, 0);
    EXPECT_EQ(loginMessage.section, 19);
    ASSERT_EQ(loginMessage.items.size(), 2u);
    EXPECT_EQ(loginMessage.items[0].first, 121);
    // The client id is made by the SDK, so the test can check its form, eight upper-case hex
    // digits, but has to take the value from the request to work out the later credentials.
    const std::string cid = loginMessage.items[0].second;
    EXPECT_TRUE(std::regex_match(cid, std::regex("[0-9A-F]{8}"))) << cid;
    EXPECT_EQ(loginMessage.items[1], std::make_pair(125, std::string("v0.0")));

    // From the register on, the client id stands in for the user name.
    EXPECT_EQ(requests[2].rfind("POST /Quor/Register HTTP/1.1\r\n", 0), 0u) << requests[2];
    EXPECT_EQ(authorizationOf(requests[2]), Base64::encodeText(cid + ":pass"));
    Message registerMessage = messageOf(requests[2]);
    EXPECT_EQ(registerMessage.action, 7);
    EXPECT_EQ(registerMessage.section, 64);

    EXPECT_EQ(requests[3].rfind("GET ALIVE HTTP/1.1\r\n", 0), 0u) << requests[3];
    EXPECT_EQ(requests[4].rfind("POST /Logout HTTP/1.1\r\n", 0), 0u) << requests[4];
    EXPECT_EQ(authorizationOf(requests[4]), Base64::encodeText(cid + ":pass"));
    Message logoutMessage = messageOf(requests[4]);
    EXPECT_EQ(logoutMessage.action, 16);
    EXPECT_EQ(logoutMessage.uid, 0);
    EXPECT_EQ(logoutMessage.section, 19);
}

// The emulator holds back the login's answer for 20000 ms while the time-out is 1 s, so the call
// has to give up by itself. It returns -1, and since the application got no device, no loss is
// reported.
TEST_F(DeviceLogin, LoginWithoutAnswerGivesUpAfterTheTimeout) {
    startEmulator({"--delay", "/Login=20000"});
    testing::internal::CaptureStdout();
    KyvHandle device = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator().port(), "admin", "admin", 1, 1,
                                  &EventLog::handler),
              -1);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(device, nullptr);
    // The trace prints the result of the login whatever the failure was: a refused login shows
    // 4001401 in the same line.
    EXPECT_NE(console.find("=== Login Timeout : -1 ==="), std::string::npos) << console;
    EXPECT_TRUE(EventLog::instance().ofEvent(4000017).empty());
}

TEST_F(DeviceLogin, TwoDevicesOfOneProcessHaveTheirOwnChannels) {
    startEmulator();
    KyvHandle first = login();
    KyvHandle second = login();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The emulator counts its open notify streams. It may notice an opening or closing a little
    // later, so the test waits for the number instead of reading it once.
    EXPECT_TRUE(emulator().waitForStateExactly("streams", 2));
    EXPECT_EQ(kyvControl(first, 1, 0, 0), 1);
    EXPECT_EQ(kyvControl(second, 1, 0, 0), 1);
    EXPECT_EQ(release(first), 1);
    EXPECT_TRUE(emulator().waitForStateExactly("streams", 1));
    // Releasing the first device must not touch the second one's channel.
    EXPECT_EQ(kyvControl(second, 1, 0, 0), 1);
}

// A notification's uid may be a service's serial id or, as with 9 here, the number the alarm
// service was opened with. One that fits no service is passed over: it reaches nobody and does not
// end the channel.
TEST_F(DeviceLogin, NotificationsReachTheServiceOfTheirUid) {
    startEmulator({"--heartbeat-ms", "50"});
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    auto* alarm = static_cast<Service*>(open(device, 9));
    auto* search = static_cast<Service*>(open(device, 3));
    const std::string bySerial =
        "<Action name=\"21\" uid=\"" + std::to_string(search->getSerialId()) + "\"/>";
    const std::string byClass = "<Action name=\"21\" uid=\"9\">alarm</Action>";
    const std::string toNobody = "<Action name=\"21\" uid=\"5\">nobody</Action>";

    // The one for nobody goes first. With delivery in order, a wrong delivery of it would already
    // be in the log when the last one arrives.
    ASSERT_TRUE(emulator().pushNotify(toNobody));
    ASSERT_TRUE(emulator().pushNotify(bySerial));
    ASSERT_TRUE(emulator().pushNotify(byClass));
    ASSERT_TRUE(NotifyLog::instance().waitForText(alarm->getSerialId(), "alarm"));
    // One worker delivers in order: the earlier ones are through.
    ASSERT_TRUE(NotifyLog::instance().waitForCount(search->getSerialId(), 1));
    std::vector<DeliveredNotification> toSearch = NotifyLog::instance().to(search->getSerialId());
    EXPECT_EQ(toSearch[0].text, bySerial);
    EXPECT_EQ(toSearch[0].event, 4000015);
    EXPECT_EQ(toSearch[0].size, static_cast<int32_t>(bySerial.size()));
    for (const DeliveredNotification& delivered : NotifyLog::instance().all())
        EXPECT_EQ(delivered.text.find("nobody"), std::string::npos);
    EXPECT_TRUE(EventLog::instance().of(device, 4000017).empty());
    EXPECT_EQ(kyvControl(alarm, 1, 0, 0), 1);
}

// A notification without a uid cannot be routed and is treated as a fault of the channel: the
// login is lost with code 4000011. The service's handler hears nothing of it, but an alive check
// through the service fails as well.
TEST_F(DeviceLogin, NotificationWithoutUidEndsTheChannelOnce) {
    startEmulator();
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    KyvHandle service = open(device, 9);
    ASSERT_TRUE(emulator().pushNotify("<Action name=\"21\"/>"));
    ASSERT_TRUE(EventLog::instance().waitForCount(device, 4000017, 1));
    EXPECT_EQ(kyvControl(service, 1, 0, 0), 4000008);
    EXPECT_TRUE(EventLog::instance().of(service, 4000017).empty());
    expectOneLoss(device, 4000011);
}

TEST_F(DeviceLogin, HeartbeatsKeepTheChannelAlive) {
    // Set before the login that opens the channel.
    NotifyPacket::setWatchdogPeriod(std::chrono::milliseconds(1500));
    startEmulator({"--heartbeat-ms", "50"});
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    // Heartbeats well past two watchdog periods.
    const long seen = emulator().stateValue("heartbeats");
    // Counted from the present value because some heartbeats may have come during the login. 80
    // heartbeats at 50 ms take about 4 s, more than two periods of 1.5 s.
    ASSERT_TRUE(emulator().waitForStateAtLeast("heartbeats", seen + 80));
    EXPECT_TRUE(EventLog::instance().of(device, 4000017).empty());
    EXPECT_EQ(kyvControl(device, 1, 0, 0), 1);
}

// The recorder sends three heartbeats 20 ms apart and then falls silent with the stream still
// open. The 300 ms watchdog has to notice, and the loss carries 4000008.
TEST_F(DeviceLogin, MissingHeartbeatEndsTheChannel) {
    NotifyPacket::setWatchdogPeriod(std::chrono::milliseconds(300));
    startEmulator({"--heartbeat-ms", "20", "--heartbeats", "3"});
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    KyvHandle service = open(device, 11);
    ASSERT_TRUE(EventLog::instance().waitForCount(device, 4000017, 1));
    EXPECT_EQ(kyvControl(service, 1, 0, 0), 4000008);
    expectOneLoss(device, 4000008);
}

// An orderly end of the stream is told apart from a dropped one by the code of the loss: 4010004
// here, 4000008 in the next test.
TEST_F(DeviceLogin, RecorderEndingTheStreamEndsTheLogin) {
    startEmulator();
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    KyvHandle service = open(device, 9);
    ASSERT_EQ(emulator().control("POST", "/emulator/end-notify", ""), 200);
    ASSERT_TRUE(EventLog::instance().waitForCount(device, 4000017, 1));
    EXPECT_EQ(kyvControl(service, 1, 0, 0), 4000008);
    // Requests still work, but their failures are no longer reported.
    EXPECT_EQ(kyvCloseService(device, service), 1);
    expectOneLoss(device, 4010004);
}

TEST_F(DeviceLogin, DroppedStreamEndsTheLogin) {
    startEmulator();
    KyvHandle device = login();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(emulator().control("POST", "/emulator/drop-notify", ""), 200);
    expectOneLoss(device, 4000008);
}

TEST_F(DeviceLogin, AliveCheckOfAFrozenRecorderFailsLongBeforeTheLoginTimeOutAndTheReleaseDoesNotWait) {
    // Far below the login's time-out, far above the alive check's own limit.
    constexpr auto kFrozenPatience = 30s;
    startEmulator();
    // The 60 s time-out is twice the patience, so an alive check that waited for the login's
    // time-out could not finish within 30 s.
    KyvHandle device = login("admin", "admin", 60);
    ASSERT_NE(device, nullptr);
    // The check succeeds while the recorder still runs, so the failure below comes from the
    // freeze.
    ASSERT_EQ(kyvControl(device, 1, 0, 0), 1);

    // The destructor of a future from std::async waits for its task, so a task stuck on the frozen
    // recorder would hold up the end of the test.
    std::future<int> alive;
    std::future<int> released;
    emulator().suspend();
    // Declared after the futures: whatever way the test leaves, the recorder goes on before they are
    // waited for.
    struct Thaw {
        RecorderEmulatorProcess& emulator;
        ~Thaw() { emulator.resume(); }
    } thaw{emulator()};

    alive = std::async(std::launch::async, [device] { return kyvControl(device, 1, 0, 0); });
    ASSERT_EQ(alive.wait_for(kFrozenPatience), std::future_status::ready)
        << "the alive check waits for the login's time-out";
    // The caller gets 4000008 while the device's event carries the text "ALIVE" and the code
    // 4000007.
    EXPECT_EQ(alive.get(), 4000008);
    std::vector<RecordedEvent> losses = EventLog::instance().of(device, 4000017);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].text, "ALIVE");
    EXPECT_EQ(losses[0].code, 4000007);
    EXPECT_FALSE(deviceOf(device)->isLoggedIn());

    // A lost login sends no logout: the release does not wait for the frozen recorder either.
    released = std::async(std::launch::async, [this, device] { return release(device); });
    ASSERT_EQ(released.wait_for(kFrozenPatience), std::future_status::ready);
    EXPECT_EQ(released.get(), 1);
}

TEST_F(DeviceLogin, ServicesOpenAndCloseThroughTheExports) {
    startEmulator();
    KyvHandle first = login();
    KyvHandle second = login();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Type 13 opens nothing: the result is 0 and the preset handle is set to null.
    KyvHandle none = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvOpenService(&none, first, 13, &EventLog::handler), 0);
    EXPECT_EQ(none, nullptr);
    auto* system = static_cast<Service*>(open(first, 4));
    auto* other = static_cast<Service*>(open(first, 7));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(other, nullptr);
    // Types 4 and 7 are served by one class, whose id is 6.
    EXPECT_EQ(system->getClassId(), 6);
    EXPECT_EQ(other->getClassId(), 6);
    KyvHandle foreign = open(second, 4);
    // A device refuses to close a service of another device and leaves it open, as the close
    // through its own device shows.
    EXPECT_EQ(kyvCloseService(first, foreign), 4003001);
    EXPECT_EQ(kyvCloseService(second, foreign), 1);

    for (int i = 0; i < 41; ++i)
        ASSERT_EQ(kyvCloseService(first, open(first, 10)), 1);
    // Closed services are not all destroyed at once. Of the 41 closed here 21 are still held, so
    // 20 have gone, and the two left open are counted separately.
    EXPECT_EQ(deviceOf(first)->deferredServiceCount(), 21u);
    EXPECT_EQ(deviceOf(first)->serviceCount(), 2u);
}

TEST_F(DeviceLogin, ReleaseReturnsWhateverTheRecorderDoesWithTheStream) {
    struct Row {
        const char* logoutNotify;
        // Where the recorder ends the stream the release must not wait for the time-out; where it keeps
        // the stream open the release gives up on it after the time-out.
        int32_t timeout;
        std::chrono::milliseconds patience;
    };
    // With 3600 s a release that waited for the time-out would take an hour, so the first two rows
    // show that the end of the stream is what lets it go. The "keep" row may use its 2 s time-out
    // plus the 10 s margin.
    const Row rows[] = {
        {"end", 3600, kPatience}, {"drop", 3600, kPatience}, {"keep", 2, 2s + kReleaseMargin}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.logoutNotify);
        const std::string record = scratchFile(std::string("record-") + row.logoutNotify);
        startEmulator({"--record", record, "--logout-notify", row.logoutNotify, "--heartbeat-ms", "50"});
        KyvHandle device = nullptr;
        // Opened without login(), so TearDown does not know the device; the release below is the
        // one it gets.
        ASSERT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator().port(), "admin", "admin", 1,
                                      row.timeout, &EventLog::handler),
                  1);
        std::future<int> released =
            std::async(std::launch::async, [device] { return kyvReleaseDevice(device); });
        // Kept as a value and checked with EXPECT so that a late release is reported and the test
        // still goes on to get(), which waits for it to end.
        const bool returnedInTime = released.wait_for(row.patience) == std::future_status::ready;
        EXPECT_TRUE(returnedInTime) << "kyvReleaseDevice with a time-out of " << row.timeout
                                    << " s did not return within "
                                    << std::chrono::duration_cast<std::chrono::seconds>(row.patience).count()
                                    << " s: the wait after the logout is not bounded by the time-out";
        EXPECT_EQ(released.get(), 1);
        // The stream ends here because of the release, so it must not be reported as a loss.
        EXPECT_TRUE(EventLog::instance().of(device, 4000017).empty());

        std::vector<std::string> requests = RecorderEmulatorProcess::readRecord(record);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().rfind("POST /Logout HTTP/1.1\r\n", 0), 0u) << requests.back();
        Message logout = messageOf(requests.back());
        EXPECT_EQ(logout.action, 16);
        EXPECT_EQ(logout.section, 19);
        // Also holds for "keep": after the time-out the SDK closes its own end of the stream.
        EXPECT_TRUE(emulator().waitForStateExactly("streams", 0));
    }
}

TEST_F(DeviceLogin, WrongCredentialsAreRefusedAndNoSecretIsLogged) {
    const std::string logPath = scratchFile("log");
    const std::string record = scratchFile("record");
    ASSERT_EQ(kyvSetLogTarget(KYV_LOG_TARGET_FILE, logPath.c_str()), 1);
    ASSERT_EQ(kyvStartLog(0, 0), 1);
    // The register is made to fail with 500, so the second attempt gets past the login and still
    // ends in an error. Both kinds of failure then have a line in the log.
    startEmulator({"--record", record, "--user", "viewer:Secret-42", "--status", "/Quor/Register=500"});

    testing::internal::CaptureStdout();
    KyvHandle device = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator().port(), "viewer", "wrong-Pass-7", 1,
                                  kTimeout, &EventLog::handler),
              4001401);
    EXPECT_EQ(device, nullptr);
    // The right password passes the login; the failing register then logs its way out.
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator().port(), "viewer", "Secret-42", 1, kTimeout,
                                  &EventLog::handler),
              4001500);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("=== Login Timeout : 4001401 ==="), std::string::npos) << console;
    // The application never saw these devices: the channel that went with them is not reported.
    EXPECT_TRUE(EventLog::instance().ofEvent(4000017).empty());
    // Logging is stopped and turned away from the file before the file is read.
    kyvStopLog(0);
    kyvSetLogTarget(KYV_LOG_TARGET_STDERR, nullptr);

    const std::string log = fileText(logPath);
    // Shows that both failures were logged at all; with an empty log the search for secrets would
    // prove nothing.
    EXPECT_NE(log.find("return ERROR(4001401)"), std::string::npos) << log;
    EXPECT_NE(log.find("return ERROR(4001500)"), std::string::npos) << log;
    std::vector<std::string> secrets = {"wrong-Pass-7", "Secret-42", "Authorization"};
    // The encoded credentials count as secrets too, since Base64 can be turned back into the
    // password. Requests without the header, such as those for the web file, are passed over.
    for (const std::string& request : RecorderEmulatorProcess::readRecord(record))
        if (!authorizationOf(request).empty())
            secrets.push_back(authorizationOf(request));
    // Makes sure that the encoded values were found; otherwise the loop below would search for
    // fewer texts and still pass.
    ASSERT_EQ(secrets.size(), 3u + 3u); // two logins and the register
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(console.find(secret), std::string::npos) << secret;
    }
}

namespace {

// An application that answers the channel's loss by releasing the device right inside the event.
struct ReleasingOnLoss {
    // Static because the handler is a plain function, and atomic because it runs on threads of the
    // SDK while the test polls from its own.
    static inline std::atomic<int> releases{0};
    static inline std::atomic<int> result{0};
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void*, int32_t) {
        if (service == nullptr && event == 4000017) {
            // The result is stored before the counter goes up, so once the test sees a release of
            // 1 it reads the result that belongs to it.
            result = kyvReleaseDevice(device);
            ++releases;
        }
        return 1;
    }
};

} // namespace

// Loses the channel in three ways that report from three different threads, and in each the
// handler releases the device while its own event is still being delivered. The release must
// return 1 there and not wait for the event it is called from.
TEST_F(DeviceLogin, HandlerMayReleaseTheDeviceInsideTheLossEvent) {
    NotifyPacket::setWatchdogPeriod(std::chrono::milliseconds(300));
    struct Loss {
        const char* cause;
        std::vector<std::string> emulatorOptions;
        std::function<void(RecorderEmulatorProcess&)> trigger;
    };
    const Loss losses[] = {
        {"stream dropped (completion thread)",
         {},
         [](RecorderEmulatorProcess& e) { e.control("POST", "/emulator/drop-notify", ""); }},
        {"heartbeat missing (timer thread)",
         {"--heartbeat-ms", "20", "--heartbeats", "3"},
         [](RecorderEmulatorProcess&) {}},
        {"notification without uid (worker thread)",
         {},
         [](RecorderEmulatorProcess& e) { e.pushNotify("<Action name=\"21\"/>"); }},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.cause);
        startEmulator(loss.emulatorOptions);
        // Reset for each row, since the wait below looks for exactly one release.
        ReleasingOnLoss::releases = 0;
        ReleasingOnLoss::result = 0;
        KyvHandle device = nullptr;
        // Opened without login() because the handler releases the device; TearDown would otherwise
        // release it again.
        ASSERT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator().port(), "admin", "admin", 1, kTimeout,
                                      &ReleasingOnLoss::handler),
                  1);
        ASSERT_NE(open(device, 9), nullptr);
        // The counter runs on through the rows, so the check is for one more than before the loss.
        const int destroyedBefore = RecordingService::destroyed.load();
        loss.trigger(emulator());
        ASSERT_TRUE(testsupport::waitUntil([] { return ReleasingOnLoss::releases.load() == 1; }));
        EXPECT_EQ(ReleasingOnLoss::result.load(), 1);
        // The release itself follows once the event has returned: the device's service goes with it.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return RecordingService::destroyed.load() == destroyedBefore + 1; }));
    }
}
