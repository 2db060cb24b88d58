// The POS search logic against the real SDK and connection manager: the server list of the log viewers, the
// routing of pages by their record, and requests that cannot be sent.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"
#include "interface/search/IfPosViewer.h"
#include "interface/search/PosSearchContext.h"

namespace searchtest {
namespace {

using managertest::ManagerFixture;
using managertest::StoredRecorder;
using testsupport::RecorderEmulatorProcess;

// The same number must be used to take and to return the service, or the handle would stay held.
constexpr int kDataSearchService = 3;

// The emulators are members, so they run before the test body and their ports can be read there.
// Each keeps its own record path, and the manager knows of one only once its port is put into a
// stored recorder.
class PosViewerLogic : public ManagerFixture {
protected:
    // Stores the recorders in the given order, starts the manager and waits until each one in
    // connected has logged in. A recorder meant to stay offline must be left out of connected, or
    // the wait fails. The assertions only leave this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void startWith(std::vector<StoredRecorder*> recorders, std::vector<StoredRecorder*> connected) {
        store(std::move(recorders));
        ASSERT_NE(start(), nullptr);
        for (StoredRecorder* recorder : connected)
            ASSERT_TRUE(log.waitFor("deviceConnected", recorder->dvrId));
    }

    // Reads emulator A's record only; a request sent to B would not show here.
    std::vector<std::string> posRequests() const {
        return RecorderEmulatorProcess::postedBodies(recordPath("a"), "/Quor/PosSearchService");
    }

    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    StoredRecorder a;
    StoredRecorder b;
};

TEST_F(PosViewerLogic, EveryRecorderIsListedInTheManagersOrderConnectedOrNot) {
    // Nothing listens on the port of a stopped emulator.
    RecorderEmulatorProcess gone;
    StoredRecorder c;
    c.port = gone.port();
    gone.stop();
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    ASSERT_NO_FATAL_FAILURE(startWith({&a, &c, &b}, {&a, &b}));
    ASSERT_FALSE(entry(c.dvrId).connected);
    IfPosViewer logic;
    // The lists start with an entry of their own to show that getServerList appends and does not
    // clear.
    QStringList names{"kept"};
    QList<QUuid> ids{QUuid()};

    logic.getServerList(names, ids);

    // The offline recorder was stored second and keeps the label "DVR 2", so labels follow the
    // manager's order and not the connection state.
    EXPECT_EQ(names, QStringList({"kept", "DVR 1", "DVR 2", "DVR 3"}));
    EXPECT_EQ(ids, QList<QUuid>({QUuid(), a.dvrId, c.dvrId, b.dvrId}));

    manager->close();
    logic.getServerList(names, ids);
    EXPECT_EQ(names.size(), 4) << "nothing while the manager terminates";
    EXPECT_EQ(ids.size(), 4);
}

TEST_F(PosViewerLogic, APageIsSignalledOnlyForItsOwnRecordWithTheRecordersLabel) {
    a.port = emulatorA.port();
    ASSERT_NO_FATAL_FAILURE(startWith({&a}, {&a}));
    IfPosViewer logic;
    QSignalSpy pages(&logic, &IfPosViewer::searchResultReceived);
    // The record of a viewer that is gone: reading it would be a use after free.
    auto other = std::make_unique<IfPosViewer>();
    // Taken while its owner lives and used afterwards only as an address. The logic must compare
    // it with its own record and never look inside.
    KyvSearchedPosResult* stale = other->resultRecord();
    other.reset();

    logic.onSearchNotification(a.dvrId, stale);
    logic.onSearchNotification(a.dvrId, nullptr);
    EXPECT_EQ(pages.size(), 0);

    logic.onSearchNotification(a.dvrId, logic.resultRecord());
    // The record alone decides whether a page is signalled. An unknown recorder still gets
    // through, with the label "DVR 0".
    logic.onSearchNotification(QUuid::createUuid(), logic.resultRecord());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0][0].value<KyvSearchedPosResult*>(), logic.resultRecord());
    EXPECT_EQ(pages[0][1].toString(), "DVR 1");
    EXPECT_EQ(pages[1][1].toString(), "DVR 0");
}

TEST_F(PosViewerLogic, AServiceHeldByAnotherCallerIsNotWaitedFor) {
    a.port = emulatorA.port();
    ASSERT_NO_FATAL_FAILURE(startWith({&a}, {&a}));
    IfPosViewer logic;
    QSignalSpy errors(&logic, &IfPosViewer::receiveError);
    int32_t camera = 0;
    KyvPosSearchInfo request{};
    request.channelCount = 1;
    request.channels = &camera;
    // Holds the service for the length of the search call, so startSearch finds it taken and has
    // to fail at once.
    ASSERT_NE(manager->getServiceHandle(a.dvrId, kDataSearchService, false), nullptr);

    EXPECT_FALSE(logic.startSearch(a.dvrId, &request));

    // Returned before the assertions, because a failing ASSERT would leave the test with the
    // service still held.
    manager->returnServiceHandle(a.dvrId, kDataSearchService);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 0);
    EXPECT_EQ(errors[0][1].toInt(), 1);
    // The request is given its result record even though the search was refused.
    EXPECT_EQ(request.result, logic.resultRecord());
    EXPECT_TRUE(posRequests().empty());
}

TEST_F(PosViewerLogic, ALongHostNameIsCopiedWholeForARecorderThatCannotConnect) {
    // The .invalid domain is reserved and never resolves, so the recorder can't connect. The 40
    // characters are there to show a host name copied without being cut.
    const std::string host = "a-recorder-with-a-long-host-name.invalid";
    ASSERT_EQ(host.size(), 40u);
    StoredRecorder far;
    far.ip = host;
    far.port = 61234;
    ASSERT_NO_FATAL_FAILURE(startWith({&far}, {}));
    IfPosViewer logic;
    QSignalSpy errors(&logic, &IfPosViewer::receiveError);
    KyvPosSearchInfo request{};

    EXPECT_FALSE(logic.startSearch(far.dvrId, &request));

    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 0);
    EXPECT_EQ(errors[0][1].toInt(), 1);
    // The context stays readable on the record after the failed start. Its port is text, and its
    // recorder is a pointer, hence the dereference below.
    const auto* context = static_cast<const PosSearchContext*>(logic.resultRecord()->context);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->owner, &logic);
    EXPECT_EQ(std::string(context->address), host);
    EXPECT_EQ(std::string(context->port), "61234");
    EXPECT_EQ(*context->recorder, far.dvrId);
}

} // namespace
} // namespace searchtest
