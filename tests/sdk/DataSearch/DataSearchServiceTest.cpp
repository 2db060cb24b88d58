// The data search (event log and POS) against the recorder emulator, through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "SearchAgainstEmulator.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

// Each search posts to its own path, so a test can count and read the requests of one search
// without seeing those of the other.
constexpr const char* kEventLogPath = "/Quor/EventLogSearchService";
constexpr const char* kPosPath = "/Quor/PosSearchService";
constexpr int32_t kDataSearch = 3;
// A page takes two requests. 38 asks the recorder to look for up to twenty entries, the recorder
// announces the outcome in a notification, and 36 then fetches the page. Tests that script the
// answer to 38 hold a search between these two steps.
constexpr int32_t kPageRequest = 38;
constexpr int32_t kPageRead = 36;
constexpr int32_t kStop = 39;
// kKinds and kKindBits are parallel: the text at an index and the bit at the same index mean the
// same kind. Keep their order in step, because seeded lines use the first and expected entries the
// second.
const char* const kKinds[] = {"SYSTEM", "NETWORK", "OPERATION", "EVENT"};
const int32_t kKindBits[] = {1, 2, 4, 8};

// kyvControl takes its argument as an integer, so the address of the caller's struct travels as
// intptr_t.
intptr_t address(const void* record) {
    return reinterpret_cast<intptr_t>(record);
}

// Entry i of the seeded event log: a kind in turn, channel i % 16, second 1000 + i, microsecond 500.
std::string eventLogLine(int i) {
    // Fields are parted by tabs, each as item number, colon and value, with the same numbers as in
    // the XML items. For i = 17 the line holds 120:NETWORK (17 % 4 = 1), 14:1 (17 % 16 = 1),
    // 117:LINUX-1017-500 and 26:entry 17. The times rise with i, which the check of the second
    // page's start time relies on.
    return "120:" + std::string(kKinds[i % 4]) + "\t14:" + std::to_string(i % 16) + "\t117:LINUX-" +
           std::to_string(1000 + i) + "-500\t26:entry " + std::to_string(i);
}

std::vector<std::string> eventLog(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(eventLogLine(i));
    return lines;
}

// The info keeps only a pointer to the result, and the search fills that result later, so both the
// result and its entry array must outlive the search. The range from 0 to 4000000000 covers every
// seeded time, and 15 is 1 + 2 + 4 + 8, all four kinds.
KyvEventLogSearchInfo eventLogSearch(KyvSearchedEventLogResult& result) {
    KyvEventLogSearchInfo info{};
    info.logKinds = 15;
    info.startTime = {KYV_TIME_LINUX, 0, 0};
    info.endTime = {KYV_TIME_LINUX, 4000000000u, 0};
    info.keyword = "";
    info.result = &result;
    return info;
}

// Same wide time range as the event log, with channels and channelCount left at null and zero by
// the braces, which names no channel in the request.
KyvPosSearchInfo posSearch(KyvSearchedPosResult& result) {
    KyvPosSearchInfo info{};
    info.startTime = {KYV_TIME_LINUX, 0, 0};
    info.endTime = {KYV_TIME_LINUX, 4000000000u, 0};
    info.keyword = "";
    info.result = &result;
    return info;
}

// Builds the answer to a page read, hence the response name 36. The number attribute is passed
// separately from the items, so a test can announce a count that differs from what the page holds.
std::string eventLogPage(const std::string& items, int number) {
    return "<?xml version=\"1.0\"?><Action name=\"9\"><Response name=\"36\" number=\"" + std::to_string(number) +
           "\">" + items + "</Response></Action>";
}

class DataSearchServiceTest : public SearchAgainstEmulator {
protected:
    // Each test calls this first, as service_ is null until then. The recorder has to run before
    // the service is opened on it. ASSERT_NE returns from the enclosing function, which is why
    // this one returns void.
    void openDataSearch() {
        startRecorder();
        service_ = openSearch(kDataSearch);
        ASSERT_NE(service_, nullptr);
    }

    KyvHandle service_ = nullptr;
};

