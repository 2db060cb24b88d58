// The advanced IP-camera requests and the region picture end to end: the real settings library and SDK,
// logged into the recorder emulator through the connection manager with the recorder selected in the setup
// tree. The emulator answers the stream query from seeded reply items and records what a write sends; its
// download folder names the cameras' region pictures, which it serves as files.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "XmlPath.h"
#include "core/DVRConnectManager.h"
#include "interface/setup/camera/IfCameraIpCamAdvExposure.h"
#include "interface/setup/camera/IfCameraIpCamAdvStream.h"
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"

namespace {

using testsupport::RecorderEmulatorProcess;

// Starts an emulator process for each test, logs a real session into it and drives one request
// object, then checks both the record that object holds and the requests the emulator wrote to its
// record file. AgainstEmulator owns the process and the session; its open() takes the options that
// differ between fixtures. One derived fixture seeds setting replies and picks posted bodies by
// XPath, the other makes pictures with ImageMagick and serves them. Request objects are built in
// the test bodies, after SetUp has opened the session.
std::vector<std::string> loggingIn(const std::string& recordPath, std::vector<std::string> options) {
    options.insert(options.end(), {"--user", "ops:s3cret", "--port", "0", "--record", recordPath});
    return options;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A session with the emulator that the test's options describe.
class AgainstEmulator : public ::testing::Test {
protected:
    // A fatal assertion returns from this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The emulator starts first, since the session needs
    // the port it got for "--port 0".
    void open(std::vector<std::string> options) {
        emulator = std::make_unique<RecorderEmulatorProcess>(loggingIn(recordPath, std::move(options)));
        ASSERT_TRUE(emulator->started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
    }
    // GoogleTest also calls this after a SetUp that failed, so it can run on a session that was
    // never opened. It closes the session while the emulator process still exists.
    void TearDown() override { session.close(); }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    // Initialised from scratch, so it has to stay declared below it.
    std::string recordPath = scratch.file("requests.record");
    std::unique_ptr<RecorderEmulatorProcess> emulator;
    // Declared last and so destroyed first, before the emulator it talks to.
    setuptest::SelectedRecorderSession session;
};

class CameraAdvAgainstEmulator : public AgainstEmulator {
protected:
    void SetUp() override {
        // The stream query (Request 81) of camera 0: two streams, the first one H.264.
        ASSERT_NO_FATAL_FAILURE(open({"--setting-reply", "81=2120002/0/70/type=82:2", "--setting-reply",
                                      "81=2120002/0/20/index=0:H264"}));
    }

    // The settings requests that carry a Request of this group for camera 0.
    std::vector<std::string> requestsOfCamera0(int group) const {
        std::vector<std::string> found;
        // For group 2120002 this gives /Action/Request[@group=2120002][@uid=0]. A body is kept
        // once however many of its requests match, so the result counts posts.
        const std::string request = "/Action/Request[@group=" + std::to_string(group) + "][@uid=0]";
        for (const std::string& body :
             RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService")) {
            if (testsupport::xpathOf(body, "count(" + request + ")") != "0") {
                found.push_back(body);
            }
        }
        return found;
    }
};

TEST_F(CameraAdvAgainstEmulator, TheStreamRecordHoldsTheCamerasAnswer) {
    IfCameraIpCamAdvStream stream;
    CameraStreamBlock* record = stream.record();
    // getStream sends the record as the caller left it, so the selector has to be set here;
    // setStream puts a 1 in that word itself.
    record->selector = 1;

    stream.getStream(record, 0);

    const auto* bytes = reinterpret_cast<const char*>(record);
    int32_t streams = 0;
    // Read by byte offset and not by field name, so the test also pins where the answer lands: the
    // count from the reply item type=82:2 at byte 20, the codec name from index=0:H264 at byte 36.
    std::memcpy(&streams, bytes + 20, sizeof streams);
    EXPECT_EQ(streams, 2);
    EXPECT_STREQ(bytes + 36, "H264");
    EXPECT_EQ(requestsOfCamera0(2120002).size(), 1u);
}

TEST_F(CameraAdvAgainstEmulator, AnExposureWriteCarriesTheAreaAndItsRectangle) {
    auto exposure = std::make_unique<IfCameraIpCamAdvExposure>();
    IpCamExposureBlock* record = exposure->record();
    record->exposureArea = 2;
    const int64_t rectangle[4] = {0, 0, 480, 270};
    // The rectangle goes into slots 1 to 4 of customArea, each eight bytes wide: 32 bytes from
    // offset 40 up to the record's end at 72. Slot 0 stays out of it.
    std::memcpy(&record->customArea[1], rectangle, sizeof rectangle);

    EXPECT_EQ(exposure->setExposure(record, 0), 1);

    const std::vector<std::string> writes = requestsOfCamera0(2120009);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(testsupport::xpathOf(writes[0], "string(//Item[@name=65][@type=126])"), "2");
    // The rectangle travels as one text item with dashes between its numbers. substring-after
    // drops all up to the first dash, so the part in front is left unchecked.
    EXPECT_EQ(testsupport::xpathOf(writes[0], "count(//Item[@name=97][@type=127])"), "1");
    EXPECT_EQ(testsupport::xpathOf(writes[0], "substring-after(//Item[@name=97][@type=127], '-')"),
              "0-0-480-270");
}

// Cameras 0 to 5; the download folder names the pictures of cameras 3, 4 (a PNG) and 5.
class RegionImageAgainstEmulator : public AgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "320x240", "xc:gray", jpeg}));
        ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "64x48", "xc:white", smallJpeg}));
        ASSERT_TRUE(testsupport::CapturedProgram::run({"convert", "-size", "32x32", "xc:red", png}));
        // The sizes in the names differ from the pixels: camera 3 is named 1920-1080 but gets a
        // 320x240 picture, so a value can be traced to its source. Camera 4's .jpg name serves PNG
        // bytes.
        names(3, "/roi/cam3-1920-1080.jpg");
        names(4, "/roi/cam4-800-600.jpg");
        names(5, "/roi/cam5-704-576.jpg");
        // Only the download folder's pictures: the recorder offers none of its own.
        ASSERT_NO_FATAL_FAILURE(
            open({"--cameras", "6", "--download-folder-only", "--download-folder", scratch.file("recorder"),
                  "--file", "/roi/cam3-1920-1080.jpg=" + jpeg, "--file", "/roi/cam4-800-600.jpg=" + png,
                  "--file", "/roi/cam5-704-576.jpg=" + smallJpeg}));
    }

    // Writes a file named after the camera number that holds the picture's path. The emulator
    // serves recorder/image/ipcam/roi/3 as /Download/Quor/image/ipcam/roi/3, and its text
    // /roi/cam3-1920-1080.jpg is what the second request asks for.
    void names(int camera, const std::string& name) {
        std::filesystem::create_directories(scratch.file("recorder/image/ipcam/roi"));
        scratch.write("recorder/image/ipcam/roi/" + std::to_string(camera), name);
    }

    // The picture requests the emulator has seen: names and pictures.
    std::vector<std::string> pictureRequests() const {
        std::vector<std::string> found;
        for (const std::string& request : RecorderEmulatorProcess::readRecord(recordPath)) {
            if (request.rfind("GET /Download/Quor/image/ipcam/roi/", 0) == 0 ||
                request.rfind("GET /roi/", 0) == 0) {
                // The search starts at 4, behind "GET ", and finds the space that ends the path,
                // so "GET /roi/a.jpg HTTP/1.1" becomes "GET /roi/a.jpg".
                found.push_back(request.substr(0, request.find(' ', 4)));
            }
        }
        return found;
    }

    static std::string identified(const std::string& path) {
        const auto output = testsupport::CapturedProgram::run({"identify", "-format", "%w %h", path});
        return output ? std::string(output->begin(), output->end()) : "identify failed";
    }

    static std::string sizeOf(const RegionImageRecord& image) {
        return std::to_string(image.pictureWidth) + " " + std::to_string(image.pictureHeight);
    }

    static std::string dataOf(const RegionImageRecord& image) {
        return std::string(reinterpret_cast<const char*>(image.data), static_cast<size_t>(image.dataLength));
    }

    // Bytes behind the picture data that a fetch left other than zero.
    static bool zeroBehindTheData(const RegionImageRecord& image) {
        const uint8_t* data = image.data;
        // Starts at the first byte after the data and returns true when the rest of the buffer is
        // zero. With dataLength 0 the whole buffer is checked.
        for (int at = image.dataLength; at < KYV_REGION_IMAGE_MAX_SIZE; ++at) {
            if (data[at] != 0) {
                return false;
            }
        }
        return true;
    }

    std::string jpeg = scratch.file("gray.jpg");
    std::string smallJpeg = scratch.file("white.jpg");
    std::string png = scratch.file("red.png");
    std::unique_ptr<IfCameraIpCamRegionImage> regionImage;

    void makeRequest() { regionImage = std::make_unique<IfCameraIpCamRegionImage>(); }
};

