// The event search (options 38 to 41) against the recorder emulator's day indexes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../Setting/ServiceAgainstEmulator.h"
#include "KyvCode.h"
#include "features/eventSearch/EventSearch.h"
#include "RawHttpClient.h"
#include "ScratchFolder.h"
#include "SearchEvents.h"

using namespace eventsearchtest;
using namespace servicetest;

namespace {

// Travels as the request's userData; the tests expect it back both as the callback's code argument
// and in the request that the event points to.
constexpr intptr_t kUserValue = 0x5EA4C4;

// tm_year counts from 1900 and tm_mon from 0, hence the two subtractions. timegm reads the fields
// as UTC, so the result does not depend on the time zone of the machine: utc(2025, 1, 10) is
// 1736467200.
long long utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    return timegm(&date);
}

// Midnight UTC, a multiple of 86400, because day indexes are requested by the first second of
// their day. kEleven lies 39600 seconds later, at 1736506800.
const long long kDay = utc(2025, 1, 10);
const long long kEleven = utc(2025, 1, 10, 11);

std::string timeText(long long seconds) {
    return "LINUX-" + std::to_string(seconds) + "-0";
}

// The 3 in the file name matches the cameraId that prepare() sets; the two must change together.
std::string listPath(long long begin, long long end) {
    return "/Quor/PB/list/" + timeText(begin) + "/" + timeText(end) + "/3.0.m3u8";
}

// Unlike the list paths, a day index is named by the plain seconds, without the LINUX- prefix.
std::string dayIndexPath(long long day) {
    return "/Quor/PB/S/DAY/" + std::to_string(day) + "/3.0.idx";
}

// Holds each fetch between going idle and sending its event until the test has started the next fetch.
class IdleHandover {
public:
    // The test body starts the first fetch and the starter thread the other three.
    static constexpr int kFetches = 4;

    // On the delivering thread.
    static void fetchIdle() {
        // Counts this fetch as idle and then blocks its event. For the first fetch idle_ becomes 1
        // while started_ is 0, so it waits until started() raises started_ to 1. The fourth finds
        // idle_ at kFetches and passes at once, as no further fetch would release it. The time
        // limit keeps a failed start from hanging the delivering thread.
        std::unique_lock lock(mutex_);
        ++idle_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(30), [] { return started_ >= idle_ || idle_ >= kFetches; });
    }
    // The fetch before `fetch` is idle; false when it did not get there in time.
    static bool waitForIdleBefore(int fetch) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [fetch] { return idle_ >= fetch; });
    }
    // Call it after the start call has returned, because it releases the event that fetchIdle() is
    // holding back.
    static void started() {
        std::lock_guard lock(mutex_);
        ++started_;
        changed_.notify_all();
    }

private:
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    // Both counts are guarded by mutex_. started_ leaves out the first fetch, which the test body
    // starts without calling started(), so it equals idle_ once the follow-up of the latest idle
    // fetch is running.
    static inline int idle_ = 0;
    static inline int started_ = 0;
};

