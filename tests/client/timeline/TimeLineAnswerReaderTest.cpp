// The time-line answer read into periods: order within an hour, local hours, the 64-bit table and answers
// whose hour table points outside the buffer.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QList>

#include <vector>

#include "ScopedTimeZone.h"
#include "TimeLineAnswers.h"
#include "interface/preview_playback/timeline/TimeLineAnswerReader.h"

namespace {

// Kind and local start are enough to check order and hour; the end is checked in a test of its
// own.
struct Period {
    QDateTime begin;
    int kind;
    bool operator==(const Period& other) const { return begin == other.begin && kind == other.kind; }
};

void PrintTo(const Period& period, std::ostream* out) {
    *out << "{" << period.begin.toString(Qt::ISODate).toStdString() << ", " << period.kind << "}";
}

// A begin counts seconds from hourStart, and the sum is turned into local time, so the caller sets
// the time zone first: a begin of 300 in the hour of 10:00 gives 10:05:00.
std::vector<Period> periodsOf(const std::string& answer, bool is64Bit, int size = SnapshotResult::kBufferSize) {
    const auto buffer = loadAnswer(answer);
    EXPECT_NE(buffer, nullptr);
    QList<TimeLinePeriod> list;
    EXPECT_TRUE(TimeLineAnswerReader::read(buffer.get(), size, is64Bit, list));
    std::vector<Period> periods;
    for (const TimeLinePeriod& period : list)
        periods.push_back({QDateTime::fromSecsSinceEpoch(period.hourStart + period.begin), period.kind});
    return periods;
}

QDateTime may6(int hour, int minute, int second) {
    return QDateTime(QDate(2014, 5, 6), QTime(hour, minute, second));
}

// Kind 8 starts earliest yet comes last, and kind 4 comes first; kinds 1 and 2 stay between them.
// The list does not follow the start times.
const std::vector<Period> kMixedHour = {{may6(10, 5, 0), 4}, {may6(10, 3, 20), 1}, {may6(10, 6, 40), 2},
                                        {may6(10, 1, 40), 8}};

TEST(TimeLineAnswerReader, PutsKindFourFirstAndKindEightLastAtTheLocalHour) {
    // Kolkata is five and a half hours from UTC, so its hours do not begin on a UTC hour.
    for (const char* zone : {"Asia/Tokyo", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        EXPECT_EQ(periodsOf("mixed.idx", false), kMixedHour);
        EXPECT_EQ(periodsOf("mixed64.idx", true), kMixedHour);
    }
}

TEST(TimeLineAnswerReader, KeepsTheAnswerAsDeliveredAndTheEndSeconds) {
    ScopedTimeZone timeZone("Asia/Kolkata");
    const auto buffer = loadAnswer("mixed.idx");
    const auto before = loadAnswer("mixed.idx");
    QList<TimeLinePeriod> list;
    ASSERT_TRUE(TimeLineAnswerReader::read(buffer.get(), SnapshotResult::kBufferSize, false, list));
    EXPECT_EQ(std::memcmp(buffer.get(), before.get(), SnapshotResult::kBufferSize), 0);
    ASSERT_EQ(list.size(), 4);
    // Entry 2 is the kind-2 period of 10:06:40; its end of 3600 is the full hour, counted from the
    // hour's start like begin.
    EXPECT_EQ(list[2].end, 3600);
    EXPECT_EQ(TimeLineAnswerReader::day(buffer.get(), 4), QDateTime(QDate(2014, 5, 6), QTime(0, 0)));
}

TEST(TimeLineAnswerReader, ReadsNothingOutsideTheReportedSize) {
    ScopedTimeZone timeZone("Asia/Tokyo");
    // Hour 10 names 50000 entries 80 bytes before the end of the buffer; hour 9 is read all the same.
    EXPECT_EQ(periodsOf("overrun.idx", false), (std::vector<Period>{{may6(9, 0, 0), 1}}));
    // A size that ends inside hour 10's entries of the sound answer drops that hour.
    EXPECT_TRUE(periodsOf("mixed.idx", false, 400 + 31).empty());
    // One byte decides: with 431 bytes the whole hour is dropped, not just its last entry; with
    // 432 all four periods are read.
    EXPECT_EQ(periodsOf("mixed.idx", false, 400 + 32).size(), 4u);
}

TEST(TimeLineAnswerReader, AnAnswerWithoutItsDayIsUnusable) {
    const uint8_t shortAnswer[3] = {1, 2, 3};
    QList<TimeLinePeriod> list;
    // Three bytes are one short of the four that day() is given above; null with size 0 is refused
    // as well, and the list stays empty.
    EXPECT_FALSE(TimeLineAnswerReader::read(shortAnswer, 3, false, list));
    EXPECT_FALSE(TimeLineAnswerReader::read(nullptr, 0, false, list));
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
