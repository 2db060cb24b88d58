// The recorder's own IP-camera search: the search request, the process-wide result buffers that carry the
// cameras from the connection manager's handler to the page, and a whole search against emulator A through
// the real device SDK.
#include <QObject>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SetupRequestFixture.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManagerIpCamSearchCallback.h"
#include "core/IpCamSearchBuffers.h"
#include "core/IpCamSearchResultText.h"
#include "interface/setup/camera/IfCameraIpCamSearch.h"

namespace setuptest {
namespace {

using testsupport::RecorderEmulatorProcess;

// Drives the camera search and its buffer pool from both ends: cameras are either handed straight
// to the SDK callback or seeded in emulator A and found by a real search. The fixture listens to
// the manager's signal and stores a notice for each search event, which the tests compare with the
// pool and with the requests the emulator recorded. The pool outlives a single test, so the
// fixture clears it before and after each one. A real search answers asynchronously, so its tests
// wait for an event before they read the notices.
constexpr int kSearchService = 12;
constexpr const char* kSearchPath = "/Quor/IPCamSearchService";

// One relayed event of the search service, with the bytes its buffer held when it arrived.
struct SearchNotice {
    QUuid recorder;
    KyvCode event = 0;
    void* buffer = nullptr;
    intptr_t index = 0;
    // Copied while the signal is being handled, because a later search clears the pooled buffer.
    // It stays all zero when the event brings no buffer.
    IpCamSearchResult copy{};
};

IpCamSearchResult cameraAt(const std::string& address, int32_t port = 80) {
    IpCamSearchResult camera{};
    // The record starts zeroed and the copy stops one byte short of the field, so the address
    // stays terminated even when the text is too long.
    std::strncpy(camera.address, address.c_str(), sizeof camera.address - 1);
    camera.port = port;
    return camera;
}

bool isZero(const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    return std::all_of(first, first + size, [](uint8_t byte) { return byte == 0; });
}

// Every buffer free: acquiring finds them in order once each is marked.
void expectEveryBufferFree() {
    // Acquiring alone does not reserve a buffer, so each one is marked used before the next is
    // asked for. Afterwards the whole pool is taken, and nothing more can be acquired until it is
    // cleared.
    for (int index = 0; index < kIpCamSearchBufferCount; ++index) {
        void* buffer = nullptr;
        ASSERT_EQ(acquireIpCamSearchBuffer(&buffer), index);
        EXPECT_TRUE(isZero(buffer, kIpCamSearchBufferSize)) << index;
        setIpCamSearchBufferUsed(index, 1);
    }
}

class IpCamSearch : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        clearIpCamSearchBuffers();
        // The direct connection runs the lambda in whichever thread emits the signal, before the
        // emit returns. That is why the buffer can still be read here and why the notices need a
        // lock.
        QObject::connect(
            manager, &DVRConnectManager::receivedNotifciation, manager,
            [this](QUuid recorder, int service, KyvCode event, void* data, void* index) {
                if (service != kSearchService) {
                    return;
                }
                // The pool index travels as a pointer value, not as an address: buffer 3 arrives
                // as the pointer with value 3, and the cast turns it back into a number.
                SearchNotice notice{recorder, event, data, reinterpret_cast<intptr_t>(index), {}};
                if (data != nullptr) {
                    std::memcpy(&notice.copy, data, sizeof notice.copy);
                }
                std::lock_guard lock(mutex);
                notices.push_back(notice);
            },
            Qt::DirectConnection);
    }

    void TearDown() override {
        // Some tests leave buffers flagged on purpose, so the pool is emptied for whatever runs
        // next in this process.
        clearIpCamSearchBuffers();
        SetupRequestFixture::TearDown();
    }

