// The advanced IP-camera requests as the settings library's stand-in sees them, over the real command gate
// and connection manager with emulator A connected: which action each get and set sends with which records,
// what a get reports, and what a busy camera service or a missing record sends (nothing).
#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtMessageCapture.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/camera/IfCameraIpCamAdvExposure.h"
#include "interface/setup/camera/IfCameraIpCamAdvIva.h"
#include "interface/setup/camera/IfCameraIpCamAdvMfz.h"
#include "interface/setup/camera/IfCameraIpCamAdvMotionDetection.h"
#include "interface/setup/camera/IfCameraIpCamAdvPreference.h"
#include "interface/setup/camera/IfCameraIpCamAdvPrivacyMask.h"
#include "interface/setup/camera/IfCameraIpCamAdvRoi.h"
#include "interface/setup/camera/IfCameraIpCamAdvSmartStream.h"
#include "interface/setup/camera/IfCameraIpCamAdvStream.h"
#include "interface/setup/camera/IfCameraIpCamAdvVideoAdjust.h"

namespace setuptest {
namespace {

constexpr int kCameraService = 5;
// Equal to the service number but used apart from it: this one goes out as the first argument of
// the action, the service number goes to the connection manager.
constexpr int32_t kCamera = 5;
// What the test writes into every word of a record before a request.
constexpr int32_t kWritten = 7;

// Words of the records, so that the stream and exposure words at 8 and 0 can be told apart.
using Words = std::vector<int32_t>;

// Round brackets matter: this makes bytes / 4 words of value 7, so a 12-byte colour record gives
// three. Braces would mean a list of two elements.
Words written(size_t bytes) {
    return Words(bytes / sizeof(int32_t), kWritten);
}

Words wordsOf(const std::vector<uint8_t>& bytes) {
    Words words(bytes.size() / sizeof(int32_t));
    std::memcpy(words.data(), bytes.data(), words.size() * sizeof(int32_t));
    return words;
}

// Counts the trace lines that begin with this text; a request that goes out writes one, so the
// count tells sent requests from those that stopped earlier.
int countExecuteLines(const testsupport::QtMessageCapture& capture) {
    int lines = 0;
    for (const QString& message : capture.messages()) {
        lines += message.startsWith(QStringLiteral("execute ret ")) ? 1 : 0;
    }
    return lines;
}

// What a request sends in place of the words the test wrote.
enum class Sent { AsWritten, Zeroed, OneAtWord0, OneAtWord2 };

struct Route {
    // checkRoute reads the prefix: a name starting with get is judged as true or false, another
    // one by its result code.
    const char* name;
    int id;
    size_t bytes;
    Sent sent;
    // The method's answer: a get's true or false as 1 or 0, a set's result, nothing for a get that reports
    // nothing.
    std::function<std::optional<int>(void* record, const QUuid& recorder)> run;
};

// One object of each request class; the exposure one holds a whole capability reader.
struct AdvRequests {
    IfCameraIpCamAdvPreference preference;
    IfCameraIpCamAdvExposure exposure;
    IfCameraIpCamAdvPrivacyMask masks;
    IfCameraIpCamAdvMotionDetection motion;
    IfCameraIpCamAdvMfz lens;
    IfCameraIpCamAdvRoi roi;
    IfCameraIpCamAdvSmartStream smartStream;
    IfCameraIpCamAdvVideoAdjust videoAdjust;
    IfCameraIpCamAdvStream stream;
    IfCameraIpCamAdvIva iva;
};

class CameraAdvRequests : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        cameraService = serviceOf(a.dvrId);
        ASSERT_NE(cameraService, nullptr);
        requests = std::make_unique<AdvRequests>();
    }

