// Recording status by month and by day (options 33 and 34) against the recorder emulator.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../Setting/ServiceAgainstEmulator.h"
#include "KyvCode.h"
#include "ScratchFolder.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

constexpr int32_t kPlayback = 2;
// Marks bytes that nobody has written. It lies outside the digits 0 to 9 that the replies here
// carry, so an untouched byte cannot be mistaken for a status.
constexpr uint8_t kUntouched = 0xEE;
// Counts from the first status byte to the end of the structure, which is the most a reply may
// fill.
constexpr size_t kStatusSize = sizeof(KyvRecordStatusInfo) - KYV_RECORD_STATUS_OFFSET;
static_assert(offsetof(KyvRecordStatusInfo, status) == KYV_RECORD_STATUS_OFFSET, "the clients read from byte 17");
// Adds the offset of the time within the record to that of the seconds within the time, so a
// change to either structure stops the build.
static_assert(offsetof(KyvRecordStatusInfo, time) + offsetof(KyvTime, high) == 8, "the clients write the time at byte 8");

// std::tm counts years from 1900 and months from 0, so January 2025 is 125 and 0. timegm reads the
// fields as UTC, which keeps the results independent of the machine's time zone: utc(2025, 1, 1)
// is 1735689600.
long long utc(int year, int month, int day, int hour = 0) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    return timegm(&date);
}

// January 2025 of camera 3: recorded from the 10th, 06:00, except the 20th to the 24th.
const long long kJanuary = utc(2025, 1, 1);
// Starting at 06:00 separates the two views: the 10th counts as recorded in the month, while its
// first six hours stay empty in the day.
const std::string kRecordingStart = std::to_string(utc(2025, 1, 10, 6));
// The end is midnight at the start of the 25th, so the 24th is the last empty day and the 25th
// counts as recorded again.
const std::string kGap = "3=" + std::to_string(utc(2025, 1, 20)) + "-" + std::to_string(utc(2025, 1, 25));

// The record with a guard byte behind it.
struct GuardedRecord {
    KyvRecordStatusInfo record;
    // A single byte needs no alignment, so it sits directly behind the record and is the first
    // thing a copy one byte too long would change.
    uint8_t guard;
};

std::string statusReply(const std::string& section) {
    return "<?xml version=\"1.0\"?><Action name=\"17\">" + section + "</Action>";
}

// The attributes are free text so that a test can announce a number that does not match the length
// of the values.
std::string item26(const std::string& attributes, const std::string& text) {
    return "<Response name=\"53\"><Item name=\"26\" " + attributes + ">" + text + "</Item></Response>";
}

// Each test fills the guarded record, asks for a month or a day and then reads which status bytes
// changed. Replies come either from the emulator's recording times or from a text the test sets
// beforehand.
class RecordStatusTest : public ServiceAgainstEmulator {
protected:
    void openPlayback(std::vector<std::string> options = {}) {
        // Appended to the caller's options, so the recording start and gap hold for the whole
        // fixture.
        options.insert(options.end(), {"--recording-start", kRecordingStart, "--recording-gap", kGap});
        startRecorder(std::move(options));
        service_ = open(kPlayback);
        ASSERT_NE(service_, nullptr);
    }
    // Has to run before each request whose result is inspected, or the previous answer would still
    // be in the status area. The fill covers the guard too; afterwards only the request fields are
    // set. The January 2025 times fit the 32-bit seconds.
    void resetRecord(int32_t camera, long long time) {
        std::memset(&guarded_, kUntouched, sizeof guarded_);
        guarded_.record.cameraId = camera;
        guarded_.record.time = {KYV_TIME_LINUX, static_cast<uint32_t>(time), 0};
        guarded_.record.dataType = 1;
    }
    int ask(int32_t option) { return kyvControl(service_, option, reinterpret_cast<intptr_t>(&guarded_.record), 0); }
    void answerWith(const std::string& reply, const std::string& slots = "month") {
        ASSERT_EQ(200, emulator().control("POST", "/emulator/recorded-media?slots=" + slots, reply));
    }
    // The status area as digits, up to the first byte left untouched.
    std::string statusText() const {
        std::string text;
        for (uint8_t value : guarded_.record.status) {
            if (value == kUntouched)
                break;
            // Values above 9 show as '?'. A status stored as the character '1', which is 49, would
            // therefore fail the comparison instead of passing as a 1.
            text += value <= 9 ? static_cast<char>('0' + value) : '?';
        }
        return text;
    }

