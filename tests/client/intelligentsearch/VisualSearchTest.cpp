// The visual search's logic: the slices of a snapshot request, and the request with the real SDK against an
// emulator camera recorded on three days, the pictures reaching the callback the test registered, as the
// main window's does, with each slice's index as user data.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <set>

#include "ThreeRecordedDays.h"
#include "WaitUntil.h"
#include "interface/search/IfVisualSearch.h"
#include "interface/search/SearchThread.h"

namespace intelligentsearchtest {
namespace {

using namespace std::chrono_literals;

// This is midnight in the local zone, while kJune1 counts seconds to midnight UTC, so the two name
// the same instant only where the local zone is UTC.
const QDateTime kJune1Midnight(QDate(2015, 6, 1), QTime(0, 0), Qt::LocalTime);

TEST(SearchThread, EachSliceFollowsThePreviousAndCarriesItsIndex) {
    // Twelve slices of 7200000 ms, two hours each, fill exactly one day: slice 11 runs from kJune1
    // + 79200 to kJune1 + 86400.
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

    // The expected equality means that the length is cut to whole seconds before the slices are
    // laid out. Adding up milliseconds would run slice 1 from 0.999 s to 1.998 s, which is second
    // 0 to second 1.
    SearchThread short_(nullptr, nullptr, QUuid(), 0, kJune1Midnight, 999, 2);
    EXPECT_EQ(short_.entry(1).beginTime.high, short_.entry(1).endTime.high) << "under a second: empty slices";
}

class VisualSearchAgainstEmulator : public ThreeRecordedDays {};

TEST_F(VisualSearchAgainstEmulator, EachSliceBringsItsPictureOrAnEmptyRecordWithItsOwnIndex) {
    IfVisualSearch search;
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    // Sixteen slices of one day each, so slice n covers June n + 1: the recorded days 3, 8 and 14
    // are slices 2, 7 and 13, and the other thirteen must come back without a picture.
    ASSERT_TRUE(search.search(0, kJune1Midnight, 86400000, 16));
    EXPECT_TRUE(search.isBusy());
    // The map is keyed by slice index, so 16 entries mean 16 different slices answered; a repeated
    // index would not raise the size.
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveries().size() == 16 && search.isIdle(); }, 120s));

    std::set<intptr_t> withPictures;
    for (const auto& [slice, picture] : deliveries()) {
        if (picture) {
            withPictures.insert(slice);
        }
    }
    EXPECT_EQ(withPictures, (std::set<intptr_t>{2, 7, 13})) << "3, 8 and 14 June";
}

// 3 June 2015 recorded from 01:00 to midnight, one GOP a second: the day's key-frame list is some 80000
// lines, several MiB, as a recorder lists a whole day.
class VisualSearchOfALongDay : public ThreeRecordedDays {
protected:
    VisualSearchOfALongDay() : ThreeRecordedDays(longDay()) {}

    static std::vector<std::string> longDay() {
        // Recording starts at 01:00 on 3 June, and the gap from the next midnight to second 2^40
        // ends it with that day. That leaves 23 hours, or 82800 seconds.
        return {"--recording-start", std::to_string(kJune3 + 3600), "--recording-gap",
                gap(kJune3 + kDay, 1LL << 40)};
    }
};

TEST_F(VisualSearchOfALongDay, TheDaysSliceBringsItsPictureAndTheDayAfterItsEmptyRecord) {
    IfVisualSearch search;
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    ASSERT_TRUE(search.search(0, QDateTime(QDate(2015, 6, 3), QTime(0, 0), Qt::LocalTime), 86400000, 2));
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveries().size() == 2 && search.isIdle(); }, 120s));
    // The index operator adds a missing key as false, so the wait for two entries has to come
    // first.
    EXPECT_TRUE(deliveries()[0]) << "the day's key frame";
    EXPECT_FALSE(deliveries()[1]) << "no recording on 4 June";
}

TEST_F(VisualSearchAgainstEmulator, CountsOutsideOneTo24AndASearchAgainBeforeAnySearchAreRefused) {
    IfVisualSearch search;
    // The count of 1 is valid here, so only the missing recorder can cause the refusal.
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 1)) << "no recorder";
    ASSERT_TRUE(search.setDevice(recorder.dvrId));
    // searchAgain takes no camera, so it depends on an earlier accepted search.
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
    // A random id stands for some other recorder: no signal may come, and the next search must
    // still be accepted.
    search.onDvrDisconnected(QUuid::createUuid());
    EXPECT_EQ(disconnected.count(), 0);
    EXPECT_TRUE(search.search(0, kJune1Midnight, 86400000, 1)) << "still bound";

    search.onDvrDisconnected(recorder.dvrId);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_FALSE(search.search(0, kJune1Midnight, 86400000, 1)) << "released";
}

} // namespace
} // namespace intelligentsearchtest
