// The IP-camera search service against the recorder emulator, through the exports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../DataSearch/SearchAgainstEmulator.h"
#include "KyvCode.h"
#include "ScratchFolder.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

constexpr const char* kPath = "/Quor/IPCamSearchService";
constexpr int32_t kIpCamSearch = 12;
constexpr int32_t kSearchRequest = 38;
constexpr int32_t kResultRead = 36;
constexpr int32_t kActiveIpRead = 69;
constexpr int32_t kActiveIpWrite = 70;

// The exports take records as plain integers, so the compiler checks neither the type nor the
// lifetime of what is passed.
intptr_t address(const void* record) {
    return reinterpret_cast<intptr_t>(record);
}

std::string camera(int number, bool withModel = true) {
    return "55:10.0.0." + std::to_string(number) + "\t86:" + std::to_string(8000 + number) +
           "\t60:mac\t124:http" + (withModel ? "\t66:model" + std::to_string(number) : std::string()) +
           "\t120:1\t71:info";
}

// The number is the count of cameras the reply claims. It is independent of the items that follow,
// so a test can claim more than it sends.
std::string cameraReply(int number, const std::string& items) {
    return "<?xml version=\"1.0\"?><Action name=\"10\"><Response name=\"20\" number=\"" + std::to_string(number) +
           "\">" + items + "</Response></Action>";
}

// The standard output of a shell command.
std::string commandOutput(const std::string& command) {
    // Stays empty when the command cannot be started, so callers check the size of the output
    // before they use it.
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    // Appending by length keeps zero bytes, which the decoded block of the write test contains.
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    ::pclose(pipe);
    return output;
}

// Holds the open service and the records the Active-IP calls work on. Tests fill or inspect
// camera_ and settings_ directly, because request_ points at both.
class IPCamSearchServiceTest : public SearchAgainstEmulator {
protected:
    // A failed ASSERT in here only leaves this function, not the test that called it.
    void openCameraSearch() {
        startRecorder();
        service_ = openSearch(kIpCamSearch);
        ASSERT_NE(service_, nullptr);
    }

    // The info record lives only for this call, while the search goes on after it. The result and
    // its entries are what the service keeps writing to, so they must outlive the search.
    int start(KyvSearchedIpCamResult& result) {
        KyvIpCamSearchInfo info{0, &result};
        return kyvControl(service_, KYVOPT_IPCAM_SEARCH_START, address(&info), 0);
    }

    // The camera number counts from 0. Its address is that of the parameter and is valid only
    // during the call.
    int activeIp(int32_t option, int32_t cameraNumber) {
        return kyvControl(service_, option, address(&cameraNumber), address(&request_));
    }

    KyvHandle service_ = nullptr;
    IpCamSearchResult camera_{};
    IpCamActiveIpInfo settings_{};
    IpCamActiveIpRequest request_{&camera_, &settings_};
};

TEST_F(IPCamSearchServiceTest, TheRequestAsksForAtMost128Cameras) {
    openCameraSearch();
    std::vector<IpCamSearchResult> entries(200);
    const uint32_t capacities[] = {200, 5};
    size_t done = 0;
    for (uint32_t capacity : capacities) {
        KyvSearchedIpCamResult result{KYV_IPCAM_SEARCH_ALL_AT_ONCE, capacity, entries.data()};
        ASSERT_EQ(KYVCODE_S_OKAY, start(result));
        // Nothing is stored: the recorder ends the search at once.
        ASSERT_TRUE(waitFor(service_, KYVCODE_M_IPCAM_SEARCH_COMPLETE, ++done));
        EXPECT_EQ(result.count, 0u);
    }
    const std::vector<std::string> requests = requestsNamed(kPath, kSearchRequest);
    ASSERT_EQ(requests.size(), 2u);
    // The request carries the smaller of capacity and 128: 200 becomes 128, while 5 is sent as it
    // is.
    EXPECT_EQ(itemText(requests[0], 62), "128");
    EXPECT_EQ(itemText(requests[1], 62), "5");
    EXPECT_TRUE(testsupport::isWellFormedXml(requests[0]));
}

