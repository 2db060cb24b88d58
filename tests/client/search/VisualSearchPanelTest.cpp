// The visual search panel with the real SDK and connection manager against an emulator camera recorded on
// three days; the recorder's playback callback is the test's, as the main window registers its own, and
// notes what each slice brought by its user data. The slices are read back from the list requests the
// emulator received. The calendar's day source is a stand-in that notes its queries.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "BoldDays.h"
#include "RecordDaySourceStandIn.h"
#include "ThreeRecordedDays.h"
#include "WaitUntil.h"
#include "search/UiCalendarWidget.h"
#include "search/UiVisualSearch.h"

namespace searchtest {
namespace {

using intelligentsearchtest::kDay;
using intelligentsearchtest::kJune1;
using namespace std::chrono_literals;

// Local midnight. As the last of level 0's sixteen days it puts the first on 1 June, so slice
// index i is the day i + 1 of June.
const QDateTime kJune16(QDate(2015, 6, 16), QTime(0, 0));

using Slice = std::pair<uint32_t, uint32_t>;

// Each slice ends where the next begins: from 1434449280 with length 30 the first ends at
// 1434449310 and the sixteenth at 1434449760.
std::vector<Slice> slicesFrom(uint32_t start, uint32_t length, uint32_t count) {
    std::vector<Slice> slices;
    for (uint32_t index = 0; index < count; ++index) {
        slices.emplace_back(start + index * length, start + (index + 1) * length);
    }
    return slices;
}

// The searches are judged from both ends: by the list requests in the emulator's record and by the
// deliveries the callback noted.
class VisualSearchPanel : public intelligentsearchtest::ThreeRecordedDays {
protected:
    void SetUp() override {
        ThreeRecordedDays::SetUp();
        // A failed ASSERT leaves only the base's SetUp, so without this check the panel would be
        // built on a half-made setup.
        if (HasFatalFailure()) {
            return;
        }
        panel = std::make_unique<UiVisualSearch>(nullptr, &days);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    void TearDown() override {
        // The panel goes first, while what the base class set up still stands.
        panel.reset();
        ThreeRecordedDays::TearDown();
    }

    // The periods of the playback lists the recorder was asked for, in order.
    std::vector<Slice> askedSlices() {
        // Captures the seconds of start and end and skips the number after each:
        // LINUX-1434449280-0/LINUX-1434449310-0/ gives the slice 1434449280 to 1434449310. Static,
        // since the waits call this again and again and the pattern need be compiled only once.
        static const std::regex listRequest("^GET /Quor/PB/list/LINUX-([0-9]+)-[0-9]+/LINUX-([0-9]+)-[0-9]+/");
        std::vector<Slice> asked;
        // The whole record is read at each call, so the result also holds the slices of earlier
        // searches in the test.
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("recorder"))) {
            std::smatch period;
            if (std::regex_search(request, period, listRequest)) {
                asked.emplace_back(std::stoul(period[1]), std::stoul(period[2]));
            }
        }
        return asked;
    }

    // Waits until the slices have been asked for and each brought its record.
    bool servedSlices(size_t asked, int count) {
        // The requests need only reach their number, but the deliveries must match theirs exactly.
        // Slices without recordings count too: sixteen slices bring sixteen deliveries, though
        // only three have a picture.
        return testsupport::waitUntil(
            [&] { return askedSlices().size() >= asked && deliveries().size() == static_cast<size_t>(count); }, 120s);
    }

