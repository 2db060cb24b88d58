// The alarm log's worker thread against two recorder emulators through the real SDK and connection manager:
// the refresh cycle and its batch, the search, stop and reset requests, recorders that come and go, and the
// thread's end. The manager's alarm-message answers reach the worker as the panel hands them on.
#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AlarmMessageStores.h"
#include "DataSearchPanelFixture.h"
#include "ManagerFixture.h"
#include "QueuedSignalSpy.h"
#include "RecorderEmulatorProcess.h"
#include "SearchRequestBodies.h"
#include "ThreadCensus.h"
#include "interface/search/IfAlarmLogViewer.h"
#include "interface/search/StoppedEventSearches.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

constexpr int kAlarmMessageService = 9;

// Fixture with two emulators, their stored recorders and one worker whose signals are captured in
// spies. A test first copies the emulator ports into the recorders and prepares the emulators'
// answers, then calls startWith, and drives the worker through refresh() or its own methods.
class AlarmLogLogic : public ManagerFixture {
protected:
    void TearDown() override {
        // The worker goes first, while the manager it works with is still there.
        logic.reset();
        ManagerFixture::TearDown();
    }

    // Stores the recorders, starts the manager and waits for the listed ones to connect before the
    // worker exists, so the first cycle already finds them connected. A recorder left out of
    // `connected` is stored but not waited for. The assertions return from this method alone,
    // hence the ASSERT_NO_FATAL_FAILURE around the calls.
    void startWith(std::vector<StoredRecorder*> recorders, std::vector<StoredRecorder*> connected,
                   std::chrono::milliseconds checkInterval = std::chrono::milliseconds(0)) {
        store(std::move(recorders));
        ASSERT_NE(start(checkInterval), nullptr);
        for (StoredRecorder* recorder : connected)
            ASSERT_TRUE(log.waitFor("deviceConnected", recorder->dvrId));
        makeLogic();
    }

    // The answers (4110001) go to the worker on the GUI thread, queued, as the panel hands them on.
    void makeLogic() {
        logic = std::make_unique<IfAlarmLogViewer>();
        QObject::connect(
            manager, &DVRConnectManager::receivedNotifciation, &guiSide,
            [this](QUuid recorder, int service, KyvCode code, void* data, void*) {
                // Other services and other codes of this service are dropped here; the cast holds
                // for the search-complete code, whose data is the result record.
                if (service == kAlarmMessageService && code == KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE)
                    logic->receiveAlarmMessageResult(recorder,
                                                     static_cast<KyvSearchedAlarmMessageResult*>(data));
            },
            Qt::QueuedConnection);
        batches = std::make_unique<testsupport::QueuedSignalSpy>(logic.get(), &IfAlarmLogViewer::completeRefresh);
        errors = std::make_unique<testsupport::QueuedSignalSpy>(logic.get(), &IfAlarmLogViewer::receiveError);
        searches = std::make_unique<testsupport::QueuedSignalSpy>(logic.get(), &IfAlarmLogViewer::completeSearch);
    }

    // Runs one cycle and returns its batch. The count taken before the signal is also the index of
    // the batch that follows, so earlier batches do not disturb it. After a minute without a batch
    // it returns one made-up entry labelled "no batch" with a null recorder, so that a timeout
    // cannot pass for an empty batch.
    QList<AlarmRefreshResultInfo> refresh() {
        const qsizetype before = batches->size();
        emit logic->refreshAlarm();
        if (!QTest::qWaitFor([&] { return batches->size() > before; }, 60000))
            return {{QStringLiteral("no batch"), QUuid(), {}, -1}};
        return batches->at(before).at(0).value<QList<AlarmRefreshResultInfo>>();
    }

    // The page requests (38) among the bodies posted to the alarm-message path of the emulator
    // recording under this name; stop and reset requests are filtered out.
    std::vector<std::string> pageRequests(const std::string& name) const {
        return testsupport::requestsNamed(
            RecorderEmulatorProcess::postedBodies(recordPath(name), kAlarmMessagePath), kAlarmPageRequest);
    }

    static QStringList texts(const AlarmRefreshResultInfo& info) {
        QStringList shown;
        for (const KyvAlarmMessageEntry& entry : info.messages)
            shown.append(QString::fromLatin1(entry.text));
        return shown;
    }

    // The texts recentAlarmMessages gives its messages: prefix "a" and count 2 make "a 0", "a 1",
    // newest first.
    static QStringList expectedTexts(const std::string& prefix, int count) {
        QStringList shown;
        for (int i = 0; i < count; ++i)
            shown.append(QString::fromStdString(prefix + " " + std::to_string(i)));
        return shown;
    }