    KyvHandle serviceOf(const QUuid& recorder) {
        // Takes the service and hands it back at once, since just the handle's value is wanted. A
        // handle kept here would leave the service busy and the requests would send nothing. Null
        // means nothing was taken, so nothing is returned.
        KyvHandle handle = manager->getServiceHandle(recorder, kCameraService, true);
        if (handle != nullptr) {
            manager->returnServiceHandle(recorder, kCameraService);
        }
        return handle;
    }

    // The stand-in answers `result` to the action on that handle and keeps the camera number and the record.
    void answerAction(KyvHandle handle, int id, size_t bytes, KyvCode result) {
        SettingScript script = SettingScript::answering(result);
        script.firstCopySize = sizeof(int32_t);
        script.secondCopySize = bytes;
        settings.script(SettingExport::Action, handle, id, script);
    }

    template <typename Record> static Record* as(void* record) { return static_cast<Record*>(record); }

    // Turns a get's bool into the number type a set returns, so that both fit Route::run.
    static std::optional<int> reported(bool answer) { return answer ? 1 : 0; }

    // Each set id lies 13 above its get, such as 161 and 174, up to the video analytics pairs,
    // where the distance is 6, such as 187 and 193. The lambdas reach the request objects through
    // this, so they may run only while the fixture lives. They build no record: the caller passes
    // one of the route's size.
    std::vector<Route> routes() {
        return {
            {"getColor", 161, sizeof(IpCamColourBlock), Sent::Zeroed,
             [this](void* r, const QUuid& u) {
                 // Clears the record before sending, so the sevens are gone from what goes out; a
                 // get that sends AsWritten leaves the caller's values in place.
                 return reported(requests->preference.getColor(as<IpCamColourBlock>(r), kCamera, u));
             }},
            {"setColor", 174, sizeof(IpCamColourBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->preference.setColor(as<IpCamColourBlock>(r), kCamera, u);
             }},
            {"getAdvanced", 164, sizeof(IpCamAdvancedPictureBlock), Sent::Zeroed,
             [this](void* r, const QUuid& u) {
                 return reported(requests->preference.getAdvanced(as<IpCamAdvancedPictureBlock>(r), kCamera, u));
             }},
            {"setAdvanced", 177, sizeof(IpCamAdvancedPictureBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->preference.setAdvanced(as<IpCamAdvancedPictureBlock>(r), kCamera, u);
             }},
            {"getWhiteBalance", 172, sizeof(IpCamWhiteBalanceBlock), Sent::Zeroed,
             [this](void* r, const QUuid& u) {
                 return reported(requests->preference.getWhiteBalance(as<IpCamWhiteBalanceBlock>(r), kCamera, u));
             }},
            {"setWhiteBalance", 185, sizeof(IpCamWhiteBalanceBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->preference.setWhiteBalance(as<IpCamWhiteBalanceBlock>(r), kCamera, u);
             }},
            {"getExposure", 162, sizeof(IpCamExposureBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 // Reports nothing, so the empty optional makes checkRoute skip the result and
                 // judge just the call that went out.
                 requests->exposure.getExposure(as<IpCamExposureBlock>(r), kCamera, u);
                 return std::optional<int>();
             }},
            {"setExposure", 175, sizeof(IpCamExposureBlock), Sent::OneAtWord0,
             [this](void* r, const QUuid& u) {
                 // Puts a 1 in the record's first word before sending. This happens in the
                 // caller's own record, as the pointer sent is the one passed in.
                 return requests->exposure.setExposure(as<IpCamExposureBlock>(r), kCamera, u);
             }},
            {"getPrivacyMask", 163, sizeof(IpCamPrivacyMaskBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->masks.getPrivacyMask(as<IpCamPrivacyMaskBlock>(r), kCamera, u));
             }},
            {"setPrivacyMask", 176, sizeof(IpCamPrivacyMaskBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->masks.setPrivacyMask(as<IpCamPrivacyMaskBlock>(r), kCamera, u);
             }},
            {"getMotionDetection", 165, sizeof(IpCamMotionDetectionBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->motion.getMotionDetection(as<IpCamMotionDetectionBlock>(r), kCamera, u));
             }},
            {"setMotionDetection", 178, sizeof(IpCamMotionDetectionBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->motion.setMotionDetection(as<IpCamMotionDetectionBlock>(r), kCamera, u);
             }},
            {"getMfz", 166, sizeof(IpCamFocusZoomBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->lens.getMfz(as<IpCamFocusZoomBlock>(r), kCamera, u));
             }},
            {"setMfz", 179, sizeof(IpCamFocusZoomBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) { return requests->lens.setMfz(as<IpCamFocusZoomBlock>(r), kCamera, u); }},
            {"getRoi", 167, sizeof(IpCamRoiBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->roi.getRoi(as<IpCamRoiBlock>(r), kCamera, u));
             }},
            {"setRoi", 180, sizeof(IpCamRoiBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) { return requests->roi.setRoi(as<IpCamRoiBlock>(r), kCamera, u); }},
            {"getSmartStream", 168, sizeof(IpCamSmartStreamBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->smartStream.getSmartStream(as<IpCamSmartStreamBlock>(r), kCamera, u));
             }},
            {"setSmartStream", 181, sizeof(IpCamSmartStreamBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->smartStream.setSmartStream(as<IpCamSmartStreamBlock>(r), kCamera, u);
             }},
            {"getVideoAdjust", 170, sizeof(CameraVideoAdjustBlock), Sent::Zeroed,
             [this](void* r, const QUuid& u) {
                 return reported(requests->videoAdjust.getVideoAdjust(as<CameraVideoAdjustBlock>(r), kCamera, u));
             }},
            {"setVideoAdjust", 183, sizeof(CameraVideoAdjustBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->videoAdjust.setVideoAdjust(as<CameraVideoAdjustBlock>(r), kCamera, u);
             }},
            {"getStream", 171, sizeof(CameraStreamBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 requests->stream.getStream(as<CameraStreamBlock>(r), kCamera, u);
                 return std::optional<int>();
             }},
            {"setStream", 184, sizeof(CameraStreamBlock), Sent::OneAtWord2,
             [this](void* r, const QUuid& u) {
                 // Puts a 1 in word 2, byte 8, which is the selector; the get leaves that word to
                 // its caller.
                 return requests->stream.setStream(as<CameraStreamBlock>(r), kCamera, u);
             }},
            {"getIvaMode", 187, sizeof(IvaSettingRecord), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 // The mode goes with the whole analytics record, while the four pairs below send
                 // a smaller block type of their own.
                 return reported(requests->iva.getIvaMode(as<IvaSettingRecord>(r), kCamera, u));
             }},
            {"setIvaMode", 193, sizeof(IvaSettingRecord), Sent::AsWritten,
             [this](void* r, const QUuid& u) { return requests->iva.setIvaMode(as<IvaSettingRecord>(r), kCamera, u); }},
            {"getCrossDetection", 188, sizeof(IvaCrossLineBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->iva.getCrossDetection(as<IvaCrossLineBlock>(r), kCamera, u));
             }},
            {"setCrossDetection", 194, sizeof(IvaCrossLineBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->iva.setCrossDetection(as<IvaCrossLineBlock>(r), kCamera, u);
             }},
            {"getTampering", 189, sizeof(IvaTamperingBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->iva.getTampering(as<IvaTamperingBlock>(r), kCamera, u));
             }},
            {"setTampering", 195, sizeof(IvaTamperingBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->iva.setTampering(as<IvaTamperingBlock>(r), kCamera, u);
             }},
            {"getMissingObject", 190, sizeof(IvaMissingObjectBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->iva.getMissingObject(as<IvaMissingObjectBlock>(r), kCamera, u));
             }},
            {"setMissingObject", 196, sizeof(IvaMissingObjectBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->iva.setMissingObject(as<IvaMissingObjectBlock>(r), kCamera, u);
             }},
            {"getSuspiciousObject", 191, sizeof(IvaSuspiciousObjectBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return reported(requests->iva.getSuspiciousObject(as<IvaSuspiciousObjectBlock>(r), kCamera, u));
             }},
            {"setSuspiciousObject", 197, sizeof(IvaSuspiciousObjectBlock), Sent::AsWritten,
             [this](void* r, const QUuid& u) {
                 return requests->iva.setSuspiciousObject(as<IvaSuspiciousObjectBlock>(r), kCamera, u);
             }},
        };
    }

    // Runs the route on a record of written words and checks the one action it sent on A's camera service.
    void checkRoute(const Route& route, KyvCode answer) {
        // Seven in each word is neither the 0 of a cleared record nor the 1 that two sets write,
        // so each change shows.
        Words record = written(route.bytes);
        answerAction(cameraService, route.id, route.bytes, answer);
        // Earlier routes of the same test have left their calls in the list.
        const size_t before = newCalls().size();

        const std::optional<int> result = route.run(record.data(), a.dvrId);

        const std::vector<SettingCall> calls = newCalls();
        // Has to be fatal, since back() needs an element. It returns from checkRoute alone, so the
        // loop over the routes goes on.
        ASSERT_EQ(calls.size(), before + 1);
        const SettingCall& call = calls.back();
        EXPECT_EQ(call.function, SettingExport::Action);
        EXPECT_EQ(call.handle, cameraService);
        EXPECT_EQ(call.id, route.id);
        EXPECT_EQ(wordsOf(call.firstBytes), Words{kCamera});
        // The same address means that the record is passed on without a copy, and what the library
        // fills in lands in the caller's memory.
        EXPECT_EQ(call.second, record.data());
        Words sent = written(route.bytes);
        if (route.sent == Sent::Zeroed) {
            sent.assign(sent.size(), 0);
        } else if (route.sent != Sent::AsWritten) {
            // For setStream the sevens become 7, 7, 1, 7 and so on; for setExposure 1, 7, 7 and so
            // on.
            sent[route.sent == Sent::OneAtWord0 ? 0 : 2] = 1;
        }
        EXPECT_EQ(wordsOf(call.secondBytes), sent);
        const bool isGet = std::string(route.name).rfind("get", 0) == 0;
        if (result.has_value()) {
            // A get turns the code into 1 for KYVCODE_S_OKAY and 0 for KYVCODE_E_FAILURE, while a
            // set hands the code itself back.
            EXPECT_EQ(*result, isGet ? (answer == KYVCODE_S_OKAY ? 1 : 0) : static_cast<int>(answer));
        }
    }

    KyvHandle cameraService = nullptr;
    // Made after the fixture has stored and connected A: each request takes the connection manager when it
    // is built.
    std::unique_ptr<AdvRequests> requests;
};