// Gives each test a recorder, an empty event log and a TMPDIR of its own, so that a KYV file found
// there can only come from the test's own fetches. The request and all it points to are members,
// which keeps them valid while a fetch runs in the background after a helper has returned.
class EventSearchTest : public ServiceAgainstEmulator {
protected:
    void SetUp() override {
        ServiceAgainstEmulator::SetUp();
        SearchEvents::clear();
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned. hadTmpdir_ tells an unset variable from an empty one, so that TearDown
        // restores exactly what was there.
        const char* previous = std::getenv("TMPDIR");
        previousTmpdir_ = previous != nullptr ? previous : "";
        hadTmpdir_ = previous != nullptr;
        setenv("TMPDIR", tmpdir_.path().c_str(), 1);
    }
    void TearDown() override {
        // The hook is static and would otherwise stay installed for the tests that follow.
        Quor::eventsearch::EventSearch::setIdleHookForTests(nullptr);
        ServiceAgainstEmulator::TearDown();
        if (hadTmpdir_)
            setenv("TMPDIR", previousTmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // Starts the recorder with an event of key 2 on camera 3 that runs from 10 seconds before
    // eleven to 20 seconds after it, so a window that begins at eleven has to cut it. The
    // assertions here leave only this helper, not the calling test.
    void openSearch(std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--recording-start", std::to_string(kDay + 6 * 3600), "--event",
                                       "2,3," + std::to_string(kEleven - 10) + "," + std::to_string(kEleven + 20)});
        startRecorder(std::move(options));
        service_ = open(KYV_SERVICE_RECORDED_MEDIA_PLAYBACK);
        ASSERT_NE(service_, nullptr);
        ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_RECORDED_MEDIA_SET_SEARCH_CALL_BACK,
                                             reinterpret_cast<intptr_t>(&SearchEvents::callback), 0));
    }
    // One window of key 2 over [begin, end).
    void prepare(long long begin, long long end) {
        // The fill pattern makes bytes that the fetch did not write recognisable afterwards.
        buffer_.assign(4096, 0xCD);
        descriptor_ = {static_cast<uint32_t>(buffer_.size()), buffer_.data()};
        hits_.assign(4, KyvEventSearchHit{});
        window_ = {2, {KYV_TIME_LINUX, static_cast<uint32_t>(begin), 0}, {KYV_TIME_LINUX, static_cast<uint32_t>(end), 0},
                   static_cast<uint32_t>(hits_.size()), hits_.data()};
        request_ = {};
        request_.cameraId = 3;
        request_.windowCount = 1;
        request_.indexBuffer = &descriptor_;
        request_.maximumHits = 10;
        request_.windows = &window_;
        request_.userData = reinterpret_cast<KyvUserDefinedData>(kUserValue);
    }
    // Without a request the option gets a null argument, which suits the stop option and also
    // serves to test a start without a request.
    int control(int32_t option, const KyvEventSearchInfo* request = nullptr) {
        return kyvControl(service_, option, reinterpret_cast<intptr_t>(request), 0);
    }
    int start() { return control(KYVOPT_RECORDED_MEDIA_START_SEARCH, &request_); }
    // Option 39 as soon as the previous fetch has ended.
    int startWhenIdle() {
        // At most 500 tries 20 ms apart, about 10 seconds. Any answer other than busy is returned
        // at once, errors included, so the caller must still check it. This is how a test notices
        // the end of a fetch that sends no event.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const int result = start();
            if (result != KYVCODE_E_COMMAND_BUSY)
                return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return KYVCODE_E_COMMAND_BUSY;
    }
    // The recorded-media GET requests the emulator received, whole.
    std::vector<std::string> getRequests() const {
        std::vector<std::string> found;
        // rfind with position 0 matches only at the start of the text, so this is a prefix test
        // that drops the other requests the recorder received.
        for (const std::string& request : recordedRequests())
            if (request.rfind("GET /Quor/PB/", 0) == 0)
                found.push_back(request);
        return found;
    }
    static std::string targetOf(const std::string& request) {
        // Takes the text between the first two spaces: "GET /a HTTP/1.1" gives "/a".
        const size_t start = request.find(' ') + 1;
        return request.substr(start, request.find(' ', start) - start);
    }
    std::vector<std::string> getTargets() const {
        std::vector<std::string> targets;
        for (const std::string& request : getRequests())
            targets.push_back(targetOf(request));
        return targets;
    }
    bool temporaryFilesLeft() const {
        DIR* folder = opendir(tmpdir_.path().c_str());
        bool found = false;
        while (dirent* entry = readdir(folder))
            found = found || std::string(entry->d_name).rfind("KYV", 0) == 0;
        closedir(folder);
        return found;
    }

    KyvHandle service_ = nullptr;
    std::vector<uint8_t> buffer_;
    KyvEventSearchBuffer descriptor_{};
    std::vector<KyvEventSearchHit> hits_;
    KyvEventSearchWindow window_{};
    KyvEventSearchInfo request_{};

private:
    // As a member the folder outlives TearDown, which points TMPDIR elsewhere before the folder is
    // destroyed.
    testsupport::ScratchFolder tmpdir_;
    std::string previousTmpdir_;
    bool hadTmpdir_ = false;
};

