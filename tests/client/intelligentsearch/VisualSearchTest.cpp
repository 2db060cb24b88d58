// The visual search's logic: the slices of a snapshot request, and the request with the real SDK against an
// emulator camera recorded on three days, the pictures reaching the callback the test registered, as the
// main window's does, with each slice's index as user data.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSignalSpy>

#include <map>
#include <mutex>
#include <set>

#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "core/PlaybackRequestMutex.h"
#include "interface/search/IfVisualSearch.h"
#include "interface/search/SearchThread.h"

namespace intelligentsearchtest {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kJune1 = 1433116800;
constexpr uint32_t kDay = 86400;
const QDateTime kJune1Midnight(QDate(2015, 6, 1), QTime(0, 0), Qt::LocalTime);

TEST(SearchThread, EachSliceFollowsThePreviousAndCarriesItsIndex) {
    SearchThread slices(nullptr, nullptr, QUuid(), 3, kJune1Midnight, 7200000, 12);
    ASSERT_EQ(slices.count(), 12);
    for (int index = 0; index < 12; ++index) {
        const KyvSnapshotInfo& entry = slices.entry(index);
        EXPECT_EQ(entry.cameraId, 3);
        EXPECT_EQ(entry.beginTime.type, KYV_TIME_LINUX);
        EXPECT_EQ(entry.beginTime.high, kJune1 + 7200 * static_cast<uint32_t>(index));
        EXPECT_EQ(entry.endTime.high, kJune1 + 7200 * static_cast<uint32_t>(index + 1));
        EXPECT_EQ(entry.flags, 1u);
        EXPECT_EQ(reinterpret_cast<intptr_t>(entry.userData), index);
    }
    EXPECT_EQ(slices.entry(11).endTime.high, kJune1 + kDay) << "midnight of the next day";

    SearchThread short_(nullptr, nullptr, QUuid(), 0, kJune1Midnight, 999, 2);
    EXPECT_EQ(short_.entry(1).beginTime.high, short_.entry(1).endTime.high) << "under a second: empty slices";
}

// What reached the recorder's media callback, by user data: whether it brought a picture.
std::mutex deliveredMutex;
std::map<intptr_t, bool> delivered;

int32_t mainWindowCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    std::lock_guard lock(deliveredMutex);
    const bool picture = record != nullptr && record->header.data != nullptr &&
                         (record->header.frameType & (KYV_FRAME_TYPE_KEY | KYV_FRAME_TYPE_PREDICTED)) != 0;
    delivered[reinterpret_cast<intptr_t>(userData)] = picture;
    return 0;
}

std::string gap(long long from, long long to) {
    return "0=" + std::to_string(from) + "-" + std::to_string(to);
}

// Camera 0 recorded on 3, 8 and 14 June 2015 only.
class VisualSearchAgainstEmulator : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        recorder.port = emulator.port();
        store({&recorder});
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
        {
            std::lock_guard lock(deliveredMutex);
            delivered.clear();
        }
        QMutexLocker lock(&playbackRequestMutex);
        KyvHandle service = manager->getServiceHandle(recorder.dvrId, 2, false);
        ASSERT_EQ(kyvControl(service, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                             reinterpret_cast<intptr_t>(&mainWindowCallback), 0),
                  1);
        manager->returnServiceHandle(recorder.dvrId, 2);
    }

    std::vector<std::string> options() {
        std::vector<std::string> all = acceptingOptions(recordPath("recorder"));
        const long long june3 = kJune1 + 2 * kDay;
        all.insert(all.end(), {"--cameras", "1", "--video", "64x48@5", "--gops-per-list", "5", "--recording-start",
                               std::to_string(june3), "--recording-gap", gap(june3 + kDay, june3 + 5 * kDay),
                               "--recording-gap", gap(june3 + 6 * kDay, june3 + 11 * kDay), "--recording-gap",
                               gap(june3 + 12 * kDay, 1LL << 40)});
        return all;
    }

    std::map<intptr_t, bool> deliveries() {
        std::lock_guard lock(deliveredMutex);
        return delivered;
    }

    testsupport::RecorderEmulatorProcess emulator{options()};
    managertest::StoredRecorder recorder;
};

TEST_F(VisualSearchAgainstEmulator, EachSliceBringsItsPictureOrAnEmptyRecordWithItsOwnIndex) {
    IfVisualSearch search;
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    ASSERT_TRUE(search.search(0, kJune1Midnight, 86400000, 16));
    EXPECT_TRUE(search.isBusy());
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveries().size() == 16 && search.isIdle(); }, 120s));

    std::set<intptr_t> withPictures;
    for (const auto& [slice, picture] : deliveries()) {
        if (picture) {
            withPictures.insert(slice);
        }
    }
    EXPECT_EQ(withPictures, (std::set<intptr_t>{2, 7, 13})) << "3, 8 and 14 June";
}

TEST_F(VisualSearchAgainstEmulator, CountsOutsideOneTo24AndASearchAgainBeforeAnySearchAreRefused) {
    IfVisualSearch search;
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 1)) << "no recorder";
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    EXPECT_FALSE(search.searchAgain(kJune1Midnight, 86400000, 4));
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 0));
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 25));
    EXPECT_FALSE(search.isBusy());
    EXPECT_TRUE(search.search(0, kJune1Midnight, 3600000, 24));
    EXPECT_TRUE(search.searchAgain(kJune1Midnight, 86400000, 1)) << "waits for the first request";
}

TEST_F(VisualSearchAgainstEmulator, OnlyTheBoundRecordersDisconnectionReleasesIt) {
    IfVisualSearch search;
    QSignalSpy disconnected(&search, &IfVisualSearch::dvrDisconnected);
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    search.onDvrDisconnected(QUuid::createUuid());
    EXPECT_EQ(disconnected.count(), 0);
    EXPECT_TRUE(search.search(0, kJune1Midnight, 86400000, 1)) << "still bound";

    search.onDvrDisconnected(recorder.dvrId);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 1)) << "released";
}

} // namespace
} // namespace intelligentsearchtest