    // Returns a copy made under the lock, so a caller can walk the list while further events are
    // still being appended.
    std::vector<SearchNotice> received() const {
        std::lock_guard lock(mutex);
        return notices;
    }
    // Polls the notices received since the test began. An event of the same code that came earlier
    // satisfies it at once, so it cannot wait for a second occurrence.
    bool waitForEvent(KyvCode event) const {
        return testsupport::waitUntil([&] {
            const std::vector<SearchNotice> all = received();
            return std::any_of(all.begin(), all.end(),
                               [&](const SearchNotice& notice) { return notice.event == event; });
        });
    }
    KyvHandle deviceOfA() const { return entry(a.dvrId).handles[0].handle; }

    // The search requests that emulator A received, with this Request name.
    std::vector<std::string> searchRequests(int requestName) const {
        // The closing quote belongs to the marker, so that a search for 38 does not also match a
        // request named 380.
        const std::string marker = "<Request name=\"" + std::to_string(requestName) + "\"";
        std::vector<std::string> found;
        for (const std::string& body : RecorderEmulatorProcess::postedBodies(recordPath("a"), kSearchPath)) {
            if (body.find(marker) != std::string::npos) {
                found.push_back(body);
            }
        }
        return found;
    }

    void expectRunningSearchStops(bool byDestruction);

    // Each line describes one camera as tab-separated number:value fields and gets its own
    // newline. The ASSERT leaves only this helper, so the calling test continues after a failure
    // here.
    void seedCameras(const std::vector<std::string>& lines) {
        std::string body;
        for (const std::string& line : lines) {
            body += line + "\n";
        }
        ASSERT_EQ(emulator.control("POST", std::string("/emulator/search-store?path=") + kSearchPath, body),
                  200);
    }

private:
    mutable std::mutex mutex;
    std::vector<SearchNotice> notices;
};

TEST_F(IpCamSearch, ACameraWithoutAFreeBufferIsDroppedAndANewSearchFreesThemAll) {
    std::vector<IpCamSearchResult> cameras;
    for (int number = 0; number < 130; ++number) {
        cameras.push_back(cameraAt("10.1.0." + std::to_string(number)));
    }
    KyvSearchedIpCamResult found{KYV_IPCAM_SEARCH_ALL_AT_ONCE, 130, cameras.data()};
    // The callback is called directly on the test's own thread, so the notices are read right
    // after it returns, without waiting.
    DVRConnectManagerIpCamSearchCallback(deviceOfA(), nullptr, KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP, &found,
                                         0);

    const std::vector<SearchNotice> all = received();
    // The two dropped cameras produce no notice at all, so 130 cameras give 128 events.
    ASSERT_EQ(all.size(), 128u);
    for (size_t index = 0; index < all.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(all[index].index, static_cast<intptr_t>(index));
        EXPECT_EQ(all[index].buffer, ipCamSearchBuffer(static_cast<int>(index)));
        EXPECT_EQ(IpCamSearchResultText::address(all[index].copy).toStdString(),
                  "10.1.0." + std::to_string(index));
    }
    // Starts as a non-null pointer, so the null check below shows that a failed acquire overwrites
    // its output.
    void* none = &found;
    EXPECT_EQ(acquireIpCamSearchBuffer(&none), -1);
    EXPECT_EQ(none, nullptr);

    auto search = std::make_unique<IfCameraIpCamSearch>();
    search->startSearch(a.dvrId);
    // Can run while the search is still going on: the emulator has no cameras to report here, so
    // no result takes a buffer in between.
    expectEveryBufferFree();
    // The recorder's empty search ends before its parameters go.
    EXPECT_TRUE(waitForEvent(KYVCODE_M_IPCAM_SEARCH_COMPLETE));
}