TEST_F(EventSearchTest, FetchCopiesTheLastDayIndexIntoTheBufferAndReportsOnce) {
    openSearch();
    prepare(kEleven, kEleven + 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    ASSERT_TRUE(SearchEvents::waitForCount(1));
    // Leaves time for a second event to arrive, which the count below would then show.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::vector<SearchEvent> events = SearchEvents::all();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1, events[0].event);
    EXPECT_EQ(kUserValue, events[0].code);
    // The event points to a copy of the request, not to the caller's own structure.
    EXPECT_NE(reinterpret_cast<intptr_t>(&request_), events[0].data);
    EXPECT_EQ(3, events[0].cameraId);
    EXPECT_EQ(reinterpret_cast<KyvUserDefinedData>(kUserValue), events[0].userData);

    const std::vector<std::string> requests = getRequests();
    const std::string indexList = "/Quor/PB/S/" + timeText(kEleven) + "/" + timeText(kEleven + 3600) + "/3.0.m3u8";
    // One fetch makes three requests in a fixed order: the recording list, the index list, and the
    // day index named there.
    ASSERT_EQ((std::vector<std::string>{listPath(kEleven, kEleven + 3600), indexList, dayIndexPath(kDay)}), getTargets());
    EXPECT_FALSE(temporaryFilesLeft());

    // The same request again, byte for byte: the buffer begins with its answer.
    testsupport::RawHttpClient client(emulator().port());
    // The last recorded request is the one for the day index; sending it again yields the body
    // that the buffer should hold.
    ASSERT_TRUE(client.send(requests.back()));
    const auto answer = client.readAnswer();
    ASSERT_TRUE(answer);
    ASSERT_EQ(200, answer->status);
    // Strictly smaller, so that the byte after the answer exists and can be checked for the fill
    // pattern, which shows that nothing was written behind the index.
    ASSERT_LT(answer->body.size(), buffer_.size());
    EXPECT_EQ(answer->body, std::string(buffer_.begin(), buffer_.begin() + static_cast<long>(answer->body.size())));
    EXPECT_EQ(0xCD, buffer_[answer->body.size()]);

    // The emulator's index (24-byte header) sorted: the event of key 2 cut to the window.
    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT, &request_));
    ASSERT_EQ(1u, window_.hitCount);
    EXPECT_EQ(2u, hits_[0].key);
    // The event began 10 seconds before the window, so its begin moves up to eleven; its end at 20
    // seconds past lies inside and stays.
    EXPECT_EQ(static_cast<uint32_t>(kEleven), hits_[0].beginTime.high);
    EXPECT_EQ(static_cast<uint32_t>(kEleven + 20), hits_[0].endTime.high);
}

// A period over midnight lists two day indexes: the fetch reports the first day's and ends there, so that
// nothing is written into the caller's buffer after the report.
TEST_F(EventSearchTest, AFetchOverMidnightReportsItsFirstDayAndWritesNothingAfterTheReport) {
    openSearch();
    const long long midnight = kDay + 24 * 3600;
    // Ten minutes on either side of midnight, so the window touches both days.
    prepare(midnight - 600, midnight + 600);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    ASSERT_TRUE(SearchEvents::waitForCount(1));
    // The close waits for every job of the fetch.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    service_ = nullptr;

    const std::vector<SearchEvent> events = SearchEvents::all();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1, events[0].event);
    const std::string indexList =
        "/Quor/PB/S/" + timeText(midnight - 600) + "/" + timeText(midnight + 600) + "/3.0.m3u8";
    EXPECT_EQ(
        (std::vector<std::string>{listPath(midnight - 600, midnight + 600), indexList, dayIndexPath(kDay)}),
        getTargets());
    // The index begins with the start of its day as a 32-bit number. Had the second day been
    // copied over the first, this would read kDay + 86400.
    uint32_t dayStart = 0;
    std::memcpy(&dayStart, buffer_.data(), sizeof dayStart);
    EXPECT_EQ(static_cast<uint32_t>(kDay), dayStart);
}