TEST_F(IPCamSearchServiceTest, OneByOneHandsOverEachCompleteCameraInTheFirstEntry) {
    openCameraSearch();
    // The middle camera lacks its model and so tests that an incomplete one is skipped without
    // ending the search.
    seed(kPath, {camera(1), camera(2, false), camera(3)});
    std::vector<IpCamSearchResult> entries(4);
    KyvSearchedIpCamResult result{KYV_IPCAM_SEARCH_ONE_BY_ONE, 4, entries.data()};
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_IPCAM_SEARCH_COMPLETE));

    // The camera with six of its seven items is never handed over.
    const std::vector<SearchEvent> cameras = eventsOf(service_, KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP);
    ASSERT_EQ(cameras.size(), 2u);
    // The address has to be noted when the event arrives, since the next camera overwrites the
    // same entry.
    EXPECT_EQ(cameras[0].address, "10.0.0.1");
    EXPECT_EQ(cameras[1].address, "10.0.0.3");
    for (const SearchEvent& posted : cameras) {
        EXPECT_EQ(posted.code, KYVCODE_S_DATA_SEARCH_INFORMATION);
        EXPECT_EQ(posted.count, 1u);
        EXPECT_EQ(posted.data, &result);
    }
    // Each camera goes into entry 0, so the last one remains there: number 3 with port 8000 + 3.
    // Entry 1 is never written and keeps port 0.
    EXPECT_STREQ(entries[0].model, "model3");
    EXPECT_EQ(entries[0].port, 8003);
    EXPECT_EQ(entries[1].port, 0);
    // The recorder's closing notification.
    EXPECT_EQ(result.count, 0u);
}

TEST_F(IPCamSearchServiceTest, AllAtOnceFillsTheArrayUpToItsCapacity) {
    openCameraSearch();
    seed(kPath, {camera(1), camera(2), camera(3)});
    std::vector<IpCamSearchResult> entries(128);
    KyvSearchedIpCamResult result{KYV_IPCAM_SEARCH_ALL_AT_ONCE, 128, entries.data()};
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_IPCAM_SEARCH_COMPLETE));
    EXPECT_EQ(eventsOf(service_, KYVCODE_M_IPCAM_SEARCH_COMPLETE)[0].code, 1);
    EXPECT_EQ(result.count, 3u);
    for (int i = 0; i < 3; ++i) {
        // Cameras are numbered from 1 and entries from 0, so entry i holds camera i + 1.
        EXPECT_STREQ(entries[i].address, ("10.0.0." + std::to_string(i + 1)).c_str());
        EXPECT_STREQ(entries[i].protocol, "http");
        EXPECT_EQ(entries[i].item120Value, 1);
        EXPECT_STREQ(entries[i].item71Text, "info");
    }

    // A reply that claims more cameras than the array holds gives the capacity. A service of its own: the
    // recorder's closing notification of the first search may still be on its way to the first one.
    service_ = openSearch(kIpCamSearch);
    const std::string longAddress(600, '7');
    // Item indexes count from 1. Index 1 fills entry 0, index 129 lies behind the 128 entries and
    // index 0 before the first; the last two must not be stored anywhere.
    chooseAnswer(kPath, kResultRead, 200,
                 cameraReply(300, "<Item name=\"55\" index=\"1\">" + longAddress +
                                      "</Item><Item name=\"55\" index=\"129\">beyond</Item>"
                                      "<Item name=\"55\" index=\"0\">front</Item>"));
    // The count is the capacity on the way in and the number found on the way out. The first
    // search left 3 here, so it has to be set again.
    result.count = 128;
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_IPCAM_SEARCH_COMPLETE));
    EXPECT_EQ(result.count, 128u);
    // The 600 characters are cut to 511, leaving room for the terminating zero. Entry 1 still
    // shows the first search, so the reply touched nothing but entry 0.
    EXPECT_EQ(std::string(entries[0].address), longAddress.substr(0, 511));
    EXPECT_STREQ(entries[1].address, "10.0.0.2");
}