TEST_F(DataSearchServiceTest, EventLogPagesOfTwentyFillTheCapacity) {
    openDataSearch();
    seed(kEventLogPath, eventLog(100));
    // A capacity of 45 against 100 seeded entries makes the capacity, not the end of the log, stop
    // the search.
    std::vector<KyvEventLogEntry> entries(45);
    KyvSearchedEventLogResult result{45, entries.data(), nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));

    // The completion carries the caller's own result pointer, which lets a caller tell which
    // search ended.
    const std::vector<SearchEvent> complete = eventsOf(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE);
    EXPECT_EQ(complete[0].code, 1);
    EXPECT_EQ(complete[0].data, &result);
    EXPECT_EQ(result.count, 45u);
    for (int i = 0; i < 45; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].kind, kKindBits[i % 4]);
        EXPECT_EQ(entries[i].channel, i % 16);
        EXPECT_EQ(entries[i].time.type, KYV_TIME_LINUX);
        EXPECT_EQ(entries[i].time.high, 1000u + i);
        EXPECT_EQ(entries[i].time.low, 500u);
        EXPECT_STREQ(entries[i].text, ("entry " + std::to_string(i)).c_str());
    }
    const std::vector<std::string> pages = requestsNamed(kEventLogPath, kPageRequest);
    ASSERT_EQ(pages.size(), 3u);
    // 45 entries split into 20 + 20 + 5: the last request asks only for the room that is left.
    const char* sizes[] = {"20", "20", "5"};
    for (size_t page = 0; page < 3; ++page) {
        EXPECT_TRUE(testsupport::isWellFormedXml(pages[page])) << pages[page];
        EXPECT_EQ(itemText(pages[page], 62), sizes[page]);
    }
    // The second page starts just after the twentieth entry; the caller's own start stays.
    EXPECT_EQ(itemText(pages[0], 28, "type=\"80\""), "LINUX-0-0");
    // Entry 19 is the twentieth, at second 1000 + 19 = 1019 and microsecond 500. The next page
    // starts one microsecond later, at 501, so that this entry isn't found twice.
    EXPECT_EQ(itemText(pages[1], 28, "type=\"80\""), "LINUX-1019-501");
    // The end time stays the same from page to page; only the start moves.
    EXPECT_EQ(itemText(pages[1], 28, "type=\"25\""), "LINUX-4000000000-0");
    EXPECT_EQ(info.startTime.high, 0u);
    EXPECT_EQ(requestsNamed(kEventLogPath, kPageRead).size(), 3u);
}

TEST_F(DataSearchServiceTest, RequestTextsNameKindsOptionsChannelsAndKeyword) {
    openDataSearch();
    std::vector<int32_t> allChannels;
    std::string allChannelsText;
    for (int32_t channel = 0; channel <= 35; ++channel) {
        allChannels.push_back(channel);
        allChannelsText += (channel == 0 ? "" : "|") + std::to_string(channel);
    }
    // Guards the expected text itself: 10 one-digit channels, 26 two-digit channels (52
    // characters) and 35 separators make 97.
    ASSERT_EQ(allChannelsText.size(), 97u);
    const int32_t twoChannels[] = {2, 11};

    struct EventLogCase {
        uint32_t kinds;
        uint32_t options;
        const char* keyword;
        int32_t item;
        std::string text;
    };
    // 9 is 1 + 8 and so names the first and last kind, while options 3 sets both match words. A
    // null keyword gives an empty item rather than a failure. The last case shows that the keyword
    // is escaped before it goes into the XML.
    const EventLogCase eventLogCases[] = {
        {15, 0, "", 120, "SYSTEM|NETWORK|OPERATION|EVENT"},
        {9, 0, "", 120, "SYSTEM|EVENT"},
        {0, 0, "", 120, ""},
        {1, 3, "", 73, "WHOLEWORD|REVERSE"},
        {1, 0, nullptr, 56, ""},
        {1, 0, "door & <gate>", 56, "door &amp; &lt;gate&gt;"},
    };
    // Counts the completions expected so far. Events of earlier cases stay recorded on the same
    // service, so each round has to wait for one more than the last; waiting for just one would
    // return at once from the second case on.
    size_t sent = 0;
    for (const EventLogCase& test : eventLogCases) {
        SCOPED_TRACE(test.text);
        // A null entry array does no harm here, because nothing is seeded and so no entry is ever
        // stored.
        KyvSearchedEventLogResult result{10, nullptr, nullptr};
        KyvEventLogSearchInfo info = eventLogSearch(result);
        info.logKinds = test.kinds;
        info.matchOptions = test.options;
        info.keyword = test.keyword;
        ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
        ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE, ++sent));
        const std::string body = requestsNamed(kEventLogPath, kPageRequest).back();
        EXPECT_EQ(itemText(body, test.item), test.text) << body;
    }

    struct PosCase {
        const int32_t* channels;
        uint32_t count;
        std::string text;
    };
    const PosCase posCases[] = {{twoChannels, 2, "2|11"}, {nullptr, 0, ""}, {allChannels.data(), 36, allChannelsText}};
    // POS completions are a different event code, so their count starts again from zero.
    sent = 0;
    for (const PosCase& test : posCases) {
        SCOPED_TRACE(test.text);
        KyvSearchedPosResult result{10, nullptr, nullptr};
        KyvPosSearchInfo info = posSearch(result);
        info.channels = test.channels;
        info.channelCount = test.count;
        ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_POS_SEARCH_START, address(&info), 0));
        ASSERT_TRUE(waitFor(service_, KYVCODE_M_POS_SEARCH_COMPLETE, ++sent));
        const std::string body = requestsNamed(kPosPath, kPageRequest).back();
        EXPECT_EQ(itemText(body, 17), test.text) << body;
        EXPECT_TRUE(testsupport::isWellFormedXml(body));
    }
}

