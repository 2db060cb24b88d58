// Downloads, uploads and their progress, the region pictures and the options of the tool service against the
// recorder emulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "KyvCode.h"
#include "Service.h"
#include "ToolServiceAgainstEmulator.h"
#include "WaitUntil.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

const std::string kFirmware = "F";

// The structure starts zeroed and the last byte of each field is never written, so both texts stay
// terminated even when cut.
ToolDownloadTarget targetOf(const std::string& folder, const std::string& fileName) {
    ToolDownloadTarget target{};
    std::strncpy(target.folder, folder.c_str(), sizeof target.folder - 1);
    std::strncpy(target.fileName, fileName.c_str(), sizeof target.fileName - 1);
    return target;
}

// Gives 20 x 256 = 5120 bytes. With zero bytes, CR and LF among them, an upload that treats the
// file as text would not match.
std::string allByteValues() {
    std::string bytes;
    for (int round = 0; round < 20; ++round)
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(value);
    return bytes;
}

class ToolTransferTest : public ToolServiceAgainstEmulator {
protected:
    int control(int32_t option, const void* parameter1, const void* parameter2) {
        return kyvControl(service(), option, reinterpret_cast<intptr_t>(parameter1),
                          reinterpret_cast<intptr_t>(parameter2));
    }

    // Downloads go to the out folder of the scratch folder, which is not made here: a test that
    // expects a local file writes out/.keep first.
    int download(int32_t kind, const std::string& name, const std::string& fileName) {
        ToolDownloadTarget target = targetOf(folder() + "/out", fileName);
        ToolDownloadRequest request{};
        request.kind = kind;
        std::strncpy(request.name, name.c_str(), sizeof request.name - 1);
        return control(KYVOPT_TOOL_DOWNLOAD, &target, &request);
    }

    // Uploads are read from the scratch folder itself, where writeFile puts a plain name. The kind
    // goes along as a bare C string.
    int upload(int32_t option, const std::string& kind, const std::string& fileName) {
        ToolDownloadTarget target = targetOf(folder(), fileName);
        return control(option, &target, kind.c_str());
    }

    // The request carries the service's serial id, so the expected path can be built only after
    // startRecorder has opened the service.
    std::string uploadPath() const {
        return "/Quor/ToolService/Upload?uuid=" + std::to_string(static_cast<Quor::Service*>(service())->getSerialId());
    }

    // True when Python's multipart reader finds exactly one part with this form name, file name and content. The
    // boundary is quoted for it: Python insists on the quotes that a value holding "=" needs.
    bool bodyReadsAsOnePart(const std::string& request, const std::string& formName, const std::string& fileName,
                            const std::string& contentFile) {
        const std::string typeStart = "Content-Type: multipart/form-data; boundary=";
        const size_t boundaryAt = request.find(typeStart);
        const size_t headEnd = request.find("\r\n\r\n");
        if (boundaryAt == std::string::npos || headEnd == std::string::npos)
            return false;
        // The boundary is taken as everything up to the end of its header line, so it has to be
        // that header's last parameter.
        const size_t boundaryStart = boundaryAt + typeStart.size();
        const std::string boundary = request.substr(boundaryStart, request.find("\r\n", boundaryStart) - boundaryStart);
        // Only the content type and the body make up the message; the request line and other HTTP
        // headers are dropped, and the 4 skips the blank line's CR LF CR LF.
        const std::string message =
            writeFile("message", typeStart + "\"" + boundary + "\"\r\n\r\n" + request.substr(headEnd + 4));
        const std::string script =
            "import sys\n"
            "from email.parser import BytesParser\n"
            "from email import policy\n"
            "message = BytesParser(policy=policy.default).parsebytes(open(sys.argv[1], 'rb').read())\n"
            "parts = list(message.iter_parts())\n"
            "ok = (len(parts) == 1 and parts[0].get_param('name', header='content-disposition') == sys.argv[2]\n"
            "      and parts[0].get_filename() == sys.argv[3]\n"
            "      and parts[0].get_payload(decode=True) == open(sys.argv[4], 'rb').read())\n"
            "sys.exit(0 if ok else 1)\n";
        const std::string scriptFile = writeFile("check.py", script);
        // The names and paths reach the shell unquoted, so they must hold no spaces. A missing
        // python3 also gives a non-zero result and counts as no match.
        return std::system(("python3 " + scriptFile + " " + message + " " + formName + " " + fileName + " " +
                            contentFile)
                               .c_str()) == 0;
    }
};