TEST_F(IPCamSearchServiceTest, StopAndUnusableNotifications) {
    openCameraSearch();
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_IPCAM_SEARCH_STOP, 0, 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, KYVOPT_IPCAM_SEARCH_START, 0, 0));
    // With this answer the search stays open, so the busy check and the stop below meet a running
    // search.
    chooseAnswer(kPath, kSearchRequest, 200);
    std::vector<IpCamSearchResult> entries(8);
    KyvSearchedIpCamResult result{KYV_IPCAM_SEARCH_ONE_BY_ONE, 8, entries.data()};
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    EXPECT_EQ(KYVCODE_E_COMMAND_BUSY, start(result));
    EXPECT_EQ(KYVCODE_S_OKAY, kyvControl(service_, KYVOPT_IPCAM_SEARCH_STOP, 0, 0));
    // No wait is needed: the abort event has been delivered by the time the stop call returns.
    std::vector<SearchEvent> aborts = eventsOf(service_, KYVCODE_M_IPCAM_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(aborts[0].code, KYVCODE_S_DATA_SEARCH_STOP_SEARCH);
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(KYVCODE_E_COMMAND_NOT_STARTED, kyvControl(service_, KYVOPT_IPCAM_SEARCH_STOP, 0, 0));

    // A notification under another Action ends the search as unusable.
    result.count = 8;
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    notify(service_, 9, "<Item name=\"121\">1</Item>");
    // Events add up over the life of the service. This is the second abort, found at index 1.
    ASSERT_TRUE(waitFor(service_, KYVCODE_M_IPCAM_SEARCH_ABORT, 2));
    aborts = eventsOf(service_, KYVCODE_M_IPCAM_SEARCH_ABORT);
    EXPECT_EQ(aborts[1].code, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
    EXPECT_EQ(result.count, 0u);

    // Closing the service ends a running search.
    result.count = 8;
    ASSERT_EQ(KYVCODE_S_OKAY, start(result));
    // As with the stop, the abort event is there when the close call returns, and it still carries
    // the caller's result record.
    EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), service_));
    aborts = eventsOf(service_, KYVCODE_M_IPCAM_SEARCH_ABORT);
    ASSERT_EQ(aborts.size(), 3u);
    EXPECT_EQ(aborts[2].code, KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
    EXPECT_EQ(aborts[2].data, &result);
    EXPECT_EQ(result.count, 0u);
}