    void startLog() {
        ASSERT_EQ(KYVCODE_S_OKAY, kyvSetLogTarget(KYV_LOG_TARGET_FILE, logFolder_.file("sdk.log").c_str()));
        ASSERT_EQ(KYVCODE_S_OKAY, kyvStartLog(0, 1));
    }
    std::string stopLog() {
        // Logging is stopped and its target switched away first, so nothing is added while the
        // file is read.
        kyvStopLog(0);
        kyvSetLogTarget(KYV_LOG_TARGET_NONE, nullptr);
        std::ifstream in(logFolder_.file("sdk.log"));
        std::ostringstream log;
        log << in.rdbuf();
        return log.str();
    }

    KyvHandle service_ = nullptr;
    GuardedRecord guarded_{};
    testsupport::ScratchFolder logFolder_;
};

TEST_F(RecordStatusTest, MonthRequestIsPostedAsWrittenAndItsDaysEndWithAZeroByte) {
    openPlayback();
    resetRecord(3, kJanuary);
    ASSERT_EQ(KYVCODE_S_OKAY, ask(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS));

    const std::vector<std::string> requests = recordedRequests();
    ASSERT_FALSE(requests.empty());
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // beginning of the request. The path is expected without a leading slash.
    EXPECT_EQ(0u, requests.back().rfind("POST RecordedMedia HTTP/1.1\r\n", 0)) << requests.back();
    const std::vector<std::string> bodies = postedBodies("RecordedMedia");
    ASSERT_EQ(1u, bodies.size());
    const std::string& body = bodies[0];
    EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
    EXPECT_NE(std::string::npos, body.find("<Action name=\"17\" uid=\"" + std::to_string(serialIdOf(service_)) + "\">"));
    EXPECT_NE(std::string::npos, body.find("<Request name=\"53\" uid=\"3\">")) << body;
    EXPECT_NE(std::string::npos, body.find("<Item name=\"120\">1</Item>")) << body;
    // The time is written as its format, seconds and second part joined by hyphens, here
    // LINUX-1735689600-0.
    EXPECT_NE(std::string::npos, body.find("<Item name=\"28\" type=\"80\">LINUX-" + std::to_string(kJanuary) + "-0</Item>"))
        << body;

    // Days 1 to 9 before the recording, 20 to 24 in the gap; 31 values and the 0 byte.
    const std::string days = "000000000" "1111111111" "00000" "1111111";
    // 9 + 10 + 5 + 7 values fill indexes 0 to 30. The added "0" is the terminating byte at index
    // 31, which statusText shows as a digit because it stops only at the fill value.
    EXPECT_EQ(days + "0", statusText());
    EXPECT_EQ(0, guarded_.record.status[31]);
    EXPECT_EQ(kUntouched, guarded_.record.status[32]);
    EXPECT_EQ(kUntouched, guarded_.guard);
}

TEST_F(RecordStatusTest, DayRequestGivesOneValuePerSlotWithoutTerminatingByte) {
    openPlayback();
    // With no reply text given, the values follow the recording times, now in the slots of a day.
    answerWith("", "day");
    resetRecord(3, utc(2025, 1, 10));
    ASSERT_EQ(KYVCODE_S_OKAY, ask(KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS));
    // Six empty hours and eighteen recorded ones make 24 values. Index 24 keeps the fill value, so
    // unlike a month, a day gets no zero byte behind it.
    EXPECT_EQ("000000" "111111111111111111", statusText());
    EXPECT_EQ(kUntouched, guarded_.record.status[24]);
}

