// The event search logic with the real SDK and connection manager, logged into two emulators: A (list index 0)
// and B (list index 1), whose camera 1 has a video-loss, a motion and an IVA event on 2 March 2024. A test
// subclass records every request that reaches execute while the real SDK answers it.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CameraEvents.h"
#include "EventSearchCallbackStandIn.h"
#include "ManagerFixture.h"
#include "RecordingEventSearch.h"
#include "interface/search/EventSearchRequest.h"
#include "interface/search/IfEventSearch.h"
#include "interface/search/StoppedEventSearches.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// Units free on a recorder while no search holds one: selecting a recorder leaves 63, and giving
// the unit back must restore 64.
constexpr int kPlaybackUnits = 64;
// Midnight of 2, 3 and 4 March 2024 as the recorder's wall-clock seconds.
constexpr long long kMarch2 = 1709337600;
constexpr long long kMarch3 = 1709424000;
constexpr long long kMarch4 = 1709510400;

// Names the listing of one whole day, from its first second to that plus kDay. withEvents gives
// this path to the delay option, so a search is slow when its window is exactly that day:
// 1709510400 to 1709596800 for 4 March.
std::string listPath(long long dayStart) {
    return "/Quor/PB/list/LINUX-" + std::to_string(dayStart) + "-0/LINUX-" + std::to_string(dayStart + kDay) + "-0/" +
           std::to_string(kCamera) + ".0.m3u8";
}

// Three events on 2 March, empty days answered "no entry data", and 4 March answered slowly.
std::vector<std::string> withEvents(std::vector<std::string> options) {
    // Event times are seconds after midnight: 36300 to 36360 is 10:05:00 to 10:06:00. The 2500 ms
    // delay on 4 March keeps a search running while a test acts on it, and the waits of 3000 ms
    // outlast it.
    options.insert(options.end(),
                   {"--cameras", "2", "--missing-empty-days", "--event", event(1, kMarch2 + 36000, kMarch2 + 36030),
                    "--event", event(2, kMarch2 + 36300, kMarch2 + 36360), "--event",
                    event(8, kMarch2 + 36600, kMarch2 + 36610), "--event", event(2, kMarch4 + 60, kMarch4 + 70),
                    "--delay", listPath(kMarch4) + "=2500"});
    return options;
}

// Holds the pointer the signal carried, not a copy, so a test can check whose request was
// answered.
struct Page {
    KyvEventSearchInfo* record;
    QString text;
};

struct Error {
    KyvCode code;
    KyvCode detail;
    bool operator==(const Error&) const = default;
};

