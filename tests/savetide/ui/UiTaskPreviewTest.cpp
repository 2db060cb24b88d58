// The weekly view of a schedule on a clock the test sets: the first run date, the dates of the seven days,
// and which weekday's hours each day backs up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <ostream>

#include "ScheduleGrid.h"
#include "UiTaskPreview.h"
#include "UiTaskSettingForm.h"

namespace savetideforms {
namespace {

// Wednesday 16 December 2026.
const QDate kWednesday(2026, 12, 16);
// With Monday as the first day, the day before it is Sunday, whose mask is 7 and not 0.
const QDate kMonday(2026, 12, 14);

// Day mask n marks hour n, so a data row names its weekday.
DayMasks weekdayNamedMasks() {
    // Monday is 1 and Sunday 7. Entry 0 belongs to no weekday; it marks hour 0, so reading it by
    // mistake would show up as that hour.
    DayMasks masks = {};
    for (size_t day = 0; day < masks.size(); ++day) {
        masks[day] = 1u << day;
    }
    return masks;
}

class TaskPreview : public ::testing::Test {
protected:
    // The clock is set before the schedule is shown, since the dates depend on it. The lambda
    // holds its own copy of "now", because the parameter is gone when the preview asks again.
    void showAt(const QDateTime& now, uint32_t runMask, const DayMasks& dayMasks = weekdayNamedMasks()) {
        preview->setClock([now] { return now; });
        preview->showSchedule(runMask, dayMasks);
    }

    // Labels and tables are named by a base name and the day, 1 to 7, as in "labelExecuteDay1". A
    // wrong name or day gives a null pointer here.
    QString label(const char* name, int day) const {
        return preview->findChild<QLabel*>(QString::fromLatin1(name) + QString::number(day))->text();
    }

    const QTableView* table(const char* name, int day) const {
        return preview->findChild<QTableView*>(QString::fromLatin1(name) + QString::number(day));
    }

    // The hours painted in the day's table, as a mask; the other cells must be white.
    uint32_t paintedHours(const char* name, int day, const QColor& onColour) const {
        // Rebuilds the mask from the cells' background, bit n for hour n. A cell of a third colour
        // fails the check and counts as not painted.
        uint32_t hours = 0;
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const QColor colour =
                table(name, day)->model()->index(0, hour).data(Qt::BackgroundRole).value<QColor>();
            EXPECT_TRUE(colour == onColour || colour == ScheduleGrid::offColour())
                << name << day << " " << hour;
            hours |= colour == onColour ? 1u << hour : 0u;
        }
        return hours;
    }

    UiTaskSettingForm form{nullptr};
    // Found inside the form, which owns it, so the form has to be declared first.
    UiTaskPreview* preview = form.findChild<UiTaskPreview*>();
};

struct FirstRun {
    const char* name;
    uint32_t runMask;
    // Days from the clock's date to the first day of the view: 0 is today.
    int daysAhead;
};

// GoogleTest finds this by the type's namespace and prints the case's name in failure messages
// instead of its bytes.
void PrintTo(const FirstRun& value, std::ostream* out) {
    *out << value.name;
}

class TaskPreviewFirstRun : public TaskPreview, public ::testing::WithParamInterface<FirstRun> {};

TEST_P(TaskPreviewFirstRun, StartsOnTheNextDayWithARunHourAheadAndRepeatsTheRunHours) {
    const FirstRun& run = GetParam();
    showAt(QDateTime(kWednesday, QTime(14, 0)), run.runMask);
    const QDate first = kWednesday.addDays(run.daysAhead);
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        // Each day backs up the day before it. With 0 days ahead, day 1 runs on 12/16 for 12/15
        // and day 7 on 12/22 for 12/21.
        EXPECT_EQ(label("labelExecuteDay", day), first.addDays(day - 1).toString(QStringLiteral("MM/dd")));
        EXPECT_EQ(label("labelBackupDay", day), first.addDays(day - 2).toString(QStringLiteral("MM/dd")));
        EXPECT_EQ(paintedHours("tableExecuteDay", day, ScheduleGrid::runColour()), run.runMask);
    }
}