TEST_F(RecordStatusTest, RepliesThatAreNoValidAnswerAndBoundedCopies) {
    startLog();
    openPlayback();
    const std::string digits31 = "0101010101010101010101010101010";
    struct Case {
        const char* name;
        int32_t camera;
        std::string reply;
        int expected;
        // The status afterwards, up to the first untouched byte.
        std::string status;
    };
    // Rejected replies leave the record as it was, and so does an accepted one without sections.
    // Where more values are announced than the text holds, copying ends with the text and one zero
    // byte: 40 announced over "1101" gives 1, 1, 0, 1, 0. Camera -1 names no camera, so a reply
    // for camera 5 is accepted.
    const std::vector<Case> cases = {
        {"uid of another camera", 3, statusReply("<Response name=\"53\" uid=\"5\"><Item name=\"26\" unit=\"1\" number=\"2\">1</Item></Response>"),
         KYVCODE_E_NETWORK_MALFORMED_ANSWER, ""},
        {"no camera accepts any uid", -1,
         statusReply("<Response name=\"53\" uid=\"5\"><Item name=\"26\" unit=\"1\" number=\"32\">" + digits31 + "</Item></Response>"),
         KYVCODE_S_OKAY, digits31 + "0"},
        {"action 18", 3, "<Action name=\"18\">" + item26("unit=\"1\" number=\"2\"", "1") + "</Action>",
         KYVCODE_E_NETWORK_MALFORMED_ANSWER, ""},
        {"unit 2", 3, statusReply(item26("unit=\"2\" number=\"2\"", "1")), KYVCODE_E_NETWORK_MALFORMED_ANSWER, ""},
        {"no sections", 3, statusReply(""), KYVCODE_S_OKAY, ""},
        {"number beyond the text", 3, statusReply(item26("unit=\"1\" number=\"40\"", "1101")), KYVCODE_S_OKAY, "11010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith(c.reply);
        resetRecord(c.camera, kJanuary);
        EXPECT_EQ(c.expected, ask(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS));
        EXPECT_EQ(c.status, statusText());
        EXPECT_EQ(kUntouched, guarded_.guard);
    }
    EXPECT_NE(std::string::npos, stopLog().find("camera id mismatch"));
    const std::vector<std::string> bodies = postedBodies("RecordedMedia");
    // Rejected replies were posted for as well, so the bodies line up with the cases and index 1
    // is the request for camera -1.
    ASSERT_EQ(cases.size(), bodies.size());
    EXPECT_NE(std::string::npos, bodies[1].find("<Request name=\"53\">")) << bodies[1];
    EXPECT_EQ(std::string::npos, bodies[1].find("<Request name=\"53\" uid")) << bodies[1];
}

TEST_F(RecordStatusTest, AnnouncedValuesBeyondTheRecordStopAtItsLastByte) {
    openPlayback();
    // 2000 values are more than the status area holds, so the size of the record has to end the
    // copy rather than the announced number or the text.
    answerWith(statusReply(item26("unit=\"1\" number=\"2000\"", std::string(2000, '1'))));
    resetRecord(3, kJanuary);
    ASSERT_EQ(KYVCODE_S_OKAY, ask(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS));
    // The area is filled to its last byte with values, leaving no room for a terminating zero even
    // in a month; the guard behind it keeps its fill.
    EXPECT_EQ(std::string(kStatusSize, '1'), statusText());
    EXPECT_EQ(kUntouched, guarded_.guard);

    answerWith(statusReply(item26("unit=\"1\" number=\"2000\"", std::string(2000, '1'))), "day");
    resetRecord(3, kJanuary);
    ASSERT_EQ(KYVCODE_S_OKAY, ask(KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS));
    EXPECT_EQ(std::string(kStatusSize, '1'), statusText());
    EXPECT_EQ(kUntouched, guarded_.guard);
}

TEST_F(RecordStatusTest, FailedPostIsLoggedAndLeavesTheRecordUntouched) {
    startLog();
    openPlayback({"--status", "RecordedMedia=503"});
    resetRecord(3, kJanuary);
    // The HTTP status is added to the base code, giving the 4001503 that the log line below names.
    EXPECT_EQ(KYVCODE_E_NETWORK_HTTP_ERROR + 503, ask(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS));
    EXPECT_EQ("", statusText());
    // A zero record address is refused with a different code from that of a failed post.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service_, KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS, 0, 0));
    const std::string log = stopLog();
    EXPECT_NE(std::string::npos, log.find("doHttpPostRequest(\"RecordedMedia\", xmlContent, &httpResponse) return ERROR(4001503)"))
        << log;
}

} // namespace
