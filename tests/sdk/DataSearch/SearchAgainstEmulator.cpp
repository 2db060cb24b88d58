/*
 * Collects the events that search services post, and steers the recorder emulator and reads back
 * what it received. Services opened here report to a static handler that copies an event's data
 * into an entry and appends it to one process-wide list, guarded by a mutex and announced through
 * a condition variable. Tests then look entries up by service handle and event code. The emulator
 * helpers rely on the base fixture, so startRecorder must have run before them.
 */
#include "SearchAgainstEmulator.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "KyvCode.h"
#include "SearchRequestBodies.h"
#include "WaitUntil.h"

namespace servicetest {

namespace {

std::mutex eventMutex;
std::condition_variable eventsChanged;
std::vector<SearchEvent> events;

void readData(SearchEvent& posted) {
    if (posted.data == nullptr)
        return;
    if (posted.event == KYVCODE_M_ALARM_MESSAGE_NOTIFY) {
        const auto* status = static_cast<const KyvAlarmStatusNotify*>(posted.data);
        // The record is copied as consecutive 32-bit words from its start to one past its end, so
        // a 12-byte record would give three values.
        posted.values.assign(reinterpret_cast<const int32_t*>(status),
                             reinterpret_cast<const int32_t*>(status + 1));
    } else if (posted.event == KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP) {
        const auto* result = static_cast<const KyvSearchedIpCamResult*>(posted.data);
        posted.count = result->count;
        posted.address = result->entries[0].address;
    }
}

} // namespace

void SearchAgainstEmulator::SetUp() {
    ServiceAgainstEmulator::SetUp();
    // The list is static and outlives a test, so events of an earlier test are dropped here.
    std::lock_guard lock(eventMutex);
    events.clear();
}

int32_t SearchAgainstEmulator::handler(KyvHandle, KyvHandle service, int32_t event, void* data, int32_t code) {
    SearchEvent posted{service, event, code, data, {}, {}, 0};
    // The data is read inside the call, so later lookups use the copies and need not follow the
    // pointer.
    readData(posted);
    {
        std::lock_guard lock(eventMutex);
        events.push_back(std::move(posted));
    }
    eventsChanged.notify_all();
    return 0;
}

std::vector<SearchEvent> SearchAgainstEmulator::eventsOf(KyvHandle service, int32_t event) {
    std::lock_guard lock(eventMutex);
    std::vector<SearchEvent> found;
    for (const SearchEvent& posted : events)
        if (posted.service == service && posted.event == event)
            found.push_back(posted);
    return found;
}

// Matches are counted over the whole list since SetUp, not from the moment of the call: after
// waiting for one event, pass 2 to wait for the next. An event already posted satisfies the wait
// at once, and the result is false if 60 seconds pass without enough.
bool SearchAgainstEmulator::waitFor(KyvHandle service, int32_t event, size_t count) {
    std::unique_lock lock(eventMutex);
    return eventsChanged.wait_for(lock, std::chrono::seconds(60), [&] {
        size_t found = 0;
        for (const SearchEvent& posted : events)
            found += posted.service == service && posted.event == event ? 1 : 0;
        return found >= count;
    });
}

KyvHandle SearchAgainstEmulator::openSearch(int32_t serviceType) {
    KyvHandle service = nullptr;
    // A fatal ASSERT needs a function returning void, hence EXPECT; after a failure the test goes
    // on with whatever handle was left, null if none was written.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvOpenService(&service, device(), serviceType, &handler));
    return service;
}

void SearchAgainstEmulator::seed(const std::string& path, const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& line : lines)
        body += line + "\n";
    // A failed ASSERT ends only this helper, not the test that called it.
    ASSERT_EQ(200, emulator().control("POST", "/emulator/search-store?path=" + path, body));
}

void SearchAgainstEmulator::chooseAnswer(const std::string& path, int32_t requestName, int status,
                                         const std::string& body) {
    ASSERT_EQ(200, emulator().control("POST",
                                      "/emulator/request-answer?path=" + path +
                                          "&request=" + std::to_string(requestName) +
                                          "&status=" + std::to_string(status),
                                      body));
}

void SearchAgainstEmulator::notify(KyvHandle service, int32_t actionName, const std::string& items) {
    ASSERT_TRUE(emulator().pushNotify("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"" +
                                      std::to_string(actionName) + "\" uid=\"" +
                                      std::to_string(serialIdOf(service)) + "\">\n<Notify name=\"20\">\n" +
                                      items + "</Notify>\n</Action>\n"));
}

std::vector<std::string> SearchAgainstEmulator::requestsNamed(const std::string& path, int32_t requestName) const {
    return testsupport::requestsNamed(postedBodies(path), requestName);
}

bool SearchAgainstEmulator::waitForRequests(const std::string& path, int32_t requestName, size_t count) const {
    // Each check fetches the recorded bodies again, so requests that arrive during the wait are
    // counted.
    return testsupport::waitUntil([&] { return requestsNamed(path, requestName).size() >= count; });
}

std::string SearchAgainstEmulator::itemText(const std::string& body, int32_t itemName, const std::string& attribute) {
    return testsupport::itemText(body, itemName, attribute);
}

} // namespace servicetest
