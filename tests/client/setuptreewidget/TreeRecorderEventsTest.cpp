// The tree following the real connection manager: a recorder that loses its login and is connected again by
// the status check, a recorder added and deleted through the manager, and the manager's stop.

#include <QMessageBox>
#include <QTreeView>

#include "ModalBoxAnswerer.h"
#include "RecordingPages.h"
#include "SetupTreeWidgetFixture.h"
#include "core/CurrentSetupDevice.h"
#include "setup/UiSetupTreeModel.h"
#include "WaitWithEvents.h"

namespace setuptreewidgettest {
namespace {

// The interval of the manager's status check. The first test below depends on this check to
// connect the lost recorder again, so a longer interval also lengthens its wait.
constexpr auto kCheckInterval = std::chrono::milliseconds(300);

class RecorderEventsTest : public SetupTreeWidgetFixture {
protected:
    // The order matters: the port is known only once the emulator runs, and the list answers must
    // be in place before the manager connects and the tree reads the lists.
    void SetUp() override {
        SetupTreeWidgetFixture::SetUp();
        emulatorA = startEmulator("a");
        a = recorderOn(emulatorA->port());
        // The lists answer on any handle: a reconnected recorder has new ones.
        answerListsOfEveryRecorder(RecorderLists());
        startManager({&a}, {&a}, kCheckInterval);
        buildTree();
    }

    DvrConnectionInfo infoFor(uint16_t port) const {
        DvrConnectionInfo info;
        info.servername = QStringLiteral("Added");
        info.ip = QStringLiteral("127.0.0.1");
        info.port = port;
        info.username = QStringLiteral("admin");
        info.password = QStringLiteral("s3cret");
        return info;
    }

    // Takes the id from the latest "deviceAdded" event in the log. If there was none the result is
    // a null id, which the callers check before they use it.
    QUuid lastAdded() const {
        QUuid added;
        for (const managertest::SignalLog::Event& event : log.events()) {
            added = event.name == "deviceAdded" ? event.recorder : added;
        }
        return added;
    }
};

PageCall networkCall(const char* operation, int argument, const QUuid& device) {
    return {"UiNetworkSettingForm", operation, argument, device};
}

TEST_F(RecorderEventsTest, ALostRecorderIsDisabledAndEnteredAgainWhenTheCheckConnectsIt) {
    click(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1));
    recordingPage("UiNetworkSettingForm")->reportChanges(true);
    pageJournal().clear();
    // The recorder node's enabled state each time the views are told about it.
    std::vector<bool> recorderStates;
    // The item is kept as a pointer and compared by address in the handler below. This works
    // because losing the connection disables the recorder's node but does not remove it.
    SetupTreeItem* recorder = node(recorderIndex(a.dvrId));
    QObject::connect(model(), &QAbstractItemModel::dataChanged, tree.get(), [&](const QModelIndex& changed) {
        if (node(changed) == recorder) {
            recorderStates.push_back(recorder->isEnabled());
        }
    });
    ModalBoxAnswerer answerer(QMessageBox::No);

    ASSERT_EQ(emulatorA->control("POST", "/emulator/drop-notify", ""), 200);
    // Nine calls make up the whole cycle: two when the login is lost and seven when the check
    // connects the recorder again. Waiting for at least nine lets the exact comparison below also
    // catch a surplus call.
    ASSERT_TRUE(waitFor([&] { return callsOf("UiNetworkSettingForm").size() >= 9; }));

    // The loss leaves and disables the page without a question, although it has changes. The
    // question comes only after the page is enabled again: the answer No gives setModified with 0,
    // then the page is left and entered afresh with the four usual calls.
    EXPECT_EQ(callsOf("UiNetworkSettingForm"),
              (std::vector<PageCall>{networkCall("leavePage", 0, a.dvrId), networkCall("enabled", 0, a.dvrId),
                                     networkCall("enabled", 1, a.dvrId), networkCall("setModified", 0, a.dvrId),
                                     networkCall("leavePage", 0, a.dvrId),
                                     networkCall("setCurrentChild", -1, a.dvrId),
                                     networkCall("enterPage", 0, a.dvrId), networkCall("refreshSetting", 0, a.dvrId),
                                     networkCall("setCurrentTab", 0, a.dvrId)}));
    ASSERT_EQ(answerer.boxes().size(), 1);
    // The views may be told more often than twice, so only the first and the last state are fixed:
    // disabled at the loss, enabled at the end.
    ASSERT_GE(recorderStates.size(), 2);
    EXPECT_FALSE(recorderStates.front());
    EXPECT_TRUE(recorderStates.back());
    EXPECT_TRUE(node(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1))->isEnabled());
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::CameraManagement)),
              (QStringList{"Camera 1", "Camera 2", "Camera 3"}));
    EXPECT_EQ(selected(), node(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1)));
}