TEST_F(DataSearchServiceTest, EntriesReadKindsChannelsTextsAndEncodings) {
    openDataSearch();
    std::vector<std::string> lines = eventLog(25);
    // DISK is not one of the four kinds, so its entry is expected to read as kind 0. The 300
    // characters are more than an entry's text can hold.
    lines[3] = "120:DISK\t14:3\t117:LINUX-1003-500\t26:" + std::string(300, 'x');
    // Entries of the second page name no channel.
    for (int i = 20; i < 25; ++i)
        lines[i] = "120:EVENT\t117:LINUX-" + std::to_string(1000 + i) + "-500\t26:no channel";
    seed(kEventLogPath, lines);
    seed(kPosPath, {"120:7\t14:2\t117:LINUX-50-0\t26/encoding=3:sale", "120:8\t14:2\t117:LINUX-51-0\t26:plain"});

    std::vector<KyvEventLogEntry> entries(30);
    // The preset 77 is neither a seeded channel nor the -1 for a missing one, so a -1 afterwards
    // must have been written by the search and not left over.
    for (KyvEventLogEntry& entry : entries)
        entry.channel = 77;
    KyvSearchedEventLogResult result{30, entries.data(), nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    // No kinds asked for: the recorder hands out every kind.
    info.logKinds = 0;
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    // The POS search starts without waiting for the event log search: one service runs both side
    // by side, each with its own result.
    std::vector<KyvPosEntry> lines2(5);
    KyvSearchedPosResult posResult{5, lines2.data(), nullptr};
    KyvPosSearchInfo posInfo = posSearch(posResult);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_POS_SEARCH_START, address(&posInfo), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_POS_SEARCH_COMPLETE));

    // The capacity is 30, but the log ends after 25, so count tells how many entries are valid.
    ASSERT_EQ(result.count, 25u);
    EXPECT_EQ(entries[3].kind, 0);
    // The text is cut to 255 characters and still ends in a terminator, otherwise the string built
    // from it would run on.
    EXPECT_EQ(std::string(entries[3].text), std::string(255, 'x'));
    for (int i = 20; i < 25; ++i)
        EXPECT_EQ(entries[i].channel, -1) << i;
    ASSERT_EQ(posResult.count, 2u);
    // In a POS line item 120 carries the source number, not a kind word. The encoding comes from
    // the attribute of item 26, and -1 stands for an entry that names none.
    EXPECT_EQ(lines2[0].sourceNumber, 7u);
    EXPECT_EQ(lines2[0].encoding, 3);
    EXPECT_STREQ(lines2[0].text, "sale");
    EXPECT_EQ(lines2[1].encoding, -1);
    EXPECT_EQ(lines2[1].channel, 2);
}

