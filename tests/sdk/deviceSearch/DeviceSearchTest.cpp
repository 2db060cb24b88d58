// Recorder discovery over UPnP, inside the tests' own network namespace: a recorder published by the
// emulator through the UPnP library, and a scripted responder whose descriptions `http.server` serves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundProgram.h"
#include "KyvCode.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "TestNetwork.h"
#include "WaitUntil.h"

using devicesearchtest::BackgroundProgram;
using devicesearchtest::TestNetwork;

namespace {

constexpr char kRecorderType[] = "urn:schemas-upnp-org:device:QuorNVR:1";
constexpr char kMediaServerType[] = "urn:schemas-upnp-org:device:MediaServer:1";
constexpr char kDescriptionPort[] = "8000";
constexpr char kPython[] = "/usr/bin/python3";
// Time for a result that should not come: the description was fetched before this grace starts.
constexpr auto kGrace = std::chrono::milliseconds(500);

// The default values describe a recorder that is reported with port 8080, so a test changes only
// the one field it is about.
struct Description {
    std::string deviceType = kRecorderType;
    // Without a value the whole element is left out of the document; an empty string would still
    // write an empty element.
    std::optional<std::string> friendlyName = "NVR-A";
    std::string modelName = "M1";
    std::string controlUrl = "http://192.0.2.2:8080/ctl";
    std::size_t paddingBytes = 0;

    // The values go into the XML unescaped, so a field must not hold characters such as `&` or
    // `<`.
    std::string text() const {
        std::string xml = "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
                          "<specVersion><major>1</major><minor>0</minor></specVersion>\n<device>\n"
                          "<deviceType>" + deviceType + "</deviceType>\n";
        if (friendlyName)
            xml += "<friendlyName>" + *friendlyName + "</friendlyName>\n";
        xml += "<manufacturer>Test</manufacturer>\n<modelName>" + modelName + "</modelName>\n"
               "<UDN>uuid:0badc0de-0000-4000-8000-00000000a001</UDN>\n<serviceList><service>\n"
               "<serviceType>urn:schemas-upnp-org:service:QuorControl:1</serviceType>\n"
               "<serviceId>urn:upnp-org:serviceId:QuorControl</serviceId>\n<SCPDURL>/scpd.xml</SCPDURL>\n"
               "<controlURL>" + controlUrl + "</controlURL>\n<eventSubURL>/event</eventSubURL>\n"
               "</service></serviceList>\n";
        // The filler is one long path in an element that the tests do not look at, so the document
        // grows but stays well formed.
        if (paddingBytes > 0)
            xml += "<presentationURL>/" + std::string(paddingBytes, 'p') + "</presentationURL>\n";
        return xml + "</device>\n</root>\n";
    }
};

// One call of the search handler. The strings are copies, so a finding does not depend on the
// SDK's result structure after the handler has returned.
struct Found {
    bool handlesNull = false;
    int32_t event = 0;
    int32_t code = -1;
    std::string friendlyName;
    std::string modelName;
    std::string ip;
    uint32_t port = 0;
};

// What the search handler was given; the handler runs on the UPnP library's threads.
class Findings {
public:
    // The search is started with a bare function pointer and no context, so the findings have to
    // live in static storage rather than in the fixture.
    static int32_t handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
        Found found;
        found.handlesNull = device == nullptr && service == nullptr;
        found.event = event;
        found.code = code;
        // `data` is read as a search result for this event alone. A call with another event is
        // still recorded, with empty fields, so it counts in `taken().size()` and breaks the tests
        // that expect exactly one result or none.
        if (event == KYVCODE_M_DEVICE_SEARCH_RESULT && data != nullptr) {
            const auto* result = static_cast<const KyvDeviceSearchResult*>(data);
            found.friendlyName = result->friendlyName;
            found.modelName = result->modelName;
            found.ip = result->ip;
            found.port = result->port;
        }
        std::lock_guard<std::mutex> lock(mutex());
        all().push_back(found);
        return 0;
    }
    // Returns a copy made under the lock and leaves the list as it is, so a test can look at the
    // findings while the handler adds more.
    static std::vector<Found> taken() {
        std::lock_guard<std::mutex> lock(mutex());
        return all();
    }
    // The list outlives each test and each search, so without this call old results would satisfy
    // the next wait at once.
    static void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        all().clear();
    }
    // True as soon as at least `count` calls have been recorded. A test that needs an exact number
    // must check the size afterwards.
    static bool waitForCount(std::size_t count) {
        return testsupport::waitUntil([count] { return taken().size() >= count; }, std::chrono::seconds(40),
                                      std::chrono::milliseconds(20));
    }

private:
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::vector<Found>& all() {
        static std::vector<Found> instance;
        return instance;
    }
};

