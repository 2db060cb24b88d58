// The time-line search thread of one row against the real SDK and connection manager, logged into the
// emulator: the request it sends, the day it fills, and how busy, failed, stopped and lost searches end.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>

#include <algorithm>

#include "SearchThreadFixture.h"

namespace timelinetest {
namespace {

constexpr int kPlaybackUnits = 64;
// The path spells out the span of the search: 1399420799 is 1399334400 + 86399, and the 500 is the
// low part of the end time that the request test expects. A change of the day's window changes
// this path, and the recorders below would then no longer affect the search.
const char* const kListPath = "/Quor/PB/list/LINUX-1399334400-0/LINUX-1399420799-500/3.0.m3u8";

QDateTime may6(int hour, int minute) {
    return QDateTime(QDate(2014, 5, 6), QTime(hour, minute));
}

using SearchThread = SearchThreadFixture;

// Control 38 hands over the callback and has to precede control 39, which carries the request. The
// window runs from the start of the day to 86399 s later, and the index buffer is the one the
// fixture owns, so it must live until the search is over.
TEST_F(SearchThread, SendsTheCallbackThenTheDaysRequestAndFillsTheDay) {
    const QUuid id = search();
    const auto completed = waitForReport("searchCompleted");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->id, id);
    EXPECT_EQ(completed->code, 1);

    const auto controls = thread->controls();
    ASSERT_EQ(thread->controlIds(), (std::vector<int>{38, 39}));
    EXPECT_EQ(controls[0].param1, reinterpret_cast<intptr_t>(&standInSearchCallback));
    const KyvEventSearchInfo& request = controls[1].request;
    EXPECT_EQ(request.cameraId, 3);
    EXPECT_EQ(request.secondaryId, 0);
    EXPECT_EQ(request.windowCount, 1u);
    EXPECT_EQ(request.indexBuffer->size, 819200u);
    EXPECT_EQ(request.indexBuffer->buffer, buffer.get());
    const KyvEventSearchWindow& window = controls[1].window;
    EXPECT_EQ(window.beginTime.type, 0);
    EXPECT_EQ(window.beginTime.high, kDayStart);
    EXPECT_EQ(window.beginTime.low, 0u);
    EXPECT_EQ(window.endTime.type, 0);
    EXPECT_EQ(window.endTime.high, kDayStart + 86399);
    EXPECT_EQ(window.endTime.low, 500u);
    EXPECT_EQ(window.hitCount, 0u);
    EXPECT_EQ(window.hits, nullptr);

    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].kind, 2);
    // begin and end are seconds counted from hourStart, so the two have to be added to get a time.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(list[0].hourStart + list[0].begin), may6(10, 0));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(list[0].hourStart + list[0].end), may6(10, 30));
    EXPECT_TRUE(slot.valid);
    EXPECT_EQ(slot.day, QDateTime(QDate(2014, 5, 6), QTime(0, 0)));

    // A completed search still holds its playback unit. Only terminateSearch gives it back, and
    // that happens on the thread, hence the wait.
    EXPECT_EQ(freePlaybackUnits(), kPlaybackUnits - 1);
    thread->terminateSearch();
    EXPECT_TRUE(QTest::qWaitFor([this] { return freePlaybackUnits() == kPlaybackUnits; }, 60000));
}

// The scripted answer replaces the emulator's. Its entries must keep their order, 4, 1, 2, 8, and
// all belong to the hour that starts at 10:00.
TEST_F(SearchThread, ConvertsAnAnswerHandedOverAsTheCallbackWould) {
    // The emulator is a 64-bit recorder: its answers have the longer header.
    ASSERT_EQ(entry(a.dvrId).is64Bit, 1);
    scriptAnswer("mixed64.idx");
    search();
    const auto completed = waitForReport("searchCompleted");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->code, 1);
    std::vector<int> kinds;
    for (const TimeLinePeriod& period : list) {
        kinds.push_back(period.kind);
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(period.hourStart).toString(Qt::ISODate).toStdString(),
                  may6(10, 0).toString(Qt::ISODate).toStdString());
    }
    EXPECT_EQ(kinds, (std::vector<int>{4, 1, 2, 8}));
}