    // The panel is given its address, so it is declared first and destroyed last.
    RecordDaySourceStandIn days;
    std::unique_ptr<UiVisualSearch> panel;
};

TEST_F(VisualSearchPanel, LevelZeroAsksSixteenDaysEndingWithTheGivenDayEachWithItsIndex) {
    // -1 asks about the current level.
    EXPECT_EQ(panel->getThumbnailCount(-1), 0) << "before any search";
    ASSERT_TRUE(panel->startSearch(&recorder.dvrId, 0, kJune16, 0));
    EXPECT_EQ(panel->getLevelDateTime(-1), kJune16);
    EXPECT_EQ(panel->getThumbnailCount(-1), 16);
    EXPECT_EQ(panel->getCurrentStep(), 86400000);
    ASSERT_TRUE(servedSlices(16, 16));

    EXPECT_EQ(askedSlices(), slicesFrom(kJune1, kDay, 16));
    std::set<intptr_t> withPictures;
    for (const auto& [slice, picture] : deliveries()) {
        EXPECT_GE(slice, 0);
        EXPECT_LT(slice, 16);
        if (picture) {
            withPictures.insert(slice);
        }
    }
    // The user data is the slice's index counted from 1 June: 1 + 2 = 3, 1 + 7 = 8 and 1 + 13 =
    // 14.
    EXPECT_EQ(withPictures, (std::set<intptr_t>{2, 7, 13})) << "3, 8 and 14 June";
}

TEST_F(VisualSearchPanel, DeeperLevelsSplitTheirSliceAndEachLevelKeepsItsTime) {
    ASSERT_TRUE(panel->startSearch(&recorder.dvrId, 0, kJune16, 0));
    ASSERT_TRUE(servedSlices(16, 16));
    // The first search's requests stay in the record, so the second's are those from this position
    // on.
    const size_t before = askedSlices().size();

    const QDateTime tenOhEight(QDate(2015, 6, 16), QTime(10, 8));
    ASSERT_TRUE(panel->buildTimeSlots(tenOhEight, 3, -1)) << "the camera of the last search";
    EXPECT_EQ(panel->getThumbnailCount(-1), 16);
    EXPECT_EQ(panel->getCurrentStep(), 30000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return askedSlices().size() >= before + 16; }, 120s));
    const std::vector<Slice> asked = askedSlices();
    // Here the first slice starts at the given time, whereas at level 0 the given day comes last.
    // 10:08 counted as UTC is 1434412800 + 36480 = 1434449280, and sixteen slices of 30 seconds
    // reach to 10:16.
    EXPECT_EQ(std::vector<Slice>(asked.begin() + static_cast<long>(before), asked.end()),
              slicesFrom(1434449280, 30, 16));

    // Asking for a level's time also makes that level the current one, even if it was never
    // searched, so the order of these checks matters: the count for -1 below is 15 because level 2
    // was asked for last.
    EXPECT_EQ(panel->getLevelDateTime(0), kJune16);
    EXPECT_EQ(panel->getCurrentLevel(), 0);
    EXPECT_EQ(panel->getLevelDateTime(3), tenOhEight);
    EXPECT_TRUE(panel->getLevelDateTime(2).isNull()) << "never searched";
    EXPECT_EQ(panel->getCurrentLevel(), 2);
    EXPECT_EQ(panel->getThumbnailCount(-1), 15);
    EXPECT_EQ(panel->getThumbnailCount(1), 12);
    // 7 is no level, so the current one answers: level 2, whose time is null. Levels 0 and 3 would
    // have given a valid time.
    EXPECT_EQ(panel->getLevelDateTime(7), QDateTime()) << "the current level's time";
}