// The 1000 bytes come in runs of 400, so the totals 400, 800 and 1000 are reported as 40, 80 and
// 100 percent before the completion.
TEST_F(ToolTransferTest, SlowDownloadReportsEachRunThenCompletes) {
    writeFile("recorder/capability/server/K.xml", std::string(1000, 'k'));
    // Makes the out folder that the download writes into.
    writeFile("out/.keep", "");
    startRecorder({"--download-folder", folder() + "/recorder", "--slow",
                   "/Download/Quor/capability/server/K.xml=400:150"});

    ASSERT_EQ(KYVCODE_S_OKAY, download(1, "K.xml", "K.xml"));

    ASSERT_TRUE(ToolEvents::waitForEvent(service(), KYVCODE_M_TOOL_DOWNLOAD_COMPLETE));
    EXPECT_EQ((std::vector<std::string>{"4120009:40.000000", "4120009:80.000000", "4120009:100.000000",
                                        "4120007(4120019)"}),
              ToolEvents::summary(service()));
    std::ifstream file(folder() + "/out/K.xml", std::ios::binary);
    EXPECT_EQ(std::string(1000, 'k'), std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST_F(ToolTransferTest, RequestTextsThatWouldChangeTheRequestLineSendNothing) {
    writeFile("out/.keep", "");
    startRecorder();
    // The count is compared again at the end. Reading it must not raise it, or the two values
    // could never agree.
    const int32_t requestsBefore = static_cast<int32_t>(emulator().stateValue("requests"));

    // The CR LF would end the request line early and smuggle in a header line.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, download(1, "X.xml\r\nHost: y", "X.xml"));
    // A space separates the parts of a request line, so it can't stand inside the path.
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, download(999, "a b", "X.xml"));
    // The part before the line break is a well-formed name with the range 1 x 2, so only the break
    // can be the cause of the refusal.
    const char* path = "/x/roi-1-2.jpg\r\nX: y";
    RegionImageRecord record{};
    std::vector<uint8_t> buffer(16);
    record.data = buffer.data();
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_TOOL_REGION_IMAGE, path, &record));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_TOOL_DOWNLOAD, nullptr, nullptr));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(KYVOPT_TOOL_UPLOAD, nullptr, "Import"));

    EXPECT_EQ(requestsBefore, emulator().stateValue("requests"));
    EXPECT_TRUE(requestsStartingWith("GET /Download").empty());
}

TEST_F(ToolTransferTest, FirmwareUploadSendsOneFormPartAndFollowsTheRecordersProgress) {
    // The content holds every byte value, so the multipart body is also checked for carrying
    // binary data unchanged.
    const std::string content = allByteValues();
    const std::string file = writeFile("firmware.bin", content);
    startRecorder({"--upload-progress", "0,50,100,150,200"});

    EXPECT_EQ(KYVCODE_S_OKAY, upload(KYVOPT_TOOL_UPLOAD, "FirmwareUpload", "firmware.bin"));

    ASSERT_TRUE(ToolEvents::waitForEvent(service(), KYVCODE_M_TOOL_UPGRADE_COMPLETE));
    // For this kind the recorder's values run to 200 and are shown halved: 50 becomes 25 and 150
    // becomes 75. Up to 100 they are upload progress, and 100 also completes the upload; above
    // that they are upgrade progress, and 200 completes the upgrade.
    EXPECT_EQ((std::vector<std::string>{"4120003:0", "4120003:25", "4120003:50", "4120001(4120012)", "4120006:75",
                                        "4120006:100", "4120004(4120016)"}),
              ToolEvents::summary(service()));
    const std::vector<std::string> uploads = requestsStartingWith("POST " + uploadPath() + " HTTP/1.1");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_TRUE(bodyReadsAsOnePart(uploads[0], "FirmwareUpload", "firmware.bin", file));
}

