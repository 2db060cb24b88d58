// The alarm-message service against the recorder emulator, through the exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../DataSearch/SearchAgainstEmulator.h"
#include "KyvCode.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

constexpr const char* kPath = "/Quor/AlarmMessageService";
constexpr int32_t kAlarmMessages = 9;
constexpr int32_t kPageRequest = 38;
constexpr int32_t kStop = 39;

intptr_t address(const void* record) {
    return reinterpret_cast<intptr_t>(record);
}

// One line per message, its items written as name:text and parted by tabs. For i = 10 the line
// holds 121:10, 14:2 (10 % 8), 117:LINUX-2010-0 and 26:message 10, so the fields of an entry can
// be checked from its index.
std::vector<std::string> messages(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("121:" + std::to_string(i) + "\t69:src\t31:detail\t14:" + std::to_string(i % 8) +
                        "\t120:-3\t89:4\t117:LINUX-" + std::to_string(2000 + i) + "-0\t26:message " +
                        std::to_string(i));
    return lines;
}

// The settings let the seeded messages through: filters of -1, an empty keyword, and a time range
// from 0 to 4000000000 around the seeded times from 2000 up. The search holds on to the pointer to
// result, writes its count and hands it back in events, so result must outlive the search.
KyvAlarmMessageSearchInfo alarmSearch(KyvSearchedAlarmMessageResult& result) {
    KyvAlarmMessageSearchInfo info{};
    info.item22Filter = -1;
    info.item89Filter = -1;
    info.startTime = {KYV_TIME_LINUX, 0, 0};
    info.endTime = {KYV_TIME_LINUX, 4000000000u, 0};
    info.keyword = "";
    info.matchOptions = KYV_SEARCH_MATCH_REVERSE;
    info.result = &result;
    return info;
}

class AlarmMessageServiceTest : public SearchAgainstEmulator {
protected:
    void openAlarmMessages() {
        startRecorder();
        service_ = openSearch(kAlarmMessages);
        ASSERT_NE(service_, nullptr);
    }

    KyvHandle service_ = nullptr;
};

TEST_F(AlarmMessageServiceTest, PagesOfThirtyFillTheCapacity) {
    openAlarmMessages();
    seed(kPath, messages(100));
    std::vector<KyvAlarmMessageEntry> entries(75);
    // Count is the capacity on the way in and the number of filled entries afterwards: here 75 of
    // the 100 seeded messages.
    KyvSearchedAlarmMessageResult result{75, entries.data(), 1};
    KyvAlarmMessageSearchInfo info = alarmSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE));

    const SearchEvent complete = eventsOf(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE)[0];
    EXPECT_EQ(complete.code, 1);
    EXPECT_EQ(complete.data, &result);
    EXPECT_EQ(result.count, 75u);
    EXPECT_EQ(result.kind, 1);
    for (int i = 0; i < 75; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].item121Value, i);
        EXPECT_STREQ(entries[i].item69Text, "src");
        EXPECT_STREQ(entries[i].item31Text, "detail");
        EXPECT_EQ(entries[i].channel, i % 8);
        EXPECT_EQ(entries[i].item120Value, -3);
        EXPECT_EQ(entries[i].item89Value, 4);
        EXPECT_EQ(entries[i].time.high, 2000u + i);
        EXPECT_STREQ(entries[i].text, ("message " + std::to_string(i)).c_str());
    }
    const std::vector<std::string> pages = requestsNamed(kPath, kPageRequest);
    ASSERT_EQ(pages.size(), 3u);
    // A page asks for 30 messages or for the room that is left, whichever is smaller: 75 - 30 - 30
    // = 15. The other 25 seeded messages are not requested.
    const char* sizes[] = {"30", "30", "15"};
    for (size_t page = 0; page < 3; ++page) {
        EXPECT_TRUE(testsupport::isWellFormedXml(pages[page])) << pages[page];
        EXPECT_EQ(itemText(pages[page], 62), sizes[page]);
    }
    EXPECT_EQ(itemText(pages[0], 22), "-1");
    EXPECT_EQ(itemText(pages[0], 73), "REVERSE");
    // A page starts just behind the last entry of the one before: entry 29 was seeded with
    // LINUX-2029-0, so the second page begins at LINUX-2029-1.
    EXPECT_EQ(itemText(pages[1], 28, "type=\"80\""), "LINUX-2029-1");
}

TEST_F(AlarmMessageServiceTest, AlarmStatusNotificationBecomesDigits) {
    openAlarmMessages();
    notify(service_, 1,
           "<Item name=\"120\">2</Item><Item name=\"17\">0102</Item><Item name=\"110\">5</Item>");
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_ALARM_MESSAGE_NOTIFY));
    const SearchEvent status = eventsOf(service_, KYVCODE_M_ALARM_MESSAGE_NOTIFY)[0];
    EXPECT_EQ(status.code, 0);
    // Item 120 goes to place 0 and item 110 to place 1, although item 17 stands between them in
    // the message. The digits of item 17 follow from place 2 on, so 0102 puts 1 in place 3 and 2
    // in place 5. Places without a digit stay 0.
    std::vector<int32_t> expected(38, 0);
    expected[0] = 2;
    expected[1] = 5;
    expected[3] = 1;
    expected[5] = 2;
    EXPECT_EQ(status.values, expected);
}