TEST_F(VisualSearchPanel, RefusedArgumentsChangeNothing) {
    ASSERT_TRUE(panel->startSearch(&recorder.dvrId, 0, kJune16, 0));
    ASSERT_TRUE(servedSlices(16, 16));
    const QUuid none;
    // Each case has one wrong argument and is otherwise valid, so the refusal comes from that
    // argument alone.
    const struct {
        const char* name;
        const QUuid* recorder;
        int camera;
        int level;
    } cases[] = {
        {"level 4", &recorder.dvrId, 0, 4},
        {"level -1", &recorder.dvrId, 0, -1},
        {"no recorder", nullptr, 0, 1},
        {"null recorder", &none, 0, 1},
        {"negative camera", &recorder.dvrId, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(panel->startSearch(c.recorder, c.camera, kJune16, c.level));
        EXPECT_EQ(panel->getCurrentLevel(), 0);
        EXPECT_EQ(panel->getCurrentStep(), 86400000);
        EXPECT_EQ(panel->getLevelDateTime(-1), kJune16);
    }
    EXPECT_FALSE(panel->buildTimeSlots(kJune16, 4, -1));
    EXPECT_EQ(askedSlices().size(), 16u) << "nothing more was asked";
    // No recorder is passed here, so success means that the refused searches left the earlier
    // binding alone.
    EXPECT_TRUE(panel->buildTimeSlots(kJune16, 1, -1)) << "the recorder is still bound";
}

TEST_F(VisualSearchPanel, ARecorderNotConnectedIsRefusedAndKeepsTheLevelTimes) {
    ASSERT_TRUE(panel->startSearch(&recorder.dvrId, 0, kJune16, 0));
    ASSERT_TRUE(servedSlices(16, 16));
    const QUuid unknown = QUuid::createUuid();
    // The arguments are well formed, but no such recorder is connected. Unlike a refused argument
    // this ends the earlier binding, which is why the next call fails, while the time of level 0
    // stays.
    EXPECT_FALSE(panel->startSearch(&unknown, 0, kJune16.addDays(-2), 1));
    EXPECT_EQ(panel->getLevelDateTime(0), kJune16);
    EXPECT_FALSE(panel->buildTimeSlots(kJune16, 2, -1)) << "not ready";
    EXPECT_TRUE(panel->getLevelDateTime(2).isNull());
}

TEST_F(VisualSearchPanel, AnotherRecordersDisconnectionChangesNothing) {
    ASSERT_TRUE(panel->startSearch(&recorder.dvrId, 0, kJune16, 0));
    ASSERT_TRUE(servedSlices(16, 16));
    // The signal is emitted by hand, so the emulator stays connected and only the panel's reaction
    // to the id is tested.
    emit manager->deviceDisconnecting(QUuid::createUuid());
    EXPECT_TRUE(panel->buildTimeSlots(kJune16, 1, -1));
    EXPECT_EQ(entry(recorder.dvrId).playbackCount->available(), 63) << "its playback unit is still held";

    emit manager->deviceDisconnecting(recorder.dvrId);
    // The unit is back as soon as the emit returns, with no events processed in between: 63
    // available while the panel held one, 64 now.
    EXPECT_EQ(entry(recorder.dvrId).playbackCount->available(), 64);
    EXPECT_FALSE(panel->buildTimeSlots(kJune16, 1, -1));
}

TEST_F(VisualSearchPanel, TheCalendarFollowsTheFocusedPortOnlyWhenItChanges) {
    // The flags count from zero, so index 2 is the 3rd of the month.
    days.flags[2] = 1;
    auto* calendar = panel->findChild<UiCalendarWidget*>("calendarWidget");
    calendar->setCurrentPage(2015, 6);
    // Drops the queries made so far, so that only those caused by the port changes are compared.
    days.takeAsked();

    panel->onChangeChannel(0, 3);
    panel->onChangeChannel(0, 3);
    // Two identical calls, one query: the repeated port and camera are not asked for again.
    EXPECT_EQ(days.takeAsked(), std::vector<std::string>{"channel 3 2015-6"});
    EXPECT_EQ(boldDays(*calendar, 2015, 6), std::vector<int>{3});

    panel->onChangeChannel(-1, 3);
    EXPECT_TRUE(days.takeAsked().empty());
    EXPECT_TRUE(boldDays(*calendar, 2015, 6).empty()) << "no recorder: all days plain";
}

TEST_F(VisualSearchPanel, SearchAsksForTheSelectedDayAtMidnight) {
    auto* calendar = panel->findChild<UiCalendarWidget*>("calendarWidget");
    calendar->setSelectedDate(QDate(2015, 6, 9));
    // The spy must be connected before the click, or the signal would be missed.
    QSignalSpy asked(panel.get(), &UiVisualSearch::goVisualSearch);
    QTest::mouseClick(panel->findChild<QPushButton*>("visualSearchButton"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toDateTime(), QDateTime(QDate(2015, 6, 9), QTime(0, 0)));
}

} // namespace
} // namespace searchtest