TEST_F(ToolTransferTest, OtherKindsShowTheValueAndARepeatedValuePostsOnce) {
    writeFile("settings.dat", "configuration");
    startRecorder({"--upload-progress", "40,40,60"});

    EXPECT_EQ(KYVCODE_S_OKAY, upload(KYVOPT_TOOL_UPLOAD_ASYNC, "Import", "settings.dat"));

    // Waits for the last value, since no upgrade completion comes at 60. By then a second event
    // for the repeated 40 would already be in the list.
    ASSERT_TRUE(ToolEvents::waitFor(service(), [](const ToolEvent& posted) { return posted.text == "60"; }));
    // The Import kind is not halved: 40 stays 40, where a firmware upload would show 20.
    EXPECT_EQ((std::vector<std::string>{"4120003:40", "4120003:60"}), ToolEvents::summary(service()));
}

// One recorder behaviour with what it must lead to: the emulator's options, the result of the
// synchronous call, and the exact events in order.
struct UploadOutcome {
    const char* name;
    std::vector<std::string> options;
    int result;
    std::vector<std::string> events;
};

class ToolUploadOutcomeTest : public ToolTransferTest, public ::testing::WithParamInterface<UploadOutcome> {};

TEST_P(ToolUploadOutcomeTest, SynchronousUploadEndsAsTheRecorderSays) {
    writeFile("firmware.bin", "0123456789");
    // The short device time-out of 1 keeps the cases in which an awaited message never comes from
    // holding up the test.
    startRecorder(GetParam().options, 1);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetParam().result, upload(KYVOPT_TOOL_UPLOAD, "Import", "firmware.bin"));
    // A loose upper bound: the call has to return by itself even when the recorder reports no
    // completion.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    // An answer's head reaches the caller and the receive thread at once: its event may follow the return.
    const size_t expected = GetParam().events.size();
    // Waits for at least the expected number, so surplus events don't stall it; the comparison
    // below then rejects them. With no events expected it passes at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ToolEvents::summary(service()).size() >= expected; }));
    EXPECT_EQ(GetParam().events, ToolEvents::summary(service()));
}

// For a refused upload the result is 4001000 plus the HTTP status, so 500 gives 4001500, while the
// abort event has a code of its own. NoHardDisk shows that the answer's body counts too: the
// upload is reported complete, yet the call fails. The value 250 lies above 100 and so comes as
// upgrade progress, unhalved for Import, and then as a failure.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ToolUploadOutcomeTest,
    ::testing::Values(
        UploadOutcome{"UpgradeFailure", {"--upload-progress", "250"}, KYVCODE_E_UPGRADE_FAILED,
                      {"4120006:250", "4120005(4120017)"}},
        UploadOutcome{"NoCompletion", {}, KYVCODE_E_UPGRADE_FAILED, {}},
        UploadOutcome{"NoHardDisk",
                      {"--upload-progress", "100", "--body", "/Quor/ToolService/Upload=/\r\n"},
                      KYVCODE_E_UPLOAD_NOT_FOUND,
                      {"4120003:100", "4120001(4120012)"}},
        UploadOutcome{"ServerError", {"--status", "/Quor/ToolService/Upload=500"}, 4001500, {"4120002(4004001)"}},
        UploadOutcome{"NotFound", {"--status", "/Quor/ToolService/Upload=404"}, 4001404,
                      {"4120002(4120014)"}}),
    [](const ::testing::TestParamInfo<UploadOutcome>& info) { return std::string(info.param.name); });