TEST_F(DataSearchServiceTest, ItemsWithoutAUsableIndexAreSkipped) {
    openDataSearch();
    // One seeded entry is needed for the emulator to announce a page at all; with an empty log the
    // search completes without a page read.
    seed(kEventLogPath, {eventLogLine(0)});
    // Every page read gets the same full page, with stray items after its twenty entries.
    std::string page;
    for (int i = 1; i <= 20; ++i)
        page += "<Item name=\"26\" index=\"" + std::to_string(i) + "\">p" + std::to_string(i) + "</Item>";
    // An index counts from 1 within its page, so only 1 to 20 are usable. The stray items cover
    // zero, a missing index, a letter, a negative number and one past the page.
    page += "<Item name=\"26\" index=\"0\">zero</Item><Item name=\"26\">none</Item>"
            "<Item name=\"26\" index=\"x\">letter</Item><Item name=\"26\" index=\"-1\">minus</Item>"
            "<Item name=\"26\" index=\"21\">beyond</Item>";
    chooseAnswer(kEventLogPath, kPageRead, 200, eventLogPage(page, 20));
    // One guard entry in front of the array and one behind it.
    std::vector<KyvEventLogEntry> storage(42);
    // The fill gives the guards a known pattern, and the copy keeps it for the byte comparison at
    // the end.
    std::memset(storage.data(), 0x5A, storage.size() * sizeof(KyvEventLogEntry));
    const std::vector<KyvEventLogEntry> before = storage;
    KyvSearchedEventLogResult result{40, storage.data() + 1, nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));

    EXPECT_EQ(result.count, 40u);
    // Two identical pages fill the 40 places, so the texts run p1 to p20 twice: entry 20 is p1
    // again, since 20 % 20 + 1 = 1.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(std::string(result.entries[i].text), "p" + std::to_string(i % 20 + 1)) << i;
    // Index 0 on the first page would land on storage[0]. Index 21 on the second page, which
    // begins at entry 20, would land on entry 40, which is storage[41].
    EXPECT_EQ(0, std::memcmp(&storage[0], &before[0], sizeof(KyvEventLogEntry)));
    EXPECT_EQ(0, std::memcmp(&storage[41], &before[41], sizeof(KyvEventLogEntry)));
}

TEST_F(DataSearchServiceTest, NothingFoundCompletesWithNoEntries) {
    openDataSearch();
    // The entry array may be null here because no page is read. The search must still complete,
    // with a count of zero.
    KyvSearchedEventLogResult result{20, nullptr, nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));
    EXPECT_EQ(result.count, 0u);
    EXPECT_TRUE(requestsNamed(kEventLogPath, kPageRead).empty());
}

TEST_F(DataSearchServiceTest, BadParametersAndUnknownOptions) {
    openDataSearch();
    // Value-initialised, so its result pointer is null. The calls below cover a null info, an info
    // without a result, an unknown option and a start option passed to kyvGetInfo. Each is refused
    // before anything is posted to the recorder.
    KyvEventLogSearchInfo noResult{};
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER,
              kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&noResult), 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, 46, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvGetInfo(service_, KYVOPT_EVENT_LOG_SEARCH_START, 0, 0));
    EXPECT_TRUE(postedBodies(kEventLogPath).empty());
}

TEST_F(DataSearchServiceTest, ASecondStartIsRefusedAndTheFirstGoesOn) {
    openDataSearch();
    // The recorder takes the page requests but announces nothing.
    chooseAnswer(kEventLogPath, kPageRequest, 200);
    KyvSearchedEventLogResult result{20, nullptr, nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    // The second search gets its own result, so the pointer in the completion event shows which of
    // the two searches went on.
    KyvSearchedEventLogResult other{20, nullptr, nullptr};
    KyvEventLogSearchInfo second = eventLogSearch(other);
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&second), 0));
    EXPECT_EQ(requestsNamed(kEventLogPath, kPageRequest).size(), 1u);

    // The test plays the recorder's announcement itself. A value of -1 in item 121 completes the
    // search with nothing found, whereas the stop test sends 1 to have a page read.
    notify(service_, 9, "<Item name=\"121\">-1</Item>");
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE)[0].data, &result);
    EXPECT_EQ(result.count, 0u);
}

TEST_F(DataSearchServiceTest, StopEndsARunningSearchWithWhatWasStored) {
    openDataSearch();
    // Stop is refused both before a start and after the search has ended, so the state is checked
    // at both ends of this test.
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_STOP, 0, 0));
    std::string fullPage;
    for (int i = 1; i <= 20; ++i)
        fullPage += "<Item name=\"26\" index=\"" + std::to_string(i) + "\">line</Item><Item name=\"117\" index=\"" +
                    std::to_string(i) + "\">LINUX-" + std::to_string(i) + "-0</Item>";
    chooseAnswer(kEventLogPath, kPageRequest, 200);
    chooseAnswer(kEventLogPath, kPageRead, 200, eventLogPage(fullPage, 20));
    // Room for 50 means that a page of 20 doesn't finish the search, which then goes on to ask for
    // another.
    std::vector<KyvEventLogEntry> entries(50);
    KyvSearchedEventLogResult result{50, entries.data(), nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    notify(service_, 9, "<Item name=\"121\">1</Item>");
    // The full page asks for the next one, which the recorder never announces.
    ASSERT_TRUE(waitForRequests(kEventLogPath, kPageRequest, 2));

    // The abort is looked up without waiting, so it has to be delivered before the stop call
    // returns. The twenty entries of the first page are kept and counted.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_STOP, 0, 0));
    const std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_EVENT_LOG_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].code, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
    EXPECT_EQ(aborts[0].data, &result);
    EXPECT_EQ(result.count, 20u);
    // The stop goes out once, as a bare command without items.
    const std::vector<std::string> stops = requestsNamed(kEventLogPath, kStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].find("<Item"), std::string::npos) << stops[0];
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_STOP, 0, 0));
}