TEST_F(IpCamSearch, StartResetsTheRequestAndItsAreaEvenWhenNothingCanBeSent) {
    auto search = std::make_unique<IfCameraIpCamSearch>();
    // These pointers are taken before the start so that the test can tell a reset in place from a
    // replaced request, parameter block or area.
    IpCamSearchRequest* request = search->getSearchRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_NE(request->result, nullptr);
    KyvSearchedIpCamResult* results = request->result;
    IpCamSearchResult* area = results->entries;
    ASSERT_NE(area, nullptr);
    // The result record and the search parameters are two views of the same memory, so the
    // reserved field is set and checked through this second type.
    auto* parameters = reinterpret_cast<IpCamSearchParameters*>(results);
    // What a finished search and a careless caller leave behind.
    std::memset(area, 0xAB, IfCameraIpCamSearch::kAreaSlots * sizeof(IpCamSearchResult));
    *results = KyvSearchedIpCamResult{KYV_IPCAM_SEARCH_ALL_AT_ONCE, 0, nullptr};
    parameters->reserved = 7;
    request->reserved = 9;
    void* buffer = nullptr;
    // Buffer 0 is filled and flagged here. The check at the end gets index 0 again with zeroed
    // bytes only if the start has freed and cleared it.
    ASSERT_EQ(acquireIpCamSearchBuffer(&buffer), 0);
    std::memset(buffer, 0xAB, kIpCamSearchBufferSize);
    setIpCamSearchBufferUsed(0, 1);

    // A random id matches no connected recorder, so no request goes out and whatever changes below
    // was done by the start itself.
    search->startSearch(QUuid::createUuid());

    EXPECT_EQ(search->getSearchRequest(), request);
    EXPECT_EQ(request->reserved, 0);
    EXPECT_EQ(request->result, results);
    EXPECT_EQ(results->mode, 1);
    EXPECT_EQ(results->count, 128u);
    EXPECT_EQ(results->entries, area);
    EXPECT_EQ(parameters->reserved, 0);
    EXPECT_TRUE(isZero(area, 4360));
    // Indexes outside the pool mark no buffer.
    setIpCamSearchBufferUsed(kIpCamSearchBufferCount, 1);
    setIpCamSearchBufferUsed(-1, 1);
    expectEveryBufferFree();
}

TEST(IpCamSearchResultTexts, AreReadWithinTheirFields) {
    IpCamSearchResult camera{};
    // Every byte is filled, so no field has a terminator and the readers must stop at the field
    // widths of 512, 32 and 32 bytes. A reader that ran on would pick up a different letter from
    // the neighbouring bytes.
    std::memset(&camera, 'x', sizeof camera);
    std::memset(camera.address, 'a', sizeof camera.address);
    std::memset(camera.protocol, 'p', sizeof camera.protocol);
    std::memset(camera.model, 'm', sizeof camera.model);
    EXPECT_EQ(IpCamSearchResultText::address(camera), QString(512, 'a'));
    EXPECT_EQ(IpCamSearchResultText::protocol(camera), QString(32, 'p'));
    EXPECT_EQ(IpCamSearchResultText::model(camera), QString(32, 'm'));

    std::strcpy(camera.address, "10.0.0.5");
    std::strcpy(camera.protocol, "http");
    // The last two bytes are one character in UTF-8, so a reader that decoded byte by byte would
    // return five characters instead of four.
    std::strcpy(camera.model, "Cam\xc3\xa9");
    EXPECT_EQ(IpCamSearchResultText::address(camera), "10.0.0.5");
    EXPECT_EQ(IpCamSearchResultText::protocol(camera), "http");
    EXPECT_EQ(IpCamSearchResultText::model(camera), QString::fromUtf8("Cam\xc3\xa9"));
}