// The recorder reports the whole file before it answers: the wait for the answer ends with the device's
// time-out, and the worker goes on with the next notification.
TEST_F(ToolTransferTest, FullProgressWithoutAnAnswerFailsAfterTheTimeOut) {
    writeFile("firmware.bin", "0123456789");
    // The answer is held back far longer than the device's time-out of 1, so the wait for it must
    // run out first.
    startRecorder({"--delay", "/Quor/ToolService/Upload=8000"}, 1);
    // The asynchronous upload returns before the answer, which leaves the test free to push
    // notifications meanwhile.
    ASSERT_EQ(KYVCODE_S_OKAY, upload(KYVOPT_TOOL_UPLOAD_ASYNC, "FirmwareUpload", "firmware.bin"));

    ASSERT_TRUE(emulator().pushNotify(progressNotification(100, "FirmwareUpload")));
    // The abort has to be seen before the next push, as it proves that the wait has ended by
    // time-out.
    ASSERT_TRUE(ToolEvents::waitForEvent(service(), KYVCODE_M_TOOL_UPLOAD_ABORT));
    // A value of 150 is shown as 75. Its arrival shows that the worker still handles notifications
    // after the abort.
    ASSERT_TRUE(emulator().pushNotify(progressNotification(150, "FirmwareUpload")));
    ASSERT_TRUE(ToolEvents::waitFor(service(), [](const ToolEvent& posted) { return posted.text == "75"; }));

    EXPECT_EQ((std::vector<std::string>{"4120003:50", "4120002(4120017)", "4120006:75"}),
              ToolEvents::summary(service()));
}

// A refused upload has had its answer: a receipt of the whole file, before or after the refusal, waits for no
// other, and the worker goes straight on with the next notification. The device's time-out is longer than the
// test's patience, so a wait for it cannot pass.
constexpr int32_t kTimeOutPastThePatience = 600;
// The emulator's option has the form path=status, so each upload is answered with 404.
const std::string kRefusedUpload = "/Quor/ToolService/Upload=404";

TEST_F(ToolTransferTest, FullProgressAfterARefusalWaitsForNoAnswer) {
    writeFile("firmware.bin", "0123456789");
    startRecorder({"--status", kRefusedUpload}, kTimeOutPastThePatience);
    ASSERT_EQ(4001404, upload(KYVOPT_TOOL_UPLOAD, "FirmwareUpload", "firmware.bin"));
    // The abort event may come after the call has returned. Waiting for it here fixes its place as
    // the first event in the list below.
    ASSERT_TRUE(ToolEvents::waitForEvent(service(), KYVCODE_M_TOOL_UPLOAD_ABORT));

    // 100 stands for the whole file received and is shown as 50. If it started a wait for an
    // answer, the 75 of the next notification would not come within the test's patience.
    ASSERT_TRUE(emulator().pushNotify(progressNotification(100, "FirmwareUpload")));
    ASSERT_TRUE(emulator().pushNotify(progressNotification(150, "FirmwareUpload")));
    ASSERT_TRUE(ToolEvents::waitFor(service(), [](const ToolEvent& posted) { return posted.text == "75"; }));

    EXPECT_EQ((std::vector<std::string>{"4120002(4120014)", "4120003:50", "4120006:75"}),
              ToolEvents::summary(service()));
}