// Both the location given to the responder and the text looked for in the log come from here, so
// that they match. `name` must be the name of a file written to the scratch folder.
std::string descriptionUrl(const std::string& name) {
    return std::string("http://") + TestNetwork::kRecorderAddress + ":" + kDescriptionPort + "/" + name;
}

class DeviceSearchTest : public ::testing::Test {
protected:
    // Runs once for each suite, so again for `DescriptionTest`, but `configure` builds the network
    // only the first time and then repeats its first error. Its return value is not needed here,
    // as `SetUp` checks the error text before each test.
    static void SetUpTestSuite() {
        if (TestNetwork::unavailableReason().empty())
            TestNetwork::configure(networkError());
    }

    // The skip comes first, because outside the namespace the network was never configured. The
    // assertions after it stop a test before any search begins if the program still sits in its
    // parent's namespace or the setup failed.
    void SetUp() override {
        if (!TestNetwork::unavailableReason().empty())
            GTEST_SKIP() << TestNetwork::unavailableReason();
        ASSERT_EQ(networkError(), "");
        ASSERT_FALSE(TestNetwork::parentNamespace().empty());
        ASSERT_NE(TestNetwork::ownNamespace(), TestNetwork::parentNamespace());
        const std::string onInterface = std::string(" ") + TestNetwork::kInterface;
        // The list must match exactly, order included. One more route, for example a default route
        // or any IPv6 route that is not a reject entry, fails the test here.
        ASSERT_EQ(TestNetwork::routes(),
                  (std::vector<std::string>{"192.0.2.0/24" + onInterface, "239.255.255.250/32" + onInterface}));
        Findings::clear();
        // The log goes to a file because `logCount` and `waitForLog` read it to learn what the
        // search has seen.
        ASSERT_EQ(kyvSetLogTarget(3, scratch_.file("sdk.log").c_str()), 1);
        ASSERT_EQ(kyvStartLog(0, 0), 1);
    }

    // Runs after a skipped or failed test too, when `search_` may still be null. The emulator,
    // server and responder are locals of the test body, so they are already gone when the search
    // is stopped here.
    void TearDown() override {
        if (search_ != nullptr) {
            EXPECT_EQ(KyvStopDeviceSearch(search_), 1);
        }
        kyvStopLog(0);
        kyvSetLogTarget(0, nullptr);
    }

    static std::string& networkError() {
        static std::string error;
        return error;
    }

    // A failing assertion leaves only this helper: the test is marked as failed, but its body
    // carries on after the call.
    void startSearch() {
        ASSERT_EQ(KyvStartDeviceSearch(&search_, &Findings::handler), 1);
        ASSERT_NE(search_, nullptr);
    }

    // Opens the file anew on every call, so it gives what has been written up to now, or an empty
    // string if the file cannot be opened.
    std::string logText() const {
        std::ifstream file(scratch_.file("sdk.log"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Counts occurrences, not lines. The search resumes one character after each match, so
    // overlapping matches count as well.
    std::size_t logCount(const std::string& text) const {
        const std::string all = logText();
        std::size_t found = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++found;
        return found;
    }

    bool waitForLog(const std::string& text, std::size_t times) const {
        return testsupport::waitUntil([&] { return logCount(text) >= times; }, std::chrono::seconds(40),
                                      std::chrono::milliseconds(20));
    }

    // The scratch folder served by `http.server` on the recorder's address.
    std::unique_ptr<BackgroundProgram> serveDescriptions() {
        // `-u` turns off Python's output buffering, so the start message and the request lines
        // reach the log file when they are printed. The tests wait for them and count them there.
        auto server = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{kPython, "-u", "-m", "http.server", kDescriptionPort, "--bind",
                                     TestNetwork::kRecorderAddress, "--directory", scratch_.path()},
            scratch_.file("http.log"));
        // An `EXPECT`, since `ASSERT` cannot be used in a function that returns a value. The wait
        // makes sure that the server is listening before a responder announces a location on it.
        EXPECT_TRUE(server->waitFor("Serving HTTP")) << server->log();
        return server;
    }

    // `location` is announced as given and need not exist. Where the description is to be fetched,
    // `serveDescriptions` must have been called first.
    std::unique_ptr<BackgroundProgram> respond(const std::string& location) {
        auto responder = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{kPython, "-u", QUOR_SSDP_RESPONDER, "--address",
                                     TestNetwork::kRecorderAddress, "--location", location},
            scratch_.file("responder.log"));
        EXPECT_TRUE(responder->waitFor("ready")) << responder->log();
        return responder;
    }

    // Needs no `serveDescriptions`: the emulator is handed the path of the description and
    // publishes it itself. The caller keeps the returned pointer for as long as the recorder
    // should be present.
    std::unique_ptr<testsupport::RecorderEmulatorProcess> publish(const Description& description) {
        const std::string path = scratch_.write("recorder.xml", description.text());
        auto emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--upnp-address", TestNetwork::kRecorderAddress, "--upnp-description", path, "--cameras", "1",
            "--lifetime", "120"});
        EXPECT_TRUE(emulator->started());
        return emulator;
    }

    // The search answer and the alive advertisement of the scripted responder have both been handled.
    bool waitForBothSightings(const std::string& location) const {
        // Reads the log and not the findings, so it also works for a location that must give no
        // result.
        return waitForLog("discover device(" + location + "), at " + TestNetwork::kRecorderAddress, 2);
    }

    testsupport::ScratchFolder scratch_;
    // Null means that there is nothing to stop. A test that stops the search itself must set it
    // back to null, or `TearDown` would stop the same handle again.
    KyvHandle search_ = nullptr;
};