// Searches run against the fixture's one request, which the logic fills in place. Results come
// back through standInSearchCallback and the logic's two signals into pages and errors, which the
// tests read through the locking accessors or after waitForPage.
class EventSearchLogic : public ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulatorA.started());
        ASSERT_TRUE(emulatorB.started());
        a.port = emulatorA.port();
        b.port = emulatorB.port();
        // Nothing listens on port 1: C never connects.
        c.port = 1;
        // The order stored here is the list order behind the shown names: b is second, so its
        // results are labelled "DVR 2".
        store({&a, &b, &c});
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
        logic = std::make_unique<RecordingEventSearch>();
        logic->setCallback(standInSearchCallback);
        // A direct connection runs the lambda on whichever thread emits, hence the lock. It also
        // means an error raised inside search() is in the list when the call returns, which the
        // busy test relies on.
        QObject::connect(logic.get(), &IfEventSearch::receiveResult, logic.get(),
                         [this](KyvEventSearchInfo* record, QString text) {
                             std::lock_guard lock(mutex);
                             pages.push_back({record, text});
                         },
                         Qt::DirectConnection);
        QObject::connect(logic.get(), &IfEventSearch::receiveError, logic.get(),
                         [this](KyvCode code, KyvCode detail) {
                             std::lock_guard lock(mutex);
                             errors.push_back({code, detail});
                         },
                         Qt::DirectConnection);
    }

    // The logic goes first: its destructor stops a running search and returns the playback unit,
    // which needs the manager's entry. Its lambdas also use the mutex and lists, which are
    // declared after it and would otherwise be destroyed before it.
    void TearDown() override {
        logic.reset();
        ManagerFixture::TearDown();
    }

    int freeUnits(const QUuid& recorder) { return entry(recorder).playbackCount->available(); }

    // The whole of one day for every type, 20 each.
    KyvEventSearchInfo* dayRequest(long long dayStart) {
        // Refills the fixture's single request, so the returned pointer stays the same from call
        // to call and belongs to the fixture.
        KyvEventSearchInfo* info = request.info();
        info->cameraId = kCamera;
        info->maximumHits = 20;
        // The order fixes what the tests find in each entry: entry(1) is key 2, the motion. The
        // list must be as long as kTypeCount.
        const uint32_t types[] = {1, 2, 8};
        for (int i = 0; i < EventSearchRequest::kTypeCount; ++i) {
            KyvEventSearchWindow& window = request.entry(i);
            window.key = types[i];
            window.beginTime = {0, static_cast<uint32_t>(dayStart), 0};
            window.endTime = {0, static_cast<uint32_t>(dayStart + kDay), 0};
            // Goes in as the limit and comes back as the number found: 20 here becomes 1 after a
            // search of 2 March and 0 after one of 3 March.
            window.hitCount = 20;
        }
        return info;
    }

    size_t pageCount() {
        std::lock_guard lock(mutex);
        return pages.size();
    }
    std::vector<Error> errorList() {
        std::lock_guard lock(mutex);
        return errors;
    }
    bool waitForPage() {
        return QTest::qWaitFor([this] { return pageCount() > 0; }, 20000);
    }

    RecorderEmulatorProcess emulatorA{withEvents(acceptingOptions(recordPath("a")))};
    RecorderEmulatorProcess emulatorB{withEvents(acceptingOptions(recordPath("b")))};
    StoredRecorder a, b, c;
    EventSearchRequest request;
    std::unique_ptr<RecordingEventSearch> logic;
    std::mutex mutex;
    std::vector<Page> pages;
    std::vector<Error> errors;
};

// One 38 and one unit taken, 64 to 63, show that the second call changes nothing.
TEST_F(EventSearchLogic, ASecondSetDeviceWithTheSameRecorderSendsNothing) {
    logic->setDevice(a.dvrId);
    logic->setDevice(a.dvrId);
    EXPECT_EQ(logic->ids(), (std::vector<int>{38}));
    EXPECT_EQ(freeUnits(a.dvrId), kPlaybackUnits - 1);
    EXPECT_EQ(logic->device(), a.dvrId);
}

TEST_F(EventSearchLogic, ANullDeviceAfterASearchStopsItAndGivesTheUnitBack) {
    // search() selects the recorder itself, so 38 precedes 39 without a call to setDevice.
    // Clearing the device then adds 41.
    ASSERT_TRUE(logic->search(a.dvrId, dayRequest(kMarch2)));
    EXPECT_EQ(freeUnits(a.dvrId), kPlaybackUnits - 1);
    logic->setDevice(QUuid());
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39, 41}));
    EXPECT_EQ(freeUnits(a.dvrId), kPlaybackUnits);
    EXPECT_TRUE(logic->device().isNull());
}

TEST_F(EventSearchLogic, FoundEventsAreReadWithOption40AndNamedByTheRecordersListPosition) {
    ASSERT_TRUE(logic->search(b.dvrId, dayRequest(kMarch2)));
    ASSERT_TRUE(waitForPage());
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39, 40}));
    EXPECT_EQ(pages[0].record, request.info());
    EXPECT_EQ(pages[0].text, "DVR 2");
    for (int i = 0; i < EventSearchRequest::kTypeCount; ++i) {
        ASSERT_EQ(request.entry(i).hitCount, 1u) << i;
        EXPECT_EQ(request.entry(i).hits[0].key, request.entry(i).key);
        EXPECT_EQ(request.entry(i).hits[0].cameraId, kCamera);
    }
    // The hit carries the recorder's wall-clock seconds unchanged: 1709337600 + 36300 =
    // 1709373900.
    EXPECT_EQ(request.entry(1).hits[0].beginTime.high, static_cast<uint32_t>(kMarch2 + 36300));
    EXPECT_EQ(request.entry(1).hits[0].endTime.high, static_cast<uint32_t>(kMarch2 + 36360));
    EXPECT_TRUE(errorList().empty());
    EXPECT_FALSE(logic->isSearching());
}

