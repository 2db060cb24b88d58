// One camera row of the time line against the emulator through its real search thread: what it paints of the
// fetched days, the order of its fetches, the day shifts, the refresh near now and a lost recorder.
#include <gtest/gtest.h>

#include <QTest>

#include "ProgressBarRowFixture.h"

namespace timelinetest {
namespace {

constexpr int kBarTop = 10;
// The bar covers rows 10 to 15 inclusive. The green test samples row 9 and row 16 to see that
// nothing spills over either edge.
constexpr int kBarBottom = 26 - 11;
const QColor kOrange(255, 128, 0);

// Looks at the first and the last row of the bar only, so a bar that is too short at either end
// fails. The colours must match exactly; a blended pixel does not count as painted.
bool paintedWith(const QImage& image, int x, const QColor& colour) {
    return image.pixelColor(x, kBarTop) == colour && image.pixelColor(x, kBarBottom) == colour;
}

// Recordings on 5 to 7 May: camera 3 kind 2 from 10:00 to 10:30 each day; cameras 4 to 6 kinds 1, 4, 8 from
// 10:00 to 10:30 on the 6th; camera 7 a kind-0 entry at 9:00 before a kind-2 one; camera 8 a kind-2 period,
// an empty kind-8 one at 11:00 and one of kind 3 from 12:00 to 12:30.
class ProgressBarItem : public ProgressBarRowFixture {
protected:
    // The arguments of eventOption run kind, camera, day, begin, end: eventOption(8, 6, 6, 10, 0,
    // 10, 30) is kind 8 on camera 6 on the 6th. Each result is two arguments, the flag and its
    // value, and they are flattened in order behind the camera count. SetUp reads this list before
    // it starts the emulator.
    std::vector<std::string> emulatorOptions() const override {
        std::vector<std::vector<std::string>> events{
            eventOption(2, 3, 5, 10, 0, 10, 30), eventOption(2, 3, 6, 10, 0, 10, 30),
            eventOption(2, 3, 7, 10, 0, 10, 30), eventOption(1, 4, 6, 10, 0, 10, 30),
            eventOption(4, 5, 6, 10, 0, 10, 30), eventOption(8, 6, 6, 10, 0, 10, 30),
            eventOption(0, 7, 6, 9, 0, 9, 10),   eventOption(2, 7, 6, 10, 0, 10, 30),
            eventOption(2, 8, 6, 10, 0, 10, 30), eventOption(8, 8, 6, 11, 0, 11, 0),
            eventOption(3, 8, 6, 12, 0, 12, 30)};
        std::vector<std::string> options{"--cameras", "9"};
        for (const auto& event : events)
            options.insert(options.end(), event.begin(), event.end());
        return options;
    }
};

// With 10:15 at x 300 and 72 s a pixel, x 0 is 4:15. The period begins 20700 s later, at 20700 /
// 72 = 287.5, and ends 22500 s later, at 312.5. Both are cut to whole pixels and the end is
// exclusive, which leaves 287 to 311.
TEST_F(ProgressBarItem, PaintsAKindTwoPeriodGreenBetweenItsPixels) {
    startRow(3, may(6, 10, 15));
    const QImage image = paintedRow();
    EXPECT_TRUE(paintedWith(image, 287, Qt::green));
    EXPECT_TRUE(paintedWith(image, 311, Qt::green));
    EXPECT_FALSE(paintedWith(image, 286, Qt::green));
    EXPECT_FALSE(paintedWith(image, 312, Qt::green));
    EXPECT_NE(image.pixelColor(300, kBarTop - 1), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(300, kBarBottom + 1), QColor(Qt::green));
}

struct KindColour {
    int camera;
    QColor colour;
};

// A suite of its own, because GoogleTest does not let TEST_F and TEST_P tests share one suite
// name. It inherits the recordings of ProgressBarItem.
class ProgressBarItemKinds : public ProgressBarItem, public ::testing::WithParamInterface<KindColour> {};

TEST_P(ProgressBarItemKinds, PaintEachKindInItsColour) {
    startRow(GetParam().camera, may(6, 10, 15));
    // x 300 is the current time, 10:15, which lies inside the 10:00 to 10:30 period of each of
    // these cameras.
    EXPECT_TRUE(paintedWith(paintedRow(), 300, GetParam().colour));
}

// The camera number makes the test name, so two rows of this table must not use the same camera.
INSTANTIATE_TEST_SUITE_P(Kinds, ProgressBarItemKinds,
                         ::testing::Values(KindColour{4, Qt::yellow}, KindColour{5, Qt::blue},
                                           KindColour{6, kOrange}),
                         [](const auto& kind) { return "Camera" + std::to_string(kind.param.camera); });

// Camera 7 does have a kind 2 period under x 300. It stays unpainted because the kind 0 entry at
// 9:00 comes earlier in the day's list and stops the painting there.
TEST_F(ProgressBarItem, AKindZeroEntryEndsThePaintingOfItsDay) {
    startRow(7, may(6, 10, 15));
    EXPECT_FALSE(paintedWith(paintedRow(), 300, Qt::green));
}

TEST_F(ProgressBarItem, AnEntryEndingAtItsStartIsSkippedAndKeepsTheColour) {
    startRow(8, may(6, 10, 15));
    const QImage image = paintedRow();
    // 11:00 lies at x 375 and 12:15 at x 400 (4:15 at x 0, 72 s a pixel).
    EXPECT_FALSE(paintedWith(image, 375, kOrange));
    // The 12:00 to 12:30 entry spans x 387.5 to 412.5, so 400 is well inside it. Kind 3 has no
    // colour of its own; had the empty kind 8 entry set the colour, this would be orange.
    EXPECT_TRUE(paintedWith(image, 400, Qt::green)) << "kind 3 keeps the colour of the last drawn entry: "
                                                    << image.pixelColor(400, kBarTop).name().toStdString();
}

// Sequence numbers are slot indexes: 2 is the current day, 1 the day before, 3 the day after. The
// visible day is fetched first, and the step to sequence 4 is logged as the finish.
TEST_F(ProgressBarItem, ANewRowFetchesTheDayThenTheDayBeforeThenTheDayAfter) {
    startRow(3, may(6, 10, 15));
    EXPECT_EQ(
        fetchLines(rowLog()),
        (std::vector<std::string>{"getSnapshot, camera=3, sequence=2", "getSnapshot, camera=3, sequence=1",
                                  "getSnapshot, camera=3, sequence=3", "finish, camera=3, sequence=4"}));
    EXPECT_EQ(row->status(), UiProgressBarItem::kStatusFinished);
    for (int sequence = 1; sequence <= 3; ++sequence) {
        EXPECT_TRUE(row->slot(sequence).valid);
        // For a current day of 6 May, slot 1 holds the 5th, slot 2 the 6th and slot 3 the 7th.
        EXPECT_EQ(row->slot(sequence).day.date(), QDate(2014, 5, 5 + sequence - 1));
    }
}

TEST_F(ProgressBarItem, PlayingAcrossMidnightShiftsOnceAndFetchesOnlyTheNewDayAfter) {
    startRow(3, may(6, 23, 59, 50));
    // The result is dropped on purpose: the call moves the read position past the lines of the
    // first three fetches, so the later check sees only what the shift caused.
    newRowLog();
    // Twenty seconds of play cross midnight. Slots 2 and 3 move down to 1 and 2 with their
    // contents, so the 7th can be shown without a fetch and only the 8th is missing.
    row->onUpdateCurrentTime(may(7, 0, 0, 10));
    EXPECT_TRUE(row->slot(2).valid) << "the former day after is the current day at once";
    EXPECT_EQ(row->slot(2).day.date(), QDate(2014, 5, 7));
    ASSERT_TRUE(waitForStatus(*row, UiProgressBarItem::kStatusFinished));
    // A second update within the new day must not shift again. The wait gives a wrong shift or
    // fetch time to reach the log before it is read.
    row->onUpdateCurrentTime(may(7, 0, 0, 20));
    QTest::qWait(200);

    const std::vector<std::string> lines = newRowLog();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "shift to next day, camera=3, status=5"), 1);
    EXPECT_EQ(fetchLines(lines), (std::vector<std::string>{"getSnapshot, camera=3, sequence=3",
                                                           "finish, camera=3, sequence=4"}));
    EXPECT_EQ(row->slot(3).day.date(), QDate(2014, 5, 8));
    EXPECT_EQ(row->slot(1).day.date(), QDate(2014, 5, 6));
}