TEST_F(CameraAdvRequests, EachGetAndSetSendsItsActionWithTheCameraNumberAndTheRecord) {
    testsupport::QtMessageCapture debug;
    const std::vector<Route> all = routes();
    for (const Route& route : all) {
        SCOPED_TRACE(route.name);
        checkRoute(route, KYVCODE_S_OKAY);
    }

    // Nothing else went out: no request of the ids that this family never sends, one trace line a request.
    for (const SettingCall& call : newCalls()) {
        // Gaps in the numbering: 169 and 173 lie among the gets, 182 and 186 are 13 above them,
        // and 192 lies between the analytics gets and sets.
        for (int unsent : {169, 173, 182, 186, 192}) {
            EXPECT_NE(call.id, unsent);
        }
    }
    EXPECT_EQ(newCalls().size(), all.size());
    EXPECT_EQ(countExecuteLines(debug), static_cast<int>(all.size()));
}

TEST_F(CameraAdvRequests, AFailedAnswerMakesAGetFalseAndASetReturnTheCode) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        checkRoute(route, KYVCODE_E_FAILURE);
    }
}

TEST_F(CameraAdvRequests, AGetAnsweredOneIsTrueThoughTheCameraFilledNothing) {
    answerAction(cameraService, 163, sizeof(IpCamPrivacyMaskBlock), KYVCODE_S_OKAY);
    answerAction(cameraService, 170, sizeof(CameraVideoAdjustBlock), KYVCODE_S_OKAY);
    IpCamPrivacyMaskBlock* record = requests->masks.record();
    record->maskCount = 3;
    record->masks[1].maskOn = 1;
    const IpCamPrivacyMaskBlock before = *record;
    CameraVideoAdjustBlock* levels = requests->videoAdjust.record();
    levels->contrast = 40;

    EXPECT_TRUE(requests->masks.getPrivacyMask(record, kCamera, a.dvrId));
    EXPECT_TRUE(requests->videoAdjust.getVideoAdjust(levels, kCamera, a.dvrId));

    EXPECT_EQ(std::memcmp(record, &before, sizeof before), 0);
    EXPECT_EQ(levels->contrast, 0);
    EXPECT_EQ(newCalls().size(), 2u);
}