    // The emulators are built with the fixture, so their ports are known before a test body runs.
    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    StoredRecorder a;
    StoredRecorder b;
    // Context object of the queued connection: it lives in the test's thread, so the answers are
    // handed on there, when the event loop runs.
    QObject guiSide;
    std::unique_ptr<IfAlarmLogViewer> logic;
    std::unique_ptr<testsupport::QueuedSignalSpy> batches;
    std::unique_ptr<testsupport::QueuedSignalSpy> errors;
    std::unique_ptr<testsupport::QueuedSignalSpy> searches;
};

TEST_F(AlarmLogLogic, ARefreshAsksEveryConnectedRecorderAndHandsOverOneBatchOnceAllAnswered) {
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    // B answers every alarm-message request a second late, so its answer comes after A's.
    emulatorB.stop();
    // The replacement takes over B's port and record path, so the stored recorder and
    // pageRequests("b") still refer to it.
    std::vector<std::string> slowOptions = acceptingOptions(recordPath("b"), b.port);
    slowOptions.insert(slowOptions.end(), {"--delay", std::string(kAlarmMessagePath) + "=1000"});
    RecorderEmulatorProcess slowB{slowOptions};
    ASSERT_TRUE(slowB.started());
    // A holds more messages than one refresh asks for: 15 are stored, 10 are requested, and the
    // batch must end at "a 9". B's 3 come back whole.
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorA, kAlarmMessagePath, recentAlarmMessages("a", 15)));
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(slowB, kAlarmMessagePath, recentAlarmMessages("b", 3)));
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &b}, {&a, &b}));

    const QList<AlarmRefreshResultInfo> batch = refresh();

    ASSERT_EQ(batch.size(), 2);
    EXPECT_EQ(batch[0].label, "DVR 1");
    EXPECT_EQ(batch[0].recorder, a.dvrId);
    EXPECT_EQ(texts(batch[0]), expectedTexts("a", 10));
    // Message 1 was stored on camera 1 % 4 = 1. Message 4 has 4 % 5 == 4, so it was stored without
    // a camera and must arrive as -1.
    EXPECT_EQ(batch[0].messages[1].channel, 1);
    EXPECT_EQ(batch[0].messages[4].channel, -1);
    EXPECT_EQ(batch[1].label, "DVR 2");
    EXPECT_EQ(texts(batch[1]), expectedTexts("b", 3));
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> pages = pageRequests(name);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(testsupport::itemText(pages[0], 62), "10");
        EXPECT_EQ(testsupport::itemText(pages[0], 73), "REVERSE");
        // The requested span is the difference between the "25" and the "80" time: 604800 s = 7 *
        // 86400, seven days back from the end.
        EXPECT_EQ(itemSeconds(testsupport::itemText(pages[0], 28, "type=\"25\"")) -
                      itemSeconds(testsupport::itemText(pages[0], 28, "type=\"80\"")),
                  604800);
    }
    // Time for a second batch to show up if the cycle were completed twice, for instance once per
    // answer.
    QTest::qWait(300);
    EXPECT_EQ(batches->size(), 1) << "handed over once";
    EXPECT_EQ(errors->size(), 0);
}

TEST_F(AlarmLogLogic, ARecorderRefusingTheSearchIsNeitherWaitedForNorListed) {
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorA, kAlarmMessagePath, recentAlarmMessages("a", 2)));
    // B connects normally but answers the page request with 503, so the cycle has to close with
    // A's answer alone instead of waiting for one that will not come.
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorB, kAlarmMessagePath, kAlarmPageRequest, 503));
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &b}, {&a, &b}));

    const QList<AlarmRefreshResultInfo> batch = refresh();

    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0].recorder, a.dvrId);
    EXPECT_EQ(texts(batch[0]), expectedTexts("a", 2));
    EXPECT_EQ(errors->size(), 0) << "a refused refresh is not reported";
}

TEST_F(AlarmLogLogic, WithoutRecordersACycleCompletesAtOnceWithAnEmptyBatch) {
    ASSERT_NO_FATAL_FAILURE(startWith({}, {}));
    EXPECT_TRUE(refresh().isEmpty());
    EXPECT_EQ(errors->size(), 0);
}