TEST_F(RegionImageAgainstEmulator, AJpegPictureGivesItsVisualRangeAndFrameSize) {
    makeRequest();
    ASSERT_TRUE(regionImage->fetchImage(3));

    const RegionImageRecord& image = *regionImage->getImageData();
    EXPECT_EQ(image.visualWidth, 1920);
    EXPECT_EQ(image.visualHeight, 1080);
    EXPECT_EQ(sizeOf(image), identified(jpeg));
    EXPECT_EQ(dataOf(image), fileBytes(jpeg));
    EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"GET /Download/Quor/image/ipcam/roi/3",
                                                           "GET /roi/cam3-1920-1080.jpg"}));
}

TEST_F(RegionImageAgainstEmulator, APngPictureHasNoFrameSize) {
    makeRequest();
    ASSERT_TRUE(regionImage->fetchImage(4));

    const RegionImageRecord& image = *regionImage->getImageData();
    EXPECT_EQ(image.visualWidth, 800);
    EXPECT_EQ(image.visualHeight, 600);
    // Only the frame size is missing for a PNG: the picture is really 32 by 32, yet the fetch
    // succeeds, the name still gives 800 by 600, and the bytes arrive whole.
    EXPECT_EQ(sizeOf(image), "0 0");
    EXPECT_EQ(dataOf(image), fileBytes(png));
}