TEST_F(CameraAdvRequests, TheNullRecorderIsTheSetupTreesAndAnyOtherUuidItsOwn) {
    testsupport::RecorderEmulatorProcess emulatorB(acceptingOptions(recordPath("b")));
    managertest::StoredRecorder b;
    b.port = emulatorB.port();
    store({&b});
    manager->addDevice(b.dvrId);
    // Waits for the connection before asking for B's service.
    ASSERT_TRUE(log.waitFor("deviceConnected", b.dvrId));
    const KyvHandle cameraServiceOfB = serviceOf(b.dvrId);
    ASSERT_NE(cameraServiceOfB, nullptr);
    // With equal handles the rows below could not tell which recorder was reached.
    ASSERT_NE(cameraServiceOfB, cameraService);
    // Scripts go by handle, so the same action needs an answer on each recorder's service.
    answerAction(cameraService, 167, sizeof(IpCamRoiBlock), KYVCODE_S_OKAY);
    answerAction(cameraServiceOfB, 167, sizeof(IpCamRoiBlock), KYVCODE_S_OKAY);

    // Each selected recorder is crossed with a null and a foreign uuid. The null rows follow the
    // selection, the others ignore it: with A selected, a null uuid reaches A and B's uuid reaches
    // B.
    const struct {
        const char* name;
        QUuid selected;
        QUuid asked;
        KyvHandle reached;
    } rows[] = {
        {"null uuid, A selected", a.dvrId, QUuid(), cameraService},
        {"B's uuid, A selected", a.dvrId, b.dvrId, cameraServiceOfB},
        {"null uuid, B selected", b.dvrId, QUuid(), cameraServiceOfB},
        {"A's uuid, B selected", b.dvrId, a.dvrId, cameraService},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setCurrentSetupDevice(row.selected);
        const size_t before = newCalls().size();
        EXPECT_TRUE(requests->roi.getRoi(requests->roi.record(), kCamera, row.asked));
        ASSERT_EQ(newCalls().size(), before + 1);
        EXPECT_EQ(newCalls().back().handle, row.reached);
    }
}