// The slots around 5 May hold the 4th to the 6th, those around 8 May the 7th to the 9th. No day is
// shared, so nothing can be moved over and the row starts again with sequence 2.
TEST_F(ProgressBarItem, AJumpOfThreeDaysEmptiesEverySlotAndFetchesAgain) {
    startRow(3, may(5, 10, 15));
    newRowLog();
    row->onUpdateCurrentTime(may(8, 10, 15));
    // Checked straight after the update, before the event loop runs again, so the old days must be
    // gone at once and not only when new ones arrive. Slot 0 is included.
    for (int sequence = 0; sequence < UiProgressBarItem::kSlotCount; ++sequence)
        EXPECT_FALSE(row->slot(sequence).valid) << sequence;
    ASSERT_TRUE(waitForStatus(*row, UiProgressBarItem::kStatusFinished));
    EXPECT_EQ(
        fetchLines(newRowLog()),
        (std::vector<std::string>{"getSnapshot, camera=3, sequence=2", "getSnapshot, camera=3, sequence=1",
                                  "getSnapshot, camera=3, sequence=3", "finish, camera=3, sequence=4"}));
    EXPECT_EQ(row->slot(1).day.date(), QDate(2014, 5, 7));
}

TEST_F(ProgressBarItem, OnlyADisconnectOfItsOwnRecorderEmptiesTheRow) {
    startRow(3, may(6, 10, 15));
    emit manager->deviceDisconnecting(QUuid::createUuid());
    // Nothing is expected to happen, so there is no condition to wait for; the pause lets a
    // wrongly handled signal take effect first.
    QTest::qWait(200);
    EXPECT_TRUE(paintedWith(paintedRow(), 300, Qt::green));
    EXPECT_EQ(row->camera(), 3);

    // Through the row's thread, as the manager reports it.
    emit manager->deviceDisconnecting(a.dvrId);
    ASSERT_TRUE(QTest::qWaitFor([this] { return row->camera() == -1; }, 60000));
    EXPECT_FALSE(paintedWith(paintedRow(), 300, Qt::green));
    EXPECT_TRUE(row->recorder().isNull());
    EXPECT_EQ(row->status(), UiProgressBarItem::kStatusRestart);
    // Both calls that would otherwise set off a fetch are tried, and the status must stay at
    // restart.
    row->onUpdateCurrentTime(may(6, 10, 20));
    row->setUpdateSnapshot(true, true);
    QTest::qWait(200);
    EXPECT_EQ(row->status(), UiProgressBarItem::kStatusRestart) << "it ignores everything until replaced";
}