TEST_F(AlarmMessageServiceTest, AnAcceptedStopWaitsForTheRecordersEnd) {
    openAlarmMessages();
    // With 200 chosen as the answer to the page request, the search is still running when the stop
    // arrives.
    chooseAnswer(kPath, kPageRequest, 200);
    // No entry buffer is given because this search brings no entries; count goes from 20 to 0 when
    // it completes.
    KyvSearchedAlarmMessageResult result{20, nullptr, 0};
    KyvAlarmMessageSearchInfo info = alarmSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_STOP, 0, 0));
    const std::vector<std::string> stops = requestsNamed(kPath, kStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(itemText(stops[0], 0), "");
    // Read without waiting, so the abort has to be posted before the stop returns. It carries the
    // result and the stop code, but the search is not over yet: a new start is refused as busy
    // until the recorder reports the end.
    const std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].data, &result);
    EXPECT_EQ(aborts[0].code, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));

    // The notification with -1 in item 121 ends the search. It brings the completion, with a count
    // of 0, and frees the service for the next start.
    notify(service_, 1, "<Item name=\"120\">1</Item><Item name=\"121\">-1</Item>");
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE));
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
}

TEST_F(AlarmMessageServiceTest, ARefusedStopEndsTheSearch) {
    openAlarmMessages();
    chooseAnswer(kPath, kPageRequest, 200);
    chooseAnswer(kPath, kStop, 500);
    KyvSearchedAlarmMessageResult result{20, nullptr, 0};
    KyvAlarmMessageSearchInfo info = alarmSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
    // A refused stop returns 4001000 + 500 and ends the search on the spot: the abort carries that
    // code and no result, and the next start is accepted without a notification from the recorder.
    EXPECT_EQ(4001500, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_STOP, 0, 0));
    const std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].data, nullptr);
    EXPECT_EQ(aborts[0].code, 4001500);
    // Count is left alone by early ends.
    EXPECT_EQ(result.count, 20u);
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
}

TEST_F(AlarmMessageServiceTest, ControlOptionsAndBadParameters) {
    openAlarmMessages();
    // No search has been started yet, which is what gives the stop this code; it has to stay ahead
    // of any start that succeeds.
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_STOP, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, 42, 0, 0));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_RESET, 0, 0));
    const std::vector<std::string> resets = requestsNamed(kPath, 51);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_NE(resets[0].find("<Request name=\"51\">\n\t\t<Item name=\"0\"/>\n\t</Request>"), std::string::npos)
        << resets[0];
}

TEST_F(AlarmMessageServiceTest, OpeningAndClosingSwitchTheNotifications) {
    openAlarmMessages();
    std::vector<std::string> switches = requestsNamed(kPath, 41);
    ASSERT_EQ(switches.size(), 1u);
    // Item 38 of request 41 is the switch: 1 on opening and 0 on closing. The uid is the service's
    // serial id, which tells the recorder whose notifications are meant.
    EXPECT_EQ(itemText(switches[0], 38, "type=\"5\""), "1");
    EXPECT_NE(switches[0].find("uid=\"" + std::to_string(serialIdOf(service_)) + "\""), std::string::npos);
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    switches = requestsNamed(kPath, 41);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(itemText(switches[1], 38, "type=\"5\""), "0");

    // Once the login is lost nothing is switched off.
    KyvHandle second = openSearch(kAlarmMessages);
    ASSERT_EQ(200, emulator().control("POST", "/emulator/end-notify", ""));
    // The device's error event shows that the loss has been taken in. A close that came before it
    // could still send the switch-off.
    ASSERT_TRUE(PostedEvents::waitFor(device(), nullptr, KYVCODE_M_NETWORK_ERROR, 1));
    // The third request 41 is the second service's switch-on. Its close must add none, so the
    // count stays at 3.
    ASSERT_TRUE(waitForRequests(kPath, 41, 3));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), second));
    EXPECT_EQ(requestsNamed(kPath, 41).size(), 3u);
}

TEST_F(AlarmMessageServiceTest, ClosingDuringASearchEndsIt) {
    openAlarmMessages();
    chooseAnswer(kPath, kPageRequest, 200);
    KyvSearchedAlarmMessageResult result{20, nullptr, 0};
    KyvAlarmMessageSearchInfo info = alarmSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_ALARM_MESSAGE_SEARCH_START, address(&info), 0));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    // The abort is posted before kyvCloseService returns, so no wait is needed. It has no result
    // pointer, and its code names the close as the reason.
    const std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].data, nullptr);
    EXPECT_EQ(aborts[0].code, KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
}

} // namespace