TEST_F(EventSearchTest, ListWithoutIndexListsEndsSilentlyAndOverlongLinesAreNotRequested) {
    const std::string list = listPath(kEleven, kEleven + 3600);
    // Its tail, read on its own, would look like an index list.
    std::string overlong = std::string(255, 'x') + "/Quor/PB/S/" + timeText(kEleven) + "/x/3.0.m3u8";
    // 255 fill characters and a 40-character path make 295; five more bring the line to 300. A
    // reader taking 255 characters at a time would find the path at the start of its second piece.
    overlong.resize(300, 'y');
    // The list names only a /G/ path and the overlong line, so there is no /S/ index list to go on
    // with.
    openSearch({"--body", list + "=#EXTM3U\r\n/Quor/PB/G/a/b/3.0.m3u8\r\n" + overlong + "\r\n"});
    prepare(kEleven, kEleven + 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    // No event marks the end of such a fetch; that the next start is accepted is the proof that it
    // ended.
    ASSERT_EQ(KYVCODE_S_OKAY, startWhenIdle());
    ASSERT_EQ(KYVCODE_S_OKAY, startWhenIdle());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(SearchEvents::all().empty());
    // Three fetches, three list requests: neither line of the list led to another request.
    EXPECT_EQ((std::vector<std::string>{list, list, list}), getTargets());
}

TEST_F(EventSearchTest, AnswerStatusesOfTheListEndTheFetchWithTheirEvent) {
    struct Case {
        int status;
        int32_t event;
    };
    const std::vector<Case> cases = {{404, KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA},
                                     {503, KYVCODE_E_EVENT_SEARCH_SERVER_BUSY},
                                     {400, KYVCODE_E_EVENT_SEARCH_BAD_REQUEST},
                                     {500, KYVCODE_E_NETWORK_HTTP_ERROR}};
    std::vector<std::string> options;
    // Each case moves the begin of its window by one second, which gives it a list path, and so a
    // status, of its own. The loop below must use the same offsets.
    for (size_t i = 0; i < cases.size(); ++i)
        options.insert(options.end(), {"--status", listPath(kEleven + static_cast<long long>(i), kEleven + 3600) + "=" +
                                                       std::to_string(cases[i].status)});
    openSearch(options);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        prepare(kEleven + static_cast<long long>(i), kEleven + 3600);
        ASSERT_EQ(KYVCODE_S_OKAY, startWhenIdle());
        // Events pile up over the cases, so case i is complete when i + 1 have arrived.
        ASSERT_TRUE(SearchEvents::waitForCount(i + 1));
        EXPECT_EQ(cases[i].event, SearchEvents::all().at(i).event);
        EXPECT_EQ(kUserValue, SearchEvents::all().at(i).code);
    }
    // Back at idle: a new fetch is taken, and every failure was reported once.
    prepare(kEleven + 10, kEleven + 3600);
    // The offset of 10 seconds matches none of the prepared statuses, so this fetch gets the
    // normal answers and succeeds.
    ASSERT_EQ(KYVCODE_S_OKAY, startWhenIdle());
    ASSERT_TRUE(SearchEvents::waitForCount(cases.size() + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<SearchEvent> events = SearchEvents::all();
    ASSERT_EQ(cases.size() + 1, events.size());
    EXPECT_EQ(1, events.back().event);
}

TEST_F(EventSearchTest, BusyIdleAndIncompleteRequests) {
    const std::string list = listPath(kEleven, kEleven + 3600);
    // The delayed list answer keeps the first fetch running long enough for the second start to
    // find it busy.
    openSearch({"--delay", list + "=1500"});
    // Nothing has been started yet, so there is nothing to stop.
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, control(KYVOPT_RECORDED_MEDIA_STOP_SEARCH));
    prepare(kEleven, kEleven + 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, start());
    ASSERT_TRUE(SearchEvents::waitForCount(1));
    EXPECT_EQ(1, SearchEvents::all().at(0).event);

    KyvEventSearchInfo incomplete = request_;
    incomplete.indexBuffer = nullptr;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_RECORDED_MEDIA_START_SEARCH, &incomplete));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_RECORDED_MEDIA_START_SEARCH));
    // A refused start is reported twice, by its return value and by an event. The successful fetch
    // and the two refusals make three; the one without a request has no user data to hand back, so
    // only its arrival is checked.
    ASSERT_TRUE(SearchEvents::waitForCount(3));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, SearchEvents::all().at(1).event);
    EXPECT_EQ(kUserValue, SearchEvents::all().at(1).code);
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_RECORDED_MEDIA_GET_SEARCH_RESULT, &incomplete));
}