TEST_F(AlarmLogLogic, WithOnlyADisconnectedRecorderACycleCompletesEmptyAndAsksItOnceItConnects) {
    // A recorder whose emulator comes only after the first cycle.
    StoredRecorder late;
    // The emulator lends its port and is stopped, so the recorder is stored with a port nobody
    // answers on. Later another emulator starts on the same port, and the manager, run here with a
    // check interval of 200 ms, connects to it without a change to the stored recorder.
    late.port = emulatorA.port();
    emulatorA.stop();
    ASSERT_NO_FATAL_FAILURE(startWith({&late}, {}, std::chrono::milliseconds(200)));
    // Precondition of the empty batch below: had the recorder connected, the cycle would have
    // asked it.
    ASSERT_FALSE(entry(late.dvrId).connected);
    EXPECT_TRUE(refresh().isEmpty());
    RecorderEmulatorProcess back{acceptingOptions(recordPath("late"), late.port)};
    ASSERT_TRUE(back.started());
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(back, kAlarmMessagePath, recentAlarmMessages("late", 1)));
    ASSERT_TRUE(log.waitFor("deviceConnected", late.dvrId));

    const QList<AlarmRefreshResultInfo> batch = refresh();

    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(texts(batch[0]), expectedTexts("late", 1));
}

TEST_F(AlarmLogLogic, ASearchWhileARefreshOfTheRecorderRunsIsRefusedBusyAndCompletesEmpty) {
    a.port = emulatorA.port();
    // The refresh is accepted and never announced: it stays open.
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorA, kAlarmMessagePath, kAlarmPageRequest, 200));
    ASSERT_NO_FATAL_FAILURE(startWith({&a}, {&a}));
    emit logic->refreshAlarm();
    // The search must not start before the refresh request has reached A; otherwise nothing would
    // be open on the recorder to collide with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests("a").size() == 1; }, 30000));
    std::array<KyvAlarmMessageEntry, 20> entries{};
    // The caller owns both the result and its 20 entries; the search gets pointers to them, so
    // they have to outlive its completion.
    KyvSearchedAlarmMessageResult result{20, entries.data(), 0};
    KyvAlarmMessageSearchInfo info{};
    info.keyword = "";
    info.result = &result;

    logic->startSearch(a.dvrId, &info);

    ASSERT_TRUE(QTest::qWaitFor([&] { return searches->size() == 1; }, 30000));
    // The refusal is reported through receiveError, and the search still completes, so a caller
    // waiting for completeSearch is not left hanging. The same result pointer comes back with
    // count 0 instead of 20, and with an empty label where a successful search carries the
    // recorder's.
    ASSERT_EQ(errors->size(), 1);
    EXPECT_EQ(errors->at(0).at(0).toInt(), KYVCODE_E_COMMAND_BUSY);
    EXPECT_EQ(errors->at(0).at(1).toInt(), 1);
    EXPECT_EQ(searches->at(0).at(0).value<KyvSearchedAlarmMessageResult*>(), &result);
    EXPECT_EQ(searches->at(0).at(1).toString(), "");
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(result.kind, 1);
    // A refused search still leaves its recorder as the current one; clearDevice is what resets
    // it, as the next test shows.
    EXPECT_EQ(logic->currentSearchDevice(), a.dvrId);
    EXPECT_EQ(batches->size(), 0);
}

TEST_F(AlarmLogLogic, ASearchCompletesWithTheRecordersLabelAndAStopWithoutSearchIsReported) {
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorB, kAlarmMessagePath, recentAlarmMessages("door", 3)));
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &b}, {&a, &b}));
    std::array<KyvAlarmMessageEntry, 20> entries{};
    KyvSearchedAlarmMessageResult result{20, entries.data(), 0};
    KyvAlarmMessageSearchInfo info{};
    info.item22Filter = -1;
    info.item89Filter = -1;
    // The range runs from second 0 to the present wall clock. The stored messages start an hour
    // back, so all three lie inside it.
    info.startTime = {KYV_TIME_LINUX, 0, 0};
    info.endTime = {KYV_TIME_LINUX, static_cast<uint32_t>(wallClockNow()), 0};
    info.keyword = "";
    info.result = &result;

    logic->startSearch(b.dvrId, &info);

    ASSERT_TRUE(QTest::qWaitFor([&] { return searches->size() == 1; }, 30000));
    EXPECT_EQ(searches->at(0).at(1).toString(), "DVR 2");
    EXPECT_EQ(result.count, 3u);
    EXPECT_STREQ(entries[2].text, "door 2");

    // The search has already completed, so there is nothing to stop and the worker reports
    // NOT_STARTED through the same signal as a refused search.
    logic->stopSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors->size() == 1; }, 60000));
    EXPECT_EQ(errors->at(0).at(0).toInt(), KYVCODE_E_COMMAND_NOT_STARTED);
    EXPECT_EQ(errors->at(0).at(1).toInt(), 1);

    logic->clearDevice();
    EXPECT_TRUE(logic->currentSearchDevice().isNull());
}