TEST_F(CameraAdvRequests, ABusyCameraServiceFailsAtOnceAndSendsNothing) {
    // Takes the service and keeps it. Equality with the handle from SetUp shows that it is the
    // very one the requests need.
    ASSERT_EQ(manager->getServiceHandle(a.dvrId, kCameraService, true), cameraService);
    IpCamExposureBlock* exposureRecord = requests->exposure.record();
    // A pattern that differs from zero in each byte, so that a request that cleared the record
    // before finding the service busy would show in the memcmp.
    std::memset(exposureRecord, 0x5a, sizeof *exposureRecord);
    const IpCamExposureBlock exposureBefore = *exposureRecord;
    IpCamPrivacyMaskBlock* maskRecord = requests->masks.record();
    std::memset(maskRecord, 0x5a, sizeof *maskRecord);
    const IpCamPrivacyMaskBlock masksBefore = *maskRecord;
    testsupport::QtMessageCapture debug;

    QElapsedTimer clock;
    clock.start();
    requests->exposure.getExposure(exposureRecord, kCamera, a.dvrId);
    const bool masksRead = requests->masks.getPrivacyMask(maskRecord, kCamera, a.dvrId);
    const qint64 elapsed = clock.elapsed();
    // Given back ahead of the checks, so that the service is free again when the fixture ends.
    manager->returnServiceHandle(a.dvrId, kCameraService);

    // Far below any wait for the held service, yet loose enough for a loaded sanitizer build.
    EXPECT_LT(elapsed, 1000);
    EXPECT_FALSE(masksRead);
    EXPECT_TRUE(newCalls().empty());
    EXPECT_EQ(std::memcmp(exposureRecord, &exposureBefore, sizeof exposureBefore), 0);
    EXPECT_EQ(std::memcmp(maskRecord, &masksBefore, sizeof masksBefore), 0);
    EXPECT_EQ(countExecuteLines(debug), 0);
}