TEST_F(IpCamSearch, ASearchOfTheSetupRecorderHandsEachCameraOverInAFlaggedBuffer) {
    seedCameras({"55:10.0.0.5\t86:80\t60:mac5\t124:http\t66:CamA\t120:1\t71:first",
                 "55:10.0.0.6\t86:8080\t60:mac6\t124:http\t66:CamB\t120:1\t71:second",
                 "55:10.0.0.7\t86:554\t60:mac7\t124:rtsp\t66:CamC\t120:1\t71:third"});
    setCurrentSetupDevice(a.dvrId);
    auto search = std::make_unique<IfCameraIpCamSearch>();
    // A null id stands for the current setup recorder, which is why that has to be selected first.
    search->startSearch(QUuid());
    ASSERT_TRUE(waitForEvent(KYVCODE_M_IPCAM_SEARCH_COMPLETE));

    const std::vector<std::string> starts = searchRequests(38);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("<Item name=\"62\">128</Item>"), std::string::npos) << starts[0];
    const std::vector<SearchNotice> all = received();
    // Three camera events and the closing one.
    ASSERT_EQ(all.size(), 4u);
    const char* addresses[] = {"10.0.0.5", "10.0.0.6", "10.0.0.7"};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const SearchNotice& notice = all[static_cast<size_t>(index)];
        EXPECT_EQ(notice.recorder, a.dvrId);
        EXPECT_EQ(notice.event, KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP);
        EXPECT_EQ(notice.index, index);
        EXPECT_EQ(notice.buffer, ipCamSearchBuffer(index));
        EXPECT_STREQ(notice.copy.address, addresses[index]);
    }
    int32_t firstPort = 0;
    // Reads the port by offset instead of by member, which pins the layout: it must follow
    // directly after the 512 bytes of the address.
    std::memcpy(&firstPort, reinterpret_cast<const char*>(&all[0].copy) + 512, sizeof firstPort);
    EXPECT_EQ(firstPort, 80);
    EXPECT_EQ(IpCamSearchResultText::model(all[2].copy), "CamC");
    EXPECT_EQ(all[3].recorder, a.dvrId);
    EXPECT_EQ(all[3].buffer, nullptr);
    // The closing event also carries index 0, so only its null buffer distinguishes it from a
    // camera in buffer 0.
    EXPECT_EQ(all[3].index, 0);
    // The three stay flagged until the page frees them.
    void* next = nullptr;
    // Buffers 0 to 2 are still in use, so the first free one is 3.
    EXPECT_EQ(acquireIpCamSearchBuffer(&next), 3);
}

TEST_F(IpCamSearch, StoppingARunningSearchReachesTheRecorder) {
    for (const bool byDestruction : {false, true}) {
        SCOPED_TRACE(byDestruction ? "search destroyed" : "search stopped");
        expectRunningSearchStops(byDestruction);
    }
}

// Destroying the search object while the recorder still searches must stop it: the answers are written into
// that object.
void IpCamSearch::expectRunningSearchStops(bool byDestruction) {
    // The recorder takes the search and then stays silent, so that it is still running.
    ASSERT_EQ(emulator.control(
                  "POST",
                  std::string("/emulator/request-answer?path=") + kSearchPath + "&request=38&status=200", ""),
              200);
    // Both passes of the caller share one emulator record and one list of notices, so everything
    // below is measured against these counts and not against zero.
    const size_t startsBefore = searchRequests(38).size();
    const size_t stopsBefore = searchRequests(39).size();
    const size_t eventsBefore = received().size();
    setCurrentSetupDevice(a.dvrId);
    auto search = std::make_unique<IfCameraIpCamSearch>();
    search->startSearch(QUuid());
    // The stop must meet a search the recorder already knows, so the test first waits until the
    // start request has arrived.
    ASSERT_TRUE(testsupport::waitUntil([&] { return searchRequests(38).size() == startsBefore + 1; }));
    if (byDestruction) {
        // The stop goes to the recorder searched, whatever the setup tree selects by then.
        setCurrentSetupDevice(QUuid());
        search.reset();
    } else {
        // The setup recorder is still selected in this branch, so the null id leads to emulator A
        // again.
        search->stopSearch(QUuid());
    }

    ASSERT_TRUE(testsupport::waitUntil([&] { return searchRequests(39).size() == stopsBefore + 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return received().size() > eventsBefore; }));
    const SearchNotice abort = received().back();
    EXPECT_EQ(abort.event, KYVCODE_M_IPCAM_SEARCH_ABORT);
    EXPECT_EQ(abort.recorder, a.dvrId);
    EXPECT_EQ(abort.buffer, nullptr);
}

} // namespace
} // namespace setuptest