// Another thread starts the next fetch, with its own user data, the moment the one before has gone idle and
// before that one's event has gone out: every completion still carries the request of its own fetch.
TEST_F(EventSearchTest, ANextFetchStartedAsEachGoesIdleLeavesEveryCompletionItsOwnRequest) {
    openSearch();
    prepare(kEleven, kEleven + 3600);
    const auto userValue = [](int fetch) { return reinterpret_cast<KyvUserDefinedData>(kUserValue + fetch); };
    // Must be in place before the first start, or the first fetch could go idle without being
    // held.
    Quor::eventsearch::EventSearch::setIdleHookForTests(&IdleHandover::fetchIdle);

    // Written only by the starter thread and read only after the join, so it needs no lock.
    std::vector<int> results;
    std::thread starter([&] {
        for (int fetch = 1; fetch < IdleHandover::kFetches; ++fetch) {
            if (!IdleHandover::waitForIdleBefore(fetch))
                return;
            // A local copy that is gone by the next turn of the loop while its fetch may still be
            // running, so a completion can carry the right values only from a copy of the request.
            KyvEventSearchInfo next = request_;
            next.userData = userValue(fetch);
            results.push_back(control(KYVOPT_RECORDED_MEDIA_START_SEARCH, &next));
            IdleHandover::started();
        }
    });
    request_.userData = userValue(0);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    const bool allCompleted = SearchEvents::waitForCount(IdleHandover::kFetches);
    // Joined before the assertion, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable ends the program.
    starter.join();
    ASSERT_TRUE(allCompleted);

    EXPECT_EQ(results, std::vector<int>(IdleHandover::kFetches - 1, KYVCODE_S_OKAY)) << "started while idle";
    const std::vector<SearchEvent> events = SearchEvents::all();
    ASSERT_EQ(static_cast<size_t>(IdleHandover::kFetches), events.size());
    // Each event is held until the next fetch has started, yet the events must arrive in the order
    // of the fetches, each with its own value.
    for (int fetch = 0; fetch < IdleHandover::kFetches; ++fetch) {
        SCOPED_TRACE(fetch);
        EXPECT_EQ(1, events[fetch].event);
        EXPECT_EQ(reinterpret_cast<intptr_t>(userValue(fetch)), events[fetch].code);
        EXPECT_EQ(userValue(fetch), events[fetch].userData);
    }
}

TEST_F(EventSearchTest, StopAndCloseEndTheFetchWithoutLaterEvents) {
    openSearch({"--slow", dayIndexPath(kDay) + "=16:40"});
    prepare(kEleven, kEleven + 3600);
    ASSERT_EQ(KYVCODE_S_OKAY, start());
    // One deadline serves both waiting loops below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The third request is the one for the slow day index, so the fetch is then in the middle of
    // its transfer.
    while (getTargets().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(3u, getTargets().size());
    EXPECT_EQ(KYVCODE_S_OKAY, control(KYVOPT_RECORDED_MEDIA_STOP_SEARCH));
    // Stopping returns before the fetch has wound down, so a start right after it is still
    // refused.
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, start());
    ASSERT_EQ(KYVCODE_S_OKAY, startWhenIdle());
    while (getTargets().size() < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(6u, getTargets().size());

    // The slow day index is still arriving: the close waits for its handler.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    service_ = nullptr;
    // Time for a late event to show itself; neither the stopped fetch nor the one cut off by the
    // close may send any.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(SearchEvents::all().empty());
}

} // namespace