TEST_F(IPCamSearchServiceTest, ActiveIpReadFillsTheBlockByteForByte) {
    openCameraSearch();
    testsupport::ScratchFolder folder;
    std::array<uint8_t, 1460> block{};
    // A fixed seed gives the same block in each run, so a failure can be repeated.
    std::mt19937 random(1460);
    for (uint8_t& byte : block)
        byte = static_cast<uint8_t>(random());
    const std::string blockPath = folder.path() + "/block";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before base64 reads it.
    std::ofstream(blockPath, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());
    // -w0 turns line wrapping off; line breaks would otherwise end up inside the item text.
    const std::string text = commandOutput("base64 -w0 " + blockPath);
    // 1460 bytes are 486 groups of three and 2 bytes left over, so 487 groups of four characters:
    // 1948.
    ASSERT_EQ(text.size(), 1948u);
    seed(kPath, {camera(1),
                 "55:10.0.0.9\t86:80\t120/type=132:6\t120/type=131:9\t105/type=130:4\t38/type=7:3\t123:user"
                 "\t75:secret\t65:1\t47:10.0.0.254\t61:255.255.255.0\t158:eth1\t159:12\t26/unit=8:" + text});
    // The fill value makes bytes visible that the reply should have overwritten but did not.
    std::memset(settings_.dataBlock, 0xEE, sizeof settings_.dataBlock);
    // The stored camera has no item for this field, so -7 must survive the read, whereas types 132
    // and 131 of item 120 deliver 6 and 9.
    settings_.item120ValueA = -7;
    ASSERT_EQ(KYVCODE_S_OKAY, activeIp(KYVOPT_IPCAM_GET_ACTIVE_IP, 1));

    EXPECT_EQ(0, std::memcmp(settings_.dataBlock, block.data(), block.size()));
    EXPECT_STREQ(camera_.address, "10.0.0.9");
    EXPECT_EQ(camera_.port, 80);
    EXPECT_EQ(camera_.item120Value, 6);
    EXPECT_EQ(settings_.item120ValueB, 9);
    EXPECT_EQ(settings_.item120ValueA, -7);
    EXPECT_EQ(settings_.item105Value, 4);
    EXPECT_EQ(settings_.item38Value, 3);
    EXPECT_STREQ(settings_.userId, "user");
    EXPECT_STREQ(settings_.password, "secret");
    EXPECT_EQ(settings_.addressing, 1);
    EXPECT_STREQ(settings_.gateway, "10.0.0.254");
    EXPECT_STREQ(settings_.mask, "255.255.255.0");
    EXPECT_STREQ(settings_.interfaceName, "eth1");
    EXPECT_EQ(settings_.item159Value, 12);
    EXPECT_EQ(itemText(requestsNamed(kPath, kActiveIpRead)[0], 121, "type=\"130\""), "1");
}

TEST_F(IPCamSearchServiceTest, ActiveIpReadLeavesWhatTheReplyDoesNotName) {
    openCameraSearch();
    // The item numbers are known ones, but the unit or type is absent or different: 26 has no
    // unit, 105 and 120 have no type, and 38 has type 8 where 7 is read. None of them may be
    // stored.
    seed(kPath, {"26:AAAA\t105:5\t38/type=8:5\t120:5"});
    std::memset(settings_.dataBlock, 0xEE, sizeof settings_.dataBlock);
    // Both records are copied before the call and compared as whole memory blocks after it, so a
    // change to any field is noticed.
    const IpCamActiveIpInfo before = settings_;
    const IpCamSearchResult cameraBefore = camera_;
    ASSERT_EQ(KYVCODE_S_OKAY, activeIp(KYVOPT_IPCAM_GET_ACTIVE_IP, 0));
    EXPECT_EQ(0, std::memcmp(&settings_, &before, sizeof before));
    EXPECT_EQ(0, std::memcmp(&camera_, &cameraBefore, sizeof cameraBefore));

    EXPECT_EQ(0, kyvControl(service_, KYVOPT_IPCAM_GET_ACTIVE_IP, 0, address(&request_)));
    // A request needs both records; with the settings missing the call is refused as an invalid
    // parameter.
    IpCamActiveIpRequest halfRequest{&camera_, nullptr};
    const int32_t cameraNumber = 0;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER,
              kyvControl(service_, KYVOPT_IPCAM_SET_ACTIVE_IP, address(&cameraNumber), address(&halfRequest)));
}

TEST_F(IPCamSearchServiceTest, AnUnusableActiveIpReplyIsReported) {
    openCameraSearch();
    // The answer is well-formed XML with status 200, so it is its content that makes it unusable.
    // The error is both returned by the call and posted as an event without data.
    chooseAnswer(kPath, kActiveIpRead, 200,
                 "<?xml version=\"1.0\"?><Action name=\"10\"><Response name=\"70\"/></Action>");
    EXPECT_EQ(KYVCODE_E_NETWORK_MALFORMED_ANSWER, activeIp(KYVOPT_IPCAM_GET_ACTIVE_IP, 0));
    const std::vector<SearchEvent> errors = eventsOf(service_, KYVCODE_M_NETWORK_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, KYVCODE_E_NETWORK_MALFORMED_ANSWER);
    EXPECT_EQ(errors[0].data, nullptr);
}