// The answer is held back so that the receipt comes first and its wait is under way when the refusal comes (a
// machine too busy to take the receipt within the hold shows the order of the case above).
TEST_F(ToolTransferTest, ARefusalEndsTheWaitOfAReceiptOfTheWholeFile) {
    writeFile("firmware.bin", "0123456789");
    startRecorder({"--status", kRefusedUpload, "--delay", "/Quor/ToolService/Upload=5000"}, kTimeOutPastThePatience);
    // The upload must be asynchronous here, because the receipt has to be pushed while the answer
    // is still outstanding.
    ASSERT_EQ(KYVCODE_S_OKAY, upload(KYVOPT_TOOL_UPLOAD_ASYNC, "FirmwareUpload", "firmware.bin"));

    ASSERT_TRUE(emulator().pushNotify(progressNotification(100, "FirmwareUpload")));
    // With the long device time-out, an abort within the test's patience can come only from the
    // refusal itself.
    ASSERT_TRUE(ToolEvents::waitForEvent(service(), KYVCODE_M_TOOL_UPLOAD_ABORT));
    ASSERT_TRUE(emulator().pushNotify(progressNotification(150, "FirmwareUpload")));
    ASSERT_TRUE(ToolEvents::waitFor(service(), [](const ToolEvent& posted) { return posted.text == "75"; }));

    std::vector<std::string> events = ToolEvents::summary(service());
    // Guards the sort below, which needs a last element to leave out.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("4120006:75", events.back());
    // The abort and the 50 may come in either order, so these two are sorted as text. The 75 stays
    // outside the sort because it must come last.
    std::sort(events.begin(), events.end() - 1);
    EXPECT_EQ((std::vector<std::string>{"4120002(4120014)", "4120003:50", "4120006:75"}), events);
}

TEST_F(ToolTransferTest, UnknownOptionClosesTheService) {
    startRecorder();

    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, control(999, nullptr, nullptr));

    // This option is valid and succeeds on an open service, as the cancel test shows; here it
    // answers 0 because the unknown option before it closed the service. The two info calls answer
    // the same.
    EXPECT_EQ(0, control(KYVOPT_TOOL_SET_NOTIFY_CODE, nullptr, nullptr));
    EXPECT_EQ(0, kyvGetInfo(service(), 54, 0, 0));
    EXPECT_EQ(0, kyvSetInfo(service(), 52, 0, 0));
}

TEST_F(ToolTransferTest, NoConnectionToTheRecorderFailsEveryOption) {
    startRecorder();
    // The process ends after the login, so the device and service are still open and only the
    // connection is gone.
    emulator().kill();

    EXPECT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, control(KYVOPT_TOOL_SET_NOTIFY_CODE, nullptr, nullptr));
}

TEST_F(ToolTransferTest, CancelReleasesThePacketAndAnswersZero) {
    startRecorder();
    EXPECT_EQ(0, control(KYVOPT_TOOL_CANCEL, nullptr, nullptr));
    // Cancelling, unlike an unknown option, leaves the service usable: the next option still
    // succeeds.
    EXPECT_EQ(KYVCODE_S_OKAY, control(KYVOPT_TOOL_SET_NOTIFY_CODE, nullptr, nullptr));
}

TEST_F(ToolTransferTest, RegionPictureNameIsCopiedAndCut) {
    writeFile("recorder/image/ipcam/roi/7", "cam7-640-480.jpg");
    writeFile("recorder/image/ipcam/roi/8", std::string(300, 'n'));
    startRecorder({"--download-folder", folder() + "/recorder"});
    // The 16 extra bytes and the # filling reveal a write past the size the service may use.
    char name[KYV_REGION_IMAGE_NAME_SIZE + 16];
    std::memset(name, '#', sizeof name);

    int32_t number = 7;
    EXPECT_EQ(KYVCODE_S_OKAY, control(KYVOPT_TOOL_REGION_IMAGE_NAME, &number, name));
    EXPECT_STREQ("cam7-640-480.jpg", name);
    number = 8;
    EXPECT_EQ(KYVCODE_S_OKAY, control(KYVOPT_TOOL_REGION_IMAGE_NAME, &number, name));
    // The 300 characters are cut to 255 and followed by a terminator; without one the string would
    // run on into the # filling.
    EXPECT_EQ(std::string(255, 'n'), std::string(name));
    EXPECT_EQ('#', name[KYV_REGION_IMAGE_NAME_SIZE]);
    // No file is served for 9, so the 404 of the recorder comes back as 4001404.
    number = 9;
    EXPECT_EQ(4001404, control(KYVOPT_TOOL_REGION_IMAGE_NAME, &number, name));
    // A null number answers 0, not an error code.
    EXPECT_EQ(0, control(KYVOPT_TOOL_REGION_IMAGE_NAME, nullptr, name));

    // One request for picture 7 shows that its name was fetched once and that the later calls
    // asked for their own numbers.
    EXPECT_EQ(1u, requestsStartingWith("GET /Download/Quor/image/ipcam/roi/7 HTTP/1.1").size());
}

