#include "ThreeRecordedDays.h"

#include <QMutexLocker>

#include <mutex>

#include "core/PlaybackRequestMutex.h"

namespace intelligentsearchtest {
namespace {

std::mutex deliveredMutex;
std::map<intptr_t, bool> delivered;

int32_t mainWindowCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    std::lock_guard lock(deliveredMutex);
    // Only a key or predicted frame with data counts as a picture; an end or audio frame is filed
    // as false.
    const bool picture = record != nullptr && record->header.data != nullptr &&
                         (record->header.frameType & (KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED)) != 0;
    // A later delivery with the same user data replaces the earlier one.
    delivered[reinterpret_cast<intptr_t>(userData)] = picture;
    return 0;
}

} // namespace

std::string gap(long long from, long long to) {
    return "0=" + std::to_string(from) + "-" + std::to_string(to);
}

ThreeRecordedDays::ThreeRecordedDays(const std::vector<std::string>& recording)
    : emulator(options(recording)) {}

void ThreeRecordedDays::SetUp() {
    ASSERT_TRUE(emulator.started());
    recorder.port = emulator.port();
    store({&recorder});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
    {
        std::lock_guard lock(deliveredMutex);
        // The map outlives the fixture, so entries of an earlier test are dropped before the
        // callback is installed.
        delivered.clear();
    }
    // Held while the service handle is borrowed, used and given back.
    QMutexLocker lock(&playbackRequestMutex);
    KyvHandle service = manager->getServiceHandle(recorder.dvrId, 2, false);
    ASSERT_EQ(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                         reinterpret_cast<intptr_t>(&mainWindowCallback), 0),
              1);
    manager->returnServiceHandle(recorder.dvrId, 2);
}

std::vector<std::string> ThreeRecordedDays::threeDays() {
    // The gaps leave three days recorded, the first, sixth and twelfth counted from kJune3. The
    // last gap ends at 2 to the power of 40 seconds, so recording doesn't resume.
    return {"--gops-per-list",   "5",
            "--recording-start", std::to_string(kJune3),
            "--recording-gap",   gap(kJune3 + kDay, kJune3 + 5 * kDay),
            "--recording-gap",   gap(kJune3 + 6 * kDay, kJune3 + 11 * kDay),
            "--recording-gap",   gap(kJune3 + 12 * kDay, 1LL << 40)};
}

std::vector<std::string> ThreeRecordedDays::options(const std::vector<std::string>& recording) {
    std::vector<std::string> all = acceptingOptions(recordPath("recorder"));
    all.insert(all.end(), {"--cameras", "1", "--video", "64x48@5"});
    all.insert(all.end(), recording.begin(), recording.end());
    return all;
}

std::map<intptr_t, bool> ThreeRecordedDays::deliveries() {
    std::lock_guard lock(deliveredMutex);
    return delivered;
}

} // namespace intelligentsearchtest