TEST_F(DataSearchServiceTest, AForeignActionEndsBothSearches) {
    openDataSearch();
    chooseAnswer(kEventLogPath, kPageRequest, 200);
    chooseAnswer(kPosPath, kPageRequest, 200);
    KyvSearchedEventLogResult result{20, nullptr, nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    KyvSearchedPosResult posResult{20, nullptr, nullptr};
    KyvPosSearchInfo posInfo = posSearch(posResult);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_POS_SEARCH_START, address(&posInfo), 0));

    // The searches above are announced with action 9. Action 10 belongs to neither, so both end as
    // malformed even though item 121 holds a value that would otherwise lead to a page read.
    notify(service_, 10, "<Item name=\"121\">1</Item>");
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_POS_SEARCH_ABORT));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_ABORT));
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_EVENT_LOG_SEARCH_ABORT)[0].code, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_POS_SEARCH_ABORT)[0].code, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_POS_SEARCH_ABORT)[0].data, &posResult);
    EXPECT_EQ(requestsNamed(kEventLogPath, kPageRead).size(), 0u);
}

TEST_F(DataSearchServiceTest, ClosingTheServiceEndsARunningPosSearch) {
    openDataSearch();
    chooseAnswer(kPosPath, kPageRequest, 200);
    KyvSearchedPosResult posResult{20, nullptr, nullptr};
    KyvPosSearchInfo posInfo = posSearch(posResult);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_POS_SEARCH_START, address(&posInfo), 0));
    // Closing posts the abort before it returns, so no wait is needed. After the close, service_
    // serves only to look up the events recorded for it.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    const std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_POS_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].code, KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
    EXPECT_EQ(posResult.count, 0u);
}

TEST_F(DataSearchServiceTest, AFailedPageReadIsPosted) {
    openDataSearch();
    seed(kEventLogPath, eventLog(3));
    // The page request itself still succeeds, so the failure comes after the start call has
    // returned and can reach the caller only as an event.
    chooseAnswer(kEventLogPath, kPageRead, 500);
    std::vector<KyvEventLogEntry> entries(10);
    KyvSearchedEventLogResult result{10, entries.data(), nullptr};
    KyvEventLogSearchInfo info = eventLogSearch(result);
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_SEARCH_ABORT));
    // The HTTP status makes up the last three digits: 500 gives 4001500 here, and 503 gives
    // 4001503 in the next test.
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_EVENT_SEARCH_ABORT)[0].code, 4001500);
    EXPECT_EQ(result.count, 0u);
    // The search is over: a new one may start.
    chooseAnswer(kEventLogPath, kPageRead, 200, eventLogPage("", 0));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_EVENT_LOG_SEARCH_START, address(&info), 0));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE));
}

TEST_F(DataSearchServiceTest, AFailedFirstRequestIsOnlyReturned) {
    openDataSearch();
    // The first page request is sent inside the start call, so its failure is the return value. No
    // abort follows, and the service is left with no running search, as the refused stop shows.
    chooseAnswer(kPosPath, kPageRequest, 503);
    KyvSearchedPosResult posResult{20, nullptr, nullptr};
    KyvPosSearchInfo posInfo = posSearch(posResult);
    EXPECT_EQ(4001503, kyvControl(service_, KYVOPT_POS_SEARCH_START, address(&posInfo), 0));
    EXPECT_EQ(posResult.count, 0u);
    EXPECT_TRUE(eventsOf(service_, KYVCODE_M_POS_SEARCH_ABORT).empty());
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_POS_SEARCH_STOP, 0, 0));
}

} // namespace