TEST_F(IPCamSearchServiceTest, ActiveIpWriteSendsEveryItemInOrderAndTheWholeBlock) {
    openCameraSearch();
    testsupport::ScratchFolder folder;
    const std::string logPath = folder.path() + "/sdk.log";
    // The log runs before the password is sent, so the check at the end covers both write
    // attempts.
    ASSERT_EQ(KYVCODE_S_OKAY, kyvSetLogTarget(KYV_LOG_TARGET_FILE, logPath.c_str()));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvStartLog(0, 1));
    std::strcpy(camera_.address, "10.0.0.5");
    camera_.port = 554;
    std::strcpy(camera_.model, "cam");
    std::strcpy(settings_.userId, "operator");
    std::strcpy(settings_.password, "Pa55-word");
    settings_.addressing = 0;
    // Multiples of 7 run through all 256 byte values before they repeat; index 37 gives 259,
    // stored as 3.
    for (size_t i = 0; i < sizeof settings_.dataBlock; ++i)
        settings_.dataBlock[i] = static_cast<uint8_t>(i * 7);

    ASSERT_EQ(KYVCODE_S_OKAY, activeIp(KYVOPT_IPCAM_SET_ACTIVE_IP, 4));
    chooseAnswer(kPath, kActiveIpWrite, 500);
    // The HTTP status is part of the returned code: 500 gives 4001500.
    EXPECT_EQ(4001500, activeIp(KYVOPT_IPCAM_SET_ACTIVE_IP, 4));
    // The log is stopped and its target removed before the file is read, so that it can be read
    // complete.
    kyvStopLog(0);
    kyvSetLogTarget(KYV_LOG_TARGET_NONE, nullptr);

    const std::vector<std::string> writes = requestsNamed(kPath, kActiveIpWrite);
    ASSERT_EQ(writes.size(), 2u);
    const std::string& body = writes[0];
    EXPECT_TRUE(testsupport::isWellFormedXml(body));
    // Items that occur more than once are listed with their type, since number 120 alone would
    // match three of them.
    const char* order[] = {"name=\"55\"",
                           "name=\"86\"",
                           "name=\"60\"",
                           "name=\"124\"",
                           "name=\"66\"",
                           "name=\"120\" type=\"132\"",
                           "name=\"71\"",
                           "name=\"121\" type=\"130\">4<",
                           "name=\"105\" type=\"130\"",
                           "name=\"120\" type=\"130\"",
                           "name=\"38\" type=\"7\"",
                           "name=\"123\">operator<",
                           "name=\"75\">Pa55-word<",
                           "name=\"120\" type=\"131\"",
                           "name=\"65\">0<",
                           "name=\"47\"",
                           "name=\"61\"",
                           "name=\"158\"",
                           "name=\"159\"",
                           "name=\"26\" unit=\"8\""};
    size_t at = 0;
    for (const char* item : order) {
        // Each search starts where the previous item was found, so an item that is present but too
        // early counts as missing.
        const size_t found = body.find(std::string("<Item ") + item, at);
        ASSERT_NE(found, std::string::npos) << item << " in order in " << body;
        at = found;
    }
    const std::string text = itemText(body, 26, "unit=\"8\"");
    ASSERT_EQ(text.size(), 1948u);
    // The last group holds 2 bytes, which base64 writes as three characters and a single '='.
    EXPECT_EQ(text.back(), '=');
    EXPECT_NE(text[text.size() - 2], '=');
    const std::string textPath = folder.path() + "/block.b64";
    std::ofstream(textPath) << text;
    const std::string decoded = commandOutput("base64 -d " + textPath);
    ASSERT_EQ(decoded.size(), sizeof settings_.dataBlock);
    EXPECT_EQ(0, std::memcmp(decoded.data(), settings_.dataBlock, decoded.size()));

    std::ifstream log(logPath);
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The logged failure proves that the log was active; without it, the missing password below
    // would prove nothing.
    EXPECT_NE(logText.find("ERROR(4001500)"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("Pa55-word"), std::string::npos) << logText;
}

} // namespace