// At 14:00 hour 20 is still ahead, so the first case starts today; 2 and 9 are past, so the second
// waits for tomorrow. The current hour counts as ahead. With no run hour the view starts tomorrow.
INSTANTIATE_TEST_SUITE_P(ClockAtTwoPm, TaskPreviewFirstRun,
                         ::testing::Values(FirstRun{"hours 2 and 20 run today", 1u << 2 | 1u << 20, 0},
                                           FirstRun{"hours 2 and 9 run tomorrow", 1u << 2 | 1u << 9, 1},
                                           FirstRun{"the current hour runs today", 1u << 14, 0},
                                           FirstRun{"no hour runs tomorrow", 0, 1}),
                         [](const ::testing::TestParamInfo<FirstRun>& info) {
                             // The index serves as the test's name, because the cases' own names
                             // contain spaces, which test names may not.
                             return std::to_string(info.index);
                         });

TEST_F(TaskPreview, EachDayBacksUpTheWeekdayBeforeIt) {
    // From Monday on the first day: Sunday's mask 7, then Monday's 1, ... Saturday's 6.
    showAt(QDateTime(kMonday, QTime(1, 0)), 1u << 23);
    for (int day = 1; day <= 7; ++day) {
        const int weekday = day == 1 ? 7 : day - 1;
        // Day 2 shows Monday's mask, 1u << 1, so just hour 1 is painted.
        EXPECT_EQ(paintedHours("tableBackupDay", day, ScheduleGrid::dataColour()), 1u << weekday) << day;
    }
}

TEST_F(TaskPreview, TheDatesCrossTheYear) {
    // Hour 5 is ahead of midnight, so the view starts on 31 December itself.
    showAt(QDateTime(QDate(2026, 12, 31), QTime(0, 0)), 1u << 5);
    EXPECT_EQ(label("labelExecuteDay", 1), QStringLiteral("12/31"));
    EXPECT_EQ(label("labelBackupDay", 1), QStringLiteral("12/30"));
    EXPECT_EQ(label("labelExecuteDay", 2), QStringLiteral("01/01"));
    EXPECT_EQ(label("labelBackupDay", 2), QStringLiteral("12/31"));
}

TEST_F(TaskPreview, AFillingRepaintsEverythingAndScrollsBackToTheTop) {
    preview->show();
    auto* scroll = preview->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    // 0xffffff sets bits 0 to 23, which paints all hours in both kinds of table and leaves the
    // second filling something to clear.
    showAt(QDateTime(kMonday, QTime(1, 0)), 0xffffffu,
           {0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff});
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Empty braces make all day masks 0: a cell left painted from the first filling would show in
    // the loop below.
    showAt(QDateTime(kMonday, QTime(1, 0)), 1u << 3, {});
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(paintedHours("tableExecuteDay", day, ScheduleGrid::runColour()), 1u << 3) << day;
        EXPECT_EQ(paintedHours("tableBackupDay", day, ScheduleGrid::dataColour()), 0u) << day;
    }
}

TEST_F(TaskPreview, TablesAreFixedAndShowTheHours) {
    preview->show();
    const QTableView* run = table("tableExecuteDay", 4);
    EXPECT_EQ(run->size(), QSize(674, 48));
    EXPECT_EQ(run->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("00"));
    EXPECT_EQ(run->model()->headerData(23, Qt::Horizontal).toString(), QStringLiteral("23"));
    // The row and column sizes keep all 24 hours readable within the fixed table size.
    EXPECT_EQ(run->rowHeight(0), 22);
    EXPECT_GE(run->columnWidth(0), 28);
    // The content area under the 20-pixel title bar.
    EXPECT_GE(preview->minimumSizeHint().width(), 766);
    EXPECT_GE(preview->minimumSizeHint().height(), 740 + 20);
    EXPECT_EQ(label("labelExecute", 1), QStringLiteral("Backup Time"));
}

} // namespace
} // namespace savetideforms