TEST_F(EventSearchLogic, NoRecordedDataGivesAnEmptyPageAndNoError) {
    ASSERT_TRUE(logic->search(a.dvrId, dayRequest(kMarch3)));
    ASSERT_TRUE(waitForPage());
    EXPECT_EQ(pages[0].record, request.info());
    EXPECT_EQ(pages[0].text, "");
    // The counts went in as 20, so a zero here was written by the search. With nothing found, no
    // 40 follows the 39.
    for (int i = 0; i < EventSearchRequest::kTypeCount; ++i)
        EXPECT_EQ(request.entry(i).hitCount, 0u) << i;
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39}));
    EXPECT_TRUE(errorList().empty());
}

TEST_F(EventSearchLogic, ASecondSearchWhileOneRunsIsReportedBusy) {
    ASSERT_TRUE(logic->search(a.dvrId, dayRequest(kMarch4)));
    // A record of its own for the refused search, so the page that arrives later can be traced to
    // the first one.
    EventSearchRequest second;
    *second.info() = *request.info();
    EXPECT_FALSE(logic->search(a.dvrId, second.info()));
    EXPECT_EQ(errorList(), (std::vector<Error>{{4004001, 1}}));
    EXPECT_TRUE(logic->isSearching()) << "the first search still runs";
    ASSERT_TRUE(waitForPage());
    EXPECT_EQ(pages[0].record, request.info());
}

TEST_F(EventSearchLogic, ARecorderThatIsNotConnectedIsNotSearched) {
    EXPECT_FALSE(logic->search(c.dvrId, dayRequest(kMarch2)));
    EXPECT_TRUE(logic->ids().empty());
    EXPECT_TRUE(logic->device().isNull());
    EXPECT_EQ(freeUnits(c.dvrId), kPlaybackUnits);
    // Runs the event loop briefly, so that a page or error queued by the refused search would show
    // up.
    QTest::qWait(50);
    EXPECT_EQ(pageCount(), 0u);
    EXPECT_TRUE(errorList().empty());
}

TEST_F(EventSearchLogic, DestroyedWhileSearchingItStopsAndKeepsWhatTheSearchMayStillUse) {
    // The count is shared by the whole process, so the test compares differences and not absolute
    // numbers.
    const size_t keptBefore = StoppedEventSearches::keptCount();
    ASSERT_TRUE(logic->search(a.dvrId, dayRequest(kMarch4)));
    // Taken before the reset, because the list of recorded requests is reached through the logic.
    // The pointer stays usable afterwards because StoppedEventSearches keeps the target until
    // stop().
    auto* target = static_cast<PlaybackCallbackTarget*>(logic->controls().back().userData);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39}));
    logic.reset();
    EXPECT_EQ(freeUnits(a.dvrId), kPlaybackUnits);
    EXPECT_EQ(request.info()->userData, nullptr) << "the record's target is cleared";
    EXPECT_EQ(target->target, nullptr);
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1);

    // A late call through the library's copy of the request reaches nobody.
    KyvEventSearchInfo libraryCopy = *request.info();
    // The record's own pointer was cleared above, so the target is put back to imitate a copy made
    // while the search ran. The call passes the kind check and must then end at the target's null
    // pointer.
    libraryCopy.userData = target;
    standInSearchCallback(1, reinterpret_cast<intptr_t>(&libraryCopy), 0);
    QTest::qWait(3000);
    EXPECT_EQ(pageCount(), 0u);

    stop();
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore) << "released once the recorder's services closed";
}

TEST_F(EventSearchLogic, GivingTheUnitBackWhileSearchingStopsTheSearch) {
    ASSERT_TRUE(logic->search(a.dvrId, dayRequest(kMarch4)));
    // Returning the unit must stop the search first: 41 goes out, and the answer due after 2500 ms
    // yields no page.
    logic->derefPlaybackService();
    EXPECT_EQ(logic->ids(), (std::vector<int>{38, 39, 41}));
    EXPECT_FALSE(logic->isSearching());
    EXPECT_EQ(freeUnits(a.dvrId), kPlaybackUnits);
    QTest::qWait(3000);
    EXPECT_EQ(pageCount(), 0u) << "a stopped search reports nothing";
}

} // namespace
} // namespace searchtest