TEST_F(ToolTransferTest, RegionPictureFillsTheRecordFromNameAndFrameHeader) {
    const std::string jpeg = folder() + "/picture.jpg";
    // The picture is really 176 x 144 while its served name says 640-480, so the two sizes in the
    // record can't be mixed up unnoticed.
    ASSERT_EQ(0, std::system(("ffmpeg -loglevel error -f lavfi -i testsrc=size=176x144 -frames:v 1 -y " + jpeg)
                                 .c_str()));
    // ffprobe gives an independent reading of the size as width,height, the form in which the
    // record's values are put together below.
    const std::string probe = folder() + "/probe.txt";
    ASSERT_EQ(0, std::system(("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " +
                              jpeg + " > " + probe)
                                 .c_str()));
    std::string probed;
    std::getline(std::ifstream(probe), probed);
    // One byte more than the buffer below holds, the smallest picture that must be refused.
    writeFile("big.bin", std::string(KYV_REGION_IMAGE_MAX_SIZE + 1, 'b'));
    startRecorder({"--file", "/x/roi-640-480.jpg=" + jpeg, "--file", "/x/big-1-2.jpg=" + folder() + "/big.bin"});
    std::vector<uint8_t> buffer(KYV_REGION_IMAGE_MAX_SIZE);
    RegionImageRecord record{};
    record.data = buffer.data();

    ASSERT_EQ(KYVCODE_S_OKAY, control(KYVOPT_TOOL_REGION_IMAGE, "/x/roi-640-480.jpg", &record));
    EXPECT_EQ(640, record.visualWidth);
    EXPECT_EQ(480, record.visualHeight);
    EXPECT_EQ(probed, std::to_string(record.pictureWidth) + "," + std::to_string(record.pictureHeight));
    std::ifstream file(jpeg, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(file), {});
    ASSERT_EQ(static_cast<int32_t>(bytes.size()), record.dataLength);
    EXPECT_EQ(0, std::memcmp(bytes.data(), buffer.data(), bytes.size()));

    // The refused picture must leave the record as it was: its name alone would have changed the
    // visual range to 1 x 2.
    const RegionImageRecord before = record;
    EXPECT_EQ(KYVCODE_E_BUFFER_FULL, control(KYVOPT_TOOL_REGION_IMAGE, "/x/big-1-2.jpg", &record));
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof record));
}

TEST_F(ToolTransferTest, SettingsConversationRunsOnTheToolPathWithAction15) {
    startRecorder({"--setting-reply", "0=0/-1/5:five"});
    // The service writes the reply into these buffers through the item's pointers, so they have to
    // outlive both info calls.
    char value[256] = {};
    char key[256] = {};
    SettingItem item{};
    // Kind 5 and index -1 match the emulator's reply text, which carries -1 and 5 before the value
    // five.
    item.kind = 5;
    item.index = -1;
    item.value = value;
    item.key = key;

    ASSERT_EQ(KYVCODE_S_OKAY, kyvGetInfo(service(), 53, reinterpret_cast<intptr_t>(&item), 0));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvGetInfo(service(), 54, reinterpret_cast<intptr_t>(&item), 0));

    EXPECT_STREQ("five", value);
    const std::vector<std::string> posts = requestsStartingWith("POST /Quor/ToolService HTTP/1.1");
    // The two info calls together make a single POST, and the value is there once the second has
    // returned.
    ASSERT_EQ(1u, posts.size());
    EXPECT_NE(std::string::npos, posts[0].find("<Action name=\"15\""));
}

} // namespace
} // namespace tooltest