TEST_F(RegionImageAgainstEmulator, ACameraWithoutAPictureFailsAfterItsNameRequest) {
    makeRequest();
    EXPECT_FALSE(regionImage->fetchImage(2));
    EXPECT_EQ(regionImage->getImageData()->dataLength, 0);
    EXPECT_EQ(pictureRequests(), std::vector<std::string>{"GET /Download/Quor/image/ipcam/roi/2"});

    // After a picture, a failed fetch leaves nothing of it.
    ASSERT_TRUE(regionImage->fetchImage(3));
    // Kept to show that a failed fetch empties the same buffer and does not replace it.
    const uint8_t* buffer = regionImage->getImageData()->data;
    EXPECT_FALSE(regionImage->fetchImage(2));

    const RegionImageRecord& image = *regionImage->getImageData();
    EXPECT_EQ(image.dataLength, 0);
    EXPECT_EQ(image.visualWidth, 0);
    EXPECT_EQ(image.pictureWidth, 0);
    EXPECT_EQ(image.data, buffer);
    EXPECT_TRUE(zeroBehindTheData(image));
    // One for the first failed fetch, two for camera 3, one for the second failed fetch.
    EXPECT_EQ(pictureRequests().size(), 4u);
}

TEST_F(RegionImageAgainstEmulator, ASecondFetchLeavesOnlyTheSecondCamerasPicture) {
    makeRequest();
    ASSERT_TRUE(regionImage->fetchImage(3));
    ASSERT_TRUE(regionImage->fetchImage(5));

    const RegionImageRecord& image = *regionImage->getImageData();
    EXPECT_EQ(image.visualWidth, 704);
    EXPECT_EQ(image.visualHeight, 576);
    EXPECT_EQ(sizeOf(image), "64 48");
    EXPECT_EQ(dataOf(image), fileBytes(smallJpeg));
    // Makes sure the second picture is the shorter one; otherwise leftovers of the first would be
    // overwritten and the zero check below would prove nothing.
    EXPECT_LT(image.dataLength, static_cast<int>(fileBytes(jpeg).size()));
    EXPECT_TRUE(zeroBehindTheData(image));
}

TEST_F(RegionImageAgainstEmulator, ABusyToolServiceFailsAtOnceWithoutARequest) {
    makeRequest();
    constexpr int kToolService = 10;
    ASSERT_NE(session.manager->getServiceHandle(session.recorder, kToolService, true), nullptr);

    QElapsedTimer clock;
    clock.start();
    const bool fetched = regionImage->fetchImage(3);
    const qint64 elapsed = clock.elapsed();
    // Returned ahead of the checks, so that the service is free when TearDown closes the session.
    session.manager->returnServiceHandle(session.recorder, kToolService);

    EXPECT_FALSE(fetched);
    // Far below any wait for the held service, yet loose enough for a loaded sanitizer build.
    EXPECT_LT(elapsed, 1000);
    EXPECT_EQ(regionImage->getImageData()->dataLength, 0);
    EXPECT_TRUE(pictureRequests().empty());
}

} // namespace