TEST_F(RecorderEventsTest, ARecorderAddedThroughTheManagerComesLastAndGoesWhenDeleted) {
    auto emulatorD = startEmulator("d");
    manager->addDeviceConnectInfo(infoFor(emulatorD->port()));
    const QUuid d = lastAdded();
    ASSERT_FALSE(d.isNull());
    // The manager reports the new recorder before the tree shows it, so the test handles events
    // until its node exists.
    ASSERT_TRUE(waitFor([&] { return recorderIndex(d).isValid(); }));

    EXPECT_EQ(recorderIndex(d).row(), 1);
    EXPECT_EQ(recorderIndex(a.dvrId).row(), 0);
    EXPECT_TRUE(node(recorderIndex(d))->isEnabled());
    EXPECT_EQ(childTexts(branchChild(d, SetupNodeKind::UserSetting)), (QStringList{"admin", "guest"}));

    // The recorder node itself is entered, with changes that the operator wants to keep when asked.
    click(recorderIndex(d));
    ASSERT_EQ(currentSetupDevice(), d);
    recordingPage("UiSystemInformationForm")->reportChanges(true);
    pageJournal().clear();
    // Cancel normally keeps the operator on the page. A deleted recorder has no node to stay on,
    // so here the answer must not hold up the removal.
    ModalBoxAnswerer answerer(QMessageBox::Cancel);
    manager->deleteDeviceConnectInfo(entry(d));
    ASSERT_TRUE(waitFor([&] { return !recorderIndex(d).isValid(); }));

    // The deletion disconnects the recorder first, which leaves and disables the page; its removal then asks,
    // and leaves the page all the same. No other recorder's node takes the selection.
    EXPECT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(pageJournal(), (std::vector<PageCall>{{"UiSystemInformationForm", "leavePage", 0, d},
                                                    {"UiSystemInformationForm", "enabled", 0, d},
                                                    {"UiSystemInformationForm", "leavePage", 0, d}}));
    // Nothing is selected after the removal, yet the current setup device still holds the deleted
    // recorder's id. Code that reads the device must not take it as proof that the recorder still
    // has a node.
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(currentSetupDevice(), d);
    EXPECT_EQ(model()->rowCount(nvrManagementIndex()), 1);
}

TEST_F(RecorderEventsTest, AfterTheManagerBeganToStopTheTreeFollowsItNoLonger) {
    // Only the signal is emitted, so the manager itself goes on working and can still add a
    // recorder. That separates the tree's reaction from a manager that has really stopped.
    emit manager->terminatingThread();
    auto emulatorD = startEmulator("d");
    manager->addDeviceConnectInfo(infoFor(emulatorD->port()));
    ASSERT_FALSE(lastAdded().isNull());
    // There is no event to wait for when nothing should happen. Handling events for a fixed time
    // gives an unwanted node the chance to appear before the rows are counted.
    testsupport::handleEventsFor(std::chrono::milliseconds(200));

    EXPECT_EQ(model()->rowCount(nvrManagementIndex()), 1);
}

TEST_F(RecorderEventsTest, EventsOfRecordersTheTreeDoesNotShowChangeNothing) {
    pageJournal().clear();
    const QUuid stranger = QUuid::createUuid();
    // The handlers are called directly, as if the manager had sent the events. The last call names
    // a recorder the tree already shows, which must not give it a second node.
    tree->deviceAdded(stranger);
    tree->deviceRemoved(stranger);
    tree->deviceDisconnedtedHandle(stranger);
    tree->deviceConnectedHandle(stranger);
    tree->deviceAdded(a.dvrId);

    EXPECT_EQ(model()->rowCount(nvrManagementIndex()), 1);
    EXPECT_TRUE(node(recorderIndex(a.dvrId))->isEnabled());
    EXPECT_TRUE(pageJournal().empty());
}

} // namespace
} // namespace setuptreewidgettest