// A time zone in which it is noon now, so that a play time up to two hours before now stays on today.
std::string zoneOfNoon() {
    const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
    const int east = (12 - utcHour + 24) % 24;
    const int offset = east > 12 ? east - 24 : east;
    // In a POSIX TZ string the sign is reversed: positive means west of UTC. At 9 h UTC, east is 3
    // and the result is "NOON-3"; at 20 h UTC, east is 16, the offset becomes -8 and the result is
    // "NOON8".
    return "NOON" + std::to_string(-offset);
}

// The interval is in seconds of play time, not real time. It is 30 at rate 1 as well as at rate 0,
// and 960 at rate 64.
struct Refresh {
    int rate;
    int interval;
    int secondsBeforeNow;
};

class ProgressBarItemRefresh : public ProgressBarRowFixture, public ::testing::WithParamInterface<Refresh> {};

TEST_P(ProgressBarItemRefresh, TheFinishedRowFetchesTheCurrentDayAgainEveryInterval) {
    const std::string zone = zoneOfNoon();
    // Must be in force before the first local time is taken, since start and the row's day limits
    // depend on the zone. At noon even 7200 s earlier is still today, so no day shift adds fetches
    // of its own.
    ScopedTimeZone noon(zone.c_str());
    const Refresh refresh = GetParam();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-refresh.secondsBeforeNow);
    startRow(3, start);
    row->setPlayRate(refresh.rate);
    newRowLog();
    const std::vector<std::string> refetch{"getSnapshot, camera=3, sequence=2"};

    for (int round = 0; round < 2; ++round) {
        // The first update after a finished fetch starts the interval. At rate 1 round 0 starts at
        // start + 1, must be quiet at start + 30 and fetches at start + 31; round 1 starts at
        // start + 32. At rate 64 the last update is at start + 1922, still before now.
        const QDateTime armed = start.addSecs(1 + round * (refresh.interval + 1));
        row->onUpdateCurrentTime(armed);
        row->onUpdateCurrentTime(armed.addSecs(refresh.interval - 1));
        QTest::qWait(100);
        EXPECT_TRUE(fetchLines(newRowLog()).empty()) << "round " << round;
        row->onUpdateCurrentTime(armed.addSecs(refresh.interval));
        ASSERT_TRUE(waitForStatus(*row, UiProgressBarItem::kStatusFinished));
        const std::vector<std::string> fetches = fetchLines(newRowLog());
        ASSERT_FALSE(fetches.empty()) << "round " << round;
        // Only the first fetch is compared: it has to be the current day, sequence 2. What follows
        // it is left open.
        EXPECT_EQ(fetches.front(), refetch.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ProgressBarItemRefresh,
                         ::testing::Values(Refresh{1, 30, 300}, Refresh{64, 960, 7200}, Refresh{0, 30, 300}),
                         [](const auto& refresh) { return "Rate" + std::to_string(refresh.param.rate); });

} // namespace
} // namespace timelinetest