// The answer 4040009 counts as a success: the report carries code 1, just as for a day with
// recordings. Only slot.valid and the empty list tell the two apart.
TEST_F(SearchThread, ADayWithoutRecordingsCompletesWithAnEmptySlot) {
    scriptCode(4040009);
    const QUuid id = search();
    const auto completed = waitForReport("searchCompleted");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->id, id);
    EXPECT_EQ(completed->code, 1);
    EXPECT_FALSE(slot.valid);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(SearchThread, AFailedStartCompletesTheDayWithItsCode) {
    // Control 39 returns 0 here, and that value is passed on as the code of the completed report,
    // so a row waiting for this day is not left hanging.
    thread->script(39, 0);
    const QUuid id = search();
    const auto completed = waitForReport("searchCompleted");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->id, id);
    EXPECT_EQ(completed->code, 0);

    // The row's next try goes out again.
    thread->clearScript();
    search();
    ASSERT_TRUE(waitForReport("searchCompleted"));
    // clearScript drops the scripted results but not the record of controls, so both tries are
    // listed. The callback is handed over again for each search.
    EXPECT_EQ(thread->controlIds(), (std::vector<int>{38, 39, 38, 39}));
}

// The result 4004001 of control 38 ends the attempt before control 39 is sent. The report names
// the day as well as the id, so the row can tell which fetch to repeat.
TEST_F(SearchThread, ABusyCallbackControlIsReportedBusyLater) {
    thread->script(38, 4004001);
    const QUuid id = search();
    const auto busy = waitForReport("serverBusy");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->id, id);
    EXPECT_EQ(busy->day, may6(0, 0));
    EXPECT_EQ(thread->controlIds(), (std::vector<int>{38}));
}

TEST_F(SearchThread, AStopRightAfterTheRequestSendsNoSearch) {
    // The thread's loop is held busy until both calls are queued.
    QSemaphore busy;
    QMetaObject::invokeMethod(thread, [&busy] { busy.acquire(); }, Qt::QueuedConnection);
    search();
    thread->stopSearch();
    busy.release();
    // A search after the stop must work as usual. Its completion also proves that the thread has
    // passed the first request, so the single control 39 counted below belongs to this one.
    const QUuid id = search();
    const auto completed = waitForReport("searchCompleted");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->id, id);
    const std::vector<int> ids = thread->controlIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 39), 1);
}

TEST_F(SearchThread, OnlyItsOwnRecordersDisconnectEndsTheSearch) {
    search();
    ASSERT_TRUE(waitForReport("searchCompleted"));
    emit manager->deviceDisconnecting(QUuid::createUuid());
    QTest::qWait(200);
    // The search is complete but keeps its unit, so 63 of 64 are free; a foreign recorder's
    // disconnect must leave it that way.
    EXPECT_EQ(freePlaybackUnits(), kPlaybackUnits - 1);

    emit manager->deviceDisconnecting(a.dvrId);
    const auto lost = waitForReport("dvrDisconnected");
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->id, a.dvrId);
    // Read without waiting: the unit has to be free by the time the loss is reported.
    EXPECT_EQ(freePlaybackUnits(), kPlaybackUnits);
    const std::vector<Report> all = reports();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Report& r) { return r.name == "dvrDisconnected"; }),
              1);
}

// The emulator answers the day's list 503, or slowly enough that a search is still running.
class BusyRecorder : public SearchThreadFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        // The flag and its "path=status" value are two separate arguments.
        return {"--status", std::string(kListPath) + "=503"};
    }
};

// Here the control itself is accepted and the refusal comes with the answer, yet it ends in the
// same report as a busy control. Only a lower limit is checked, so a slow machine cannot fail the
// test.
TEST_F(BusyRecorder, ABusyAnswerIsReportedNoSoonerThanHalfASecondLater) {
    const QUuid id = search();
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    const auto busy = waitForReport("serverBusy");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->id, id);
    EXPECT_EQ(busy->day, may6(0, 0));
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - sentAt, 500);
}

class SlowRecorder : public SearchThreadFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        return {"--delay", std::string(kListPath) + "=3000"};
    }
};

TEST_F(SlowRecorder, ASecondRequestWhileSearchingIsBusyAndAStopSendsTheStopControl) {
    search();
    // Two controls sent, 38 and 39, mean the first search is under way. Asking again earlier could
    // find the thread still idle.
    ASSERT_TRUE(QTest::qWaitFor([this] { return thread->controlIds().size() == 2; }, 60000));
    const qint64 secondAt = QDateTime::currentMSecsSinceEpoch();
    const QUuid second = search();
    const auto busy = waitForReport("serverBusy");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->id, second);
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - secondAt, 500);

    // The first search has to be running still, so the list's delay must outlast the half second
    // of the busy report. The final list shows that the second request sent no control of its own
    // and that 41 is the stop.
    thread->stopSearch();
    EXPECT_TRUE(QTest::qWaitFor([this] { return thread->controlIds().size() == 3; }, 60000));
    EXPECT_EQ(thread->controlIds(), (std::vector<int>{38, 39, 41}));
}

} // namespace
} // namespace timelinetest