TEST_F(AlarmLogLogic, AResetReachesEveryTargetAndARemovedRecorderNoMore) {
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &b}, {&a, &b}));
    // Counts the reset requests (51) that reached an emulator. The counts are read without
    // waiting, so the test relies on resetAlarm having posted its requests when it returns.
    const auto resets = [this](const char* name) {
        return testsupport::requestsNamed(
                   RecorderEmulatorProcess::postedBodies(recordPath(name), kAlarmMessagePath),
                   kAlarmResetRequest)
            .size();
    };
    logic->resetAlarm();
    EXPECT_EQ(resets("a"), 0u) << "no targets before the first cycle";
    ASSERT_EQ(refresh().size(), 2);

    // Two resets with a removal in between: A sees the first one, B sees both, hence 1 and 2
    // below. The reset before the first cycle adds nothing, since a cycle has to supply the
    // targets first.
    logic->resetAlarm();
    logic->removeDevice(a.dvrId);
    logic->resetAlarm();

    EXPECT_EQ(resets("a"), 1u);
    EXPECT_EQ(resets("b"), 2u);
    const QList<AlarmRefreshResultInfo> batch = refresh();
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0].recorder, b.dvrId);
    // Removal is not final: after addDevice the next cycle asks A again and the batch is back to
    // two entries.
    logic->addDevice(a.dvrId);
    EXPECT_EQ(refresh().size(), 2) << "added back";
}

TEST_F(AlarmLogLogic, RemovingARecorderWhoseAnswerIsOutstandingEndsTheCycleWithoutIt) {
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    // A accepts the page request with 200 but does not announce a result, which holds the cycle
    // open until A is removed.
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorA, kAlarmMessagePath, kAlarmPageRequest, 200));
    ASSERT_NO_FATAL_FAILURE(seedSearchStore(emulatorB, kAlarmMessagePath, recentAlarmMessages("b", 3)));
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &b}, {&a, &b}));
    emit logic->refreshAlarm();
    // B's request is seen first, then 300 ms are left for its answer to arrive. Without that pause
    // the empty batch count could simply mean that B had not answered yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests("b").size() == 1; }, 30000));
    QTest::qWait(300);
    ASSERT_EQ(batches->size(), 0) << "A's answer is outstanding";

    // The count is compared with its value before the removal rather than with a fixed number, as
    // StoppedEventSearches is shared by whatever runs in the process.
    const size_t keptBefore = StoppedEventSearches::keptCount();
    logic->removeDevice(a.dvrId);
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1)
        << "A may still write its page into the record";

    ASSERT_TRUE(QTest::qWaitFor([&] { return batches->size() == 1; }, 30000));
    const auto batch = batches->at(0).at(0).value<QList<AlarmRefreshResultInfo>>();
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0].recorder, b.dvrId);
}

TEST_F(AlarmLogLogic, DestroyingTheWorkerDuringAnOpenRefreshEndsItsThreadAndKeepsTheRecord) {
    a.port = emulatorA.port();
    ASSERT_NO_FATAL_FAILURE(answerOnlyOn(emulatorA, kAlarmMessagePath, kAlarmPageRequest, 200));
    // startWith is not used here because the thread census has to fall between the connection and
    // the worker. Threads the manager has started by then are in `before`, so the wait below looks
    // at later ones such as the worker's.
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    const testsupport::ThreadIds before = testsupport::threadIds();
    makeLogic();
    emit logic->refreshAlarm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests("a").size() == 1; }, 30000));
    const size_t keptBefore = StoppedEventSearches::keptCount();

    // Destroying the worker has to send one stop request (39) for the open refresh, end the thread
    // and leave the record with StoppedEventSearches, because A's service is still open and may
    // write into it.
    logic.reset();

    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEndBesidePools(before));
    EXPECT_EQ(
        testsupport::requestsNamed(RecorderEmulatorProcess::postedBodies(recordPath("a"), kAlarmMessagePath),
                                   kAlarmStopRequest)
            .size(),
        1u)
        << "the open refresh is stopped";
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore + 1)
        << "A may still write its page into the record";
    // Stopping the manager closes A's service, after which nothing can write into the record and
    // the kept count falls back.
    stop();
    EXPECT_EQ(StoppedEventSearches::keptCount(), keptBefore) << "released once A's service closed";
}

} // namespace
} // namespace searchtest