TEST_F(CameraAdvRequests, ANullRecordIsFalseAndSendsNothing) {
    testsupport::QtMessageCapture debug;
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        // A null pointer must be caught before the steps that clear the record or write a word
        // into it, so the routes with Zeroed, OneAtWord0 and OneAtWord2 matter most here.
        const std::optional<int> result = route.run(nullptr, a.dvrId);
        if (result.has_value()) {
            EXPECT_EQ(*result, 0);
        }
    }
    EXPECT_TRUE(newCalls().empty());
    EXPECT_EQ(countExecuteLines(debug), 0);
}

TEST_F(CameraAdvRequests, ExposureCapabilityCopiesLevelShutterAndGainOfTheAdvancedFile) {
    // CAMERA_CAPABILITY_DATA has to be a string literal from the build, since it is joined to the
    // file name at compile time.
    const QString path = QStringLiteral(CAMERA_CAPABILITY_DATA "/AdvancedWithoutStreamCount.xml");
    // The pointer refers to a block the exposure object keeps: the reads further down return or
    // change the same block, so the values seen through it change with them.
    IfCameraIpCamAdvExposure::CapabilityBlock* block = requests->exposure.readCapability(2, path);

    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ExposureLevel.defaultIndex, 2);
    ASSERT_EQ(block->ExposureLevel.listValue.count, 2);
    EXPECT_STREQ(block->ExposureLevel.listValue.entries[1], "+1");
    EXPECT_EQ(block->Flicker1_MaxShutter.status, 2);
    ASSERT_EQ(block->Flicker1_MaxShutter.listValue.count, 2);
    EXPECT_STREQ(block->Flicker1_MaxShutter.listValue.entries[0], "1/30");
    EXPECT_EQ(block->GainControl.max, 100);
    EXPECT_EQ(block->GainControl.min, 10);
    EXPECT_EQ(block->GainControl.defaultValue, 40);

    // Another kind reads nothing and leaves the block; a later read of kind 2 under "0" clears it.
    EXPECT_EQ(requests->exposure.readCapability(1, QStringLiteral("0")), block);
    EXPECT_EQ(block->GainControl.max, 100);
    EXPECT_STREQ(block->ExposureLevel.listValue.entries[1], "+1");
    requests->exposure.readCapability(2, QStringLiteral("0"));
    EXPECT_EQ(block->GainControl.max, 0);
    EXPECT_EQ(block->ExposureLevel.listValue.count, 0);
    // Shows that the entries are emptied too and not just the count, for a reader that ignores the
    // count.
    EXPECT_STREQ(block->ExposureLevel.listValue.entries[1], "");
}

} // namespace
} // namespace setuptest