TEST_F(DeviceSearchTest, PublishedRecorderIsReportedOnceWhileItsAdvertisementsRepeat) {
    auto emulator = publish(Description());
    startSearch();
    ASSERT_TRUE(Findings::waitForCount(1)) << logText();
    // Each advertisement round names the device three times; several rounds pass.
    ASSERT_TRUE(waitForLog(std::string(", at ") + TestNetwork::kRecorderAddress, 9));

    // Taken only after the repeated sightings, so a size of 1 shows that the repeats gave no
    // further result.
    const std::vector<Found> found = Findings::taken();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].handlesNull);
    EXPECT_EQ(found[0].event, KYVCODE_M_DEVICE_SEARCH_RESULT);
    EXPECT_EQ(found[0].code, 0);
    EXPECT_EQ(found[0].friendlyName, "NVR-A");
    EXPECT_EQ(found[0].modelName, "M1");
    EXPECT_EQ(found[0].ip, "192.0.2.2");
    EXPECT_EQ(found[0].port, 8080u);
    // This line also ends in the text awaited above, so it is one of those nine or more matches,
    // while the others are plain sightings. It must appear once however often the device is seen.
    EXPECT_EQ(logCount("discover QuorNVR(NVR-A:M1)@192.0.2.2:8080, at 192.0.2.2"), 1u);
}

// Both messages carry the same location. One result and one request in the server's log show that
// the second sighting neither fetched the description again nor reported the device again.
TEST_F(DeviceSearchTest, AnswerAndAdvertisementOfOneResponderGiveOneResult) {
    scratch_.write("recorder.xml", Description().text());
    auto server = serveDescriptions();
    auto responder = respond(descriptionUrl("recorder.xml"));
    startSearch();
    ASSERT_TRUE(Findings::waitForCount(1));
    ASSERT_TRUE(waitForBothSightings(descriptionUrl("recorder.xml")));
    std::this_thread::sleep_for(kGrace);

    ASSERT_EQ(Findings::taken().size(), 1u);
    EXPECT_EQ(Findings::taken()[0].ip, "192.0.2.2");
    // The opening quote and the closing space tie the pattern to a whole request path in the
    // server's log, so a longer path with the same beginning would not count.
    EXPECT_EQ(server->count("\"GET /recorder.xml "), 1u);
}

TEST_F(DeviceSearchTest, DeviceOfAnotherTypeIsFetchedOnceAndNotReported) {
    Description mediaServer;
    mediaServer.deviceType = kMediaServerType;
    scratch_.write("media.xml", mediaServer.text());
    auto server = serveDescriptions();
    auto responder = respond(descriptionUrl("media.xml"));
    startSearch();
    ASSERT_TRUE(waitForBothSightings(descriptionUrl("media.xml")));
    // The request is awaited before the grace starts, so an empty list means that the description
    // was asked for and gave no result, not that the search had yet to get there.
    ASSERT_TRUE(server->waitFor("\"GET /media.xml "));
    std::this_thread::sleep_for(kGrace);

    EXPECT_TRUE(Findings::taken().empty());
    EXPECT_EQ(server->count("\"GET /media.xml "), 1u);
}

TEST_F(DeviceSearchTest, LocationOnAnotherHostIsNeverConnected) {
    // Non-blocking, so that `accept` below returns at once. The kernel completes a connection and
    // queues it without any `accept`, so a connection made at any time during the test would still
    // be found there.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(8001);
    inet_pton(AF_INET, TestNetwork::kOtherAddress, &address.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    // The host differs from the responder's own address, which is the case under test. It must
    // name the same address and port as the listener above, as the two are written separately.
    const std::string location = "http://192.0.2.3:8001/recorder.xml";
    auto responder = respond(location);
    startSearch();
    ASSERT_TRUE(waitForBothSightings(location));
    std::this_thread::sleep_for(kGrace);

    EXPECT_TRUE(Findings::taken().empty());
    // With an empty queue `accept` gives -1 and `EAGAIN`; a descriptor here would mean that the
    // search had connected to the other host.
    EXPECT_EQ(accept(listener, nullptr, nullptr), -1);
    EXPECT_EQ(errno, EAGAIN);
    close(listener);
}

TEST_F(DeviceSearchTest, ExportsCheckTheirArgumentsAndOneSearchRunsAtATime) {
    EXPECT_EQ(KyvStartDeviceSearch(nullptr, &Findings::handler), 1004);
    EXPECT_EQ(KyvStopDeviceSearch(nullptr), 4050001);

    auto emulator = publish(Description());
    startSearch();
    // Starts as a non-null value, its own address, so the null check below proves that the refused
    // call has overwritten it.
    KyvHandle second = &second;
    EXPECT_EQ(KyvStartDeviceSearch(&second, &Findings::handler), 0);
    EXPECT_EQ(second, nullptr);
    ASSERT_TRUE(Findings::waitForCount(1));
    EXPECT_EQ(Findings::taken()[0].friendlyName, "NVR-A");

    EXPECT_EQ(KyvStopDeviceSearch(search_), 1);
    // Cleared so that `startSearch` can tell that a new handle was given, and so that `TearDown`
    // does not stop the old one if the restart fails.
    search_ = nullptr;
    Findings::clear();
    // The recorder has stayed the same, so a result here shows that a new search does not remember
    // what an earlier one reported.
    startSearch();
    ASSERT_TRUE(Findings::waitForCount(1));
    EXPECT_EQ(Findings::taken()[0].port, 8080u);
}

// One description per row, answered by the scripted responder in a fresh search.
struct DescriptionCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    Description description;
    // The port that the result must carry; no value means that no result may come.
    std::optional<uint32_t> port;
};

// GoogleTest finds this through the namespace of `DescriptionCase`, so it has to stay beside that
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const DescriptionCase& row, std::ostream* out) {
    *out << row.name;
}

// Takes a plain function pointer, so the lambdas in the table cannot capture anything.
Description with(void (*change)(Description&)) {
    Description description;
    change(description);
    return description;
}

class DescriptionTest : public DeviceSearchTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, GivesTheControlPortOrNoResult) {
    const DescriptionCase& row = GetParam();
    scratch_.write("table.xml", row.description.text());
    auto server = serveDescriptions();
    auto responder = respond(descriptionUrl("table.xml"));
    startSearch();
    // An expected result is its own signal. Where none should come, the request and both sightings
    // are awaited instead, so that its absence is judged only after the search had its chance.
    if (row.port) {
        ASSERT_TRUE(Findings::waitForCount(1));
    } else {
        ASSERT_TRUE(server->waitFor("\"GET /table.xml "));
        ASSERT_TRUE(waitForBothSightings(descriptionUrl("table.xml")));
    }
    // Needed for the rows with a port too: a second result for the same device would arrive in
    // this time and break the size check.
    std::this_thread::sleep_for(kGrace);

    const std::vector<Found> found = Findings::taken();
    if (row.port) {
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].port, *row.port);
    } else {
        EXPECT_TRUE(found.empty());
    }
}

// The port has to stand in the host part of the control URL: in `ColonInPathOnly` the 80 follows a
// colon but comes after the first slash of the path, so it does not count. 70000 is above 65535,
// the highest port. Padding of 61440 bytes still gives a result and 102400 gives none, so the size
// limit lies between them; the table does not pin it down further.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DescriptionTest,
    ::testing::Values(
        DescriptionCase{"PortInControlUrl", Description(), 8080u},
        DescriptionCase{"NoPort", with([](Description& d) { d.controlUrl = "http://192.0.2.2/ctl"; }), std::nullopt},
        DescriptionCase{"PathOnly", with([](Description& d) { d.controlUrl = "/ctl"; }), std::nullopt},
        DescriptionCase{"ShorterThanScheme", with([](Description& d) { d.controlUrl = "ht"; }), std::nullopt},
        DescriptionCase{"ColonInPathOnly", with([](Description& d) { d.controlUrl = "http://192.0.2.2/a:80/"; }),
                        std::nullopt},
        DescriptionCase{"PortOutOfRange", with([](Description& d) { d.controlUrl = "http://192.0.2.2:70000/"; }),
                        std::nullopt},
        DescriptionCase{"EmptyModelName", with([](Description& d) { d.modelName = ""; }), std::nullopt},
        DescriptionCase{"NoFriendlyName", with([](Description& d) { d.friendlyName.reset(); }), std::nullopt},
        DescriptionCase{"Of60KiB", with([](Description& d) { d.paddingBytes = 60 * 1024; }), 8080u},
        DescriptionCase{"Of100KiB", with([](Description& d) { d.paddingBytes = 100 * 1024; }), std::nullopt}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

} // namespace
