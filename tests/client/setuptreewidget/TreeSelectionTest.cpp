// Selecting nodes: the page protocol as the test pages see it, the question before a page with changes is
// left, the pages' requests to open and drop nodes, and the re-reading of lists on expansion.

#include <QMainWindow>
#include <QMessageBox>
#include <QTreeView>

#include "ModalBoxAnswerer.h"
#include "RecordingPages.h"
#include "SetupTreeWidgetFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiSetupTreeModel.h"

namespace setuptreewidgettest {
namespace {

PageCall call(const char* page, const char* operation, int argument, const QUuid& device) {
    return {page, operation, argument, device};
}

class SelectionTest : public SetupTreeWidgetFixture {
protected:
    void SetUp() override {
        SetupTreeWidgetFixture::SetUp();
        buildWithAAndB(lists);
    }

    QModelIndex camera(int row) const { return branchChild(a.dvrId, SetupNodeKind::CameraManagement, row); }

    RecorderLists lists;
};

TEST_F(SelectionTest, ASecondCameraIsEnteredOnTheOnePageThatLeftTheFirst) {
    click(camera(0));
    ASSERT_EQ(selected(), node(camera(0)));
    pageJournal().clear();
    window.pages.clear();
    window.titles.clear();

    click(camera(1));

    // One page object serves every camera, so it has to be left for the old camera before it is
    // given the id 11 of the new one. In the other order it would be left while already pointing
    // at the second camera.
    EXPECT_EQ(pageJournal(), (std::vector<PageCall>{call("UiCameraSettingForm", "leavePage", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "setCurrentChild", 11, a.dvrId),
                                                    call("UiCameraSettingForm", "enterPage", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "refreshSetting", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "setCurrentTab", 0, a.dvrId)}));
    // The page is handed to the window once even though the same object is already on show, and
    // the title changes with the camera.
    ASSERT_EQ(window.pages.size(), 1);
    EXPECT_EQ(window.pages.first(), recordingPage("UiCameraSettingForm"));
    EXPECT_EQ(window.titles, QStringList{"Camera 2"});
    EXPECT_TRUE(node(camera(1))->isCurrent());
    EXPECT_FALSE(node(camera(0))->isCurrent());
}

TEST_F(SelectionTest, EnteringCmsSettingLeavesTheRecorderAndClearsTheDevice) {
    click(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1));
    EXPECT_EQ(currentSetupDevice(), a.dvrId);
    pageJournal().clear();

    click(model()->index(0, 0));

    EXPECT_TRUE(currentSetupDevice().isNull());
    // The leave call still carries A's id: the page is left first, and only then is the device
    // cleared. The page of "CMS Setting" is entered with a null device and no child id.
    EXPECT_EQ(pageJournal().front(), call("UiNetworkSettingForm", "leavePage", 0, a.dvrId));
    EXPECT_EQ(callsOf("UiVadEdazaFrame").front(), call("UiVadEdazaFrame", "setCurrentChild", -1, QUuid()));
    EXPECT_EQ(window.pages.last(), recordingPage("UiVadEdazaFrame"));
}

TEST_F(SelectionTest, ADisabledNodeIsNeverEntered) {
    click(camera(0));
    pageJournal().clear();

    // B is not connected, so its node is disabled. The click must neither leave the camera page
    // nor move the selection or the current device.
    click(recorderIndex(b.dvrId));

    EXPECT_TRUE(pageJournal().empty());
    EXPECT_EQ(selected(), node(camera(0)));
    EXPECT_EQ(currentSetupDevice(), a.dvrId);
}

TEST_F(SelectionTest, ExpandingADisabledRecorderCollapsesItAtOnce) {
    // The view itself would let any node with children expand, so the tree has to undo it for a
    // disabled recorder. A follows as the counterpart whose expansion stays.
    view()->expand(recorderIndex(b.dvrId));
    EXPECT_FALSE(view()->isExpanded(recorderIndex(b.dvrId)));
    view()->expand(recorderIndex(a.dvrId));
    EXPECT_TRUE(view()->isExpanded(recorderIndex(a.dvrId)));
}

// The answer to the question when "Network" with changes is left for "CMS Setting", and the operations that
// the network page then gets.
struct Answer {
    QMessageBox::StandardButton button;
    // Pairs of an operation and its argument, in the order the page must receive them. The test
    // adds the page name and A's id, which are the same for all answers.
    std::vector<std::pair<std::string, int>> networkCalls;
    bool left;
};

class QuestionTest : public SelectionTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(QuestionTest, TheAnswerDecidesWhatThePageGetsBeforeItIsLeft) {
    const QModelIndex network = branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1);
    click(network);
    recordingPage("UiNetworkSettingForm")->reportChanges(true);
    pageJournal().clear();

    // The answerer must exist before the click, because the box opens and is answered while the
    // click is being handled.
    ModalBoxAnswerer answerer(GetParam().button);
    click(model()->index(0, 0));

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Apply");
    std::vector<PageCall> expected;
    for (const auto& [operation, argument] : GetParam().networkCalls) {
        expected.push_back({"UiNetworkSettingForm", operation, argument, a.dvrId});
    }
    // With Cancel the expected list is empty: the page hears nothing at all, not even that it
    // might have been left.
    EXPECT_EQ(callsOf("UiNetworkSettingForm"), expected);
    const bool left = GetParam().left;
    // Device, selection, current mark and the entering of the next page must all agree. If only
    // some of them were restored after Cancel, the tree would show one node while the program
    // worked on another.
    EXPECT_EQ(currentSetupDevice().isNull(), left);
    EXPECT_EQ(selected() == node(network), !left);
    EXPECT_EQ(node(network)->isCurrent(), !left);
    EXPECT_EQ(callsOf("UiVadEdazaFrame").empty(), !left);
    if (!left) {
        // After Cancel the node must show the On frame again, the 20 pixel square that starts at x
        // = 20 in the strip. Both images are converted to one format, because images of different
        // formats do not compare equal.
        const QImage onFrame = QPixmap(QStringLiteral("./images/TreeIcon/setting-system.png"))
                                   .copy(20, 0, 20, 20)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(network.data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32),
                  onFrame);
    }
}

// Yes applies the changes before the page is left. No first resets the modified mark, so that the
// page is left without changes, and applies nothing.
INSTANTIATE_TEST_SUITE_P(Answers, QuestionTest,
                         ::testing::Values(Answer{QMessageBox::Cancel, {}, false},
                                           Answer{QMessageBox::Yes, {{"apply", 0}, {"leavePage", 0}}, true},
                                           Answer{QMessageBox::No, {{"setModified", 0}, {"leavePage", 0}}, true}),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             // No falls under the default branch. Another button added to the
                             // values would get the same name, and the test framework rejects
                             // duplicate names, so it needs a case of its own.
                             switch (info.param.button) {
                             case QMessageBox::Cancel: return std::string("Cancel");
                             case QMessageBox::Yes: return std::string("Yes");
                             default: return std::string("No");
                             }
                         });

TEST_F(SelectionTest, ASystemPageOpensStorageAtTheTabItAsksFor) {
    click(branchChild(a.dvrId, SetupNodeKind::SystemSetting));
    pageJournal().clear();

    // Row 2 of the system branch is "Storage", and 1 is the tab to open there. The tab arrives as
    // the argument of the last of the four calls.
    emit recordingPage("UiSystemSettingForm")->changedSettingChildSignal(2, 1);

    EXPECT_EQ(selected(), node(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 2)));
    EXPECT_EQ(callsOf("UiSystemStroageSettingForm"),
              (std::vector<PageCall>{call("UiSystemStroageSettingForm", "setCurrentChild", -1, a.dvrId),
                                     call("UiSystemStroageSettingForm", "enterPage", 0, a.dvrId),
                                     call("UiSystemStroageSettingForm", "refreshSetting", 0, a.dvrId),
                                     call("UiSystemStroageSettingForm", "setCurrentTab", 1, a.dvrId)}));
    // The requested tab is used once and then goes back to 0, so entering the node later by a
    // click does not open the old request's tab again.
    EXPECT_EQ(node(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 2))->pendingTab(), 0);

    // Beyond the children, or -1 on the system branch: nothing.
    pageJournal().clear();
    // The system branch has rows 0 to 3, so 4 is just past its end. The value -1 asks for a new
    // entry on the user page, but the system nodes are fixed and nothing can be added to them.
    emit recordingPage("UiSystemSettingForm")->changedSettingChildSignal(4, 0);
    emit recordingPage("UiSystemSettingForm")->changedSettingChildSignal(-1, 0);
    EXPECT_TRUE(pageJournal().empty());
}

TEST_F(SelectionTest, ANewUserAskedForIsKeptUntilTheNextExpansionReadsTheList) {
    const QModelIndex users = branchChild(a.dvrId, SetupNodeKind::UserSetting);
    click(users);
    pageJournal().clear();
    const int readsBefore = requestsOf(a.dvrId, kSystemService, kUserListId);

    // The value -1 asks for a new user. The node is named after its place, so with two users
    // present it becomes "User 3", and it carries the id -1 because the recorder does not know it
    // yet.
    emit recordingPage("UiUserStatusForm")->changedSettingChildSignal(-1, 0);

    EXPECT_EQ(childTexts(users), (QStringList{"admin", "guest", "User 3"}));
    // The list must not be read at this point: the recorder would return only its two users, and
    // the new node would disappear before it could be edited.
    EXPECT_EQ(requestsOf(a.dvrId, kSystemService, kUserListId), readsBefore);
    EXPECT_EQ(selected(), node(model()->index(2, 0, users)));
    EXPECT_EQ(callsOf("UiUserSettingForm").front(), call("UiUserSettingForm", "setCurrentChild", -1, a.dvrId));

    // Expanding the branch again reads the list, which still has two users, so the third node
    // goes. It was the selected one, and no neighbour takes its place.
    view()->collapse(users);
    view()->expand(users);
    EXPECT_GT(requestsOf(a.dvrId, kSystemService, kUserListId), readsBefore);
    EXPECT_EQ(childTexts(users), (QStringList{"admin", "guest"}));
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(SelectionTest, ACameraDeletedByThePageLosesItsNode) {
    const QModelIndex cameras = branchChild(a.dvrId, SetupNodeKind::CameraManagement);
    click(cameras);
    // The recorder's answer is changed before the signal, so that the list already lacks the
    // camera when the page reports the deletion.
    lists.cameras = {10, 12};
    answerLists(a.dvrId, lists);

    emit recordingPage("UiCameraStatusForm")->deleteChildItemSignal(1);

    EXPECT_EQ(childTexts(cameras), (QStringList{"Camera 1", "Camera 3"}));
    // The node with id 11 in the middle has to go, and 12 moves up to row 1. Cutting the branch to
    // two rows would leave 11 there, which the count of rows alone would not show.
    EXPECT_EQ(node(model()->index(1, 0, cameras))->childId(), 12);
    EXPECT_TRUE(view()->isExpanded(cameras));
}

TEST_F(SelectionTest, AShorterCameraListDropsTheLastNodes) {
    const QModelIndex cameras = branchChild(a.dvrId, SetupNodeKind::CameraManagement);
    // This time the missing camera is the last one, and no page reports it. The expansion alone
    // has to notice that the list became shorter.
    lists.cameras = {10, 11};
    answerLists(a.dvrId, lists);

    view()->expand(cameras);

    EXPECT_EQ(childTexts(cameras), (QStringList{"Camera 1", "Camera 2"}));
    EXPECT_TRUE(view()->isExpanded(cameras));
}

TEST_F(SelectionTest, AnUnansweredListKeepsItsNodes) {
    const QModelIndex alarms = branchChild(a.dvrId, SetupNodeKind::AlarmSetting);
    // The script applies to one list on the handle of A's alarm service. The read must be taken as
    // failed and not as an empty list, so both alarm nodes stay.
    settings.script(testsupport::SettingExport::Get, entry(a.dvrId).handles[kAlarmService].handle, kAlarmListId,
                    testsupport::SettingScript::answering(0));

    view()->expand(alarms);

    EXPECT_EQ(childTexts(alarms), (QStringList{"Alarm 1", "Alarm 2"}));
}

TEST_F(SelectionTest, EnteringAnExpandedCameraBranchReadsItsListOnce) {
    const QModelIndex cameras = branchChild(a.dvrId, SetupNodeKind::CameraManagement);
    view()->expand(cameras);
    const int readsBefore = requestsOf(a.dvrId, kCameraService, kCameraListId);

    // The branch is already expanded, so entering it must read the list once and not a second time
    // for an expansion. The count therefore rises by exactly one here, and by one more after the
    // branch is collapsed and expanded.
    click(cameras);

    EXPECT_EQ(requestsOf(a.dvrId, kCameraService, kCameraListId), readsBefore + 1);
    EXPECT_TRUE(view()->isExpanded(cameras));
    view()->collapse(cameras);
    view()->expand(cameras);
    EXPECT_EQ(requestsOf(a.dvrId, kCameraService, kCameraListId), readsBefore + 2);
}

TEST_F(SelectionTest, TheMainWindowLeavesAndReentersThroughTheSelection) {
    click(camera(2));
    pageJournal().clear();

    // This leaves the page and empties the selection, but the view keeps its current row. The next
    // step relies on that row to find the camera again.
    tree->clearSelection();
    EXPECT_EQ(pageJournal(), (std::vector<PageCall>{call("UiCameraSettingForm", "leavePage", 0, a.dvrId)}));
    EXPECT_EQ(selected(), nullptr);

    // Nothing selected: the current row, the one left, is entered again.
    pageJournal().clear();
    tree->reselectCurrentRow();
    EXPECT_EQ(selected(), node(camera(2)));
    EXPECT_EQ(pageJournal(), (std::vector<PageCall>{call("UiCameraSettingForm", "setCurrentChild", 12, a.dvrId),
                                                    call("UiCameraSettingForm", "enterPage", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "refreshSetting", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "setCurrentTab", 0, a.dvrId)}));

    // Selected: left and entered again.
    pageJournal().clear();
    // The camera is selected already, so selecting it once more would change nothing by itself.
    // The page has to be left first, which gives five calls where the entry from an empty
    // selection gave four.
    tree->reselectCurrentRow();
    EXPECT_EQ(pageJournal(), (std::vector<PageCall>{call("UiCameraSettingForm", "leavePage", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "setCurrentChild", 12, a.dvrId),
                                                    call("UiCameraSettingForm", "enterPage", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "refreshSetting", 0, a.dvrId),
                                                    call("UiCameraSettingForm", "setCurrentTab", 0, a.dvrId)}));
}

TEST_F(SelectionTest, AHiddenTreeLeavesAndEntersNothing) {
    tree->hide();
    pageJournal().clear();
    // The selection is set through the selection model, since the tree is hidden. The device stays
    // null as it was while "CMS Setting" was entered, which shows that no part of the entry took
    // place.
    view()->selectionModel()->setCurrentIndex(camera(0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(pageJournal().empty());
    EXPECT_TRUE(currentSetupDevice().isNull());
}

TEST_F(SelectionTest, AWindowWithoutASetupAreaStillHasThePageEntered) {
    QMainWindow plain;
    // A plain main window has no place to show a setup page. Its page must still get the full
    // sequence of calls, and the fixture's window, no longer the registered one, must receive
    // none.
    UiGlobalHolder::getInstance()->setMainWindow(&plain);
    window.pages.clear();
    pageJournal().clear();

    click(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 2));

    EXPECT_EQ(callsOf("UiSystemStroageSettingForm"),
              (std::vector<PageCall>{call("UiSystemStroageSettingForm", "setCurrentChild", -1, a.dvrId),
                                     call("UiSystemStroageSettingForm", "enterPage", 0, a.dvrId),
                                     call("UiSystemStroageSettingForm", "refreshSetting", 0, a.dvrId),
                                     call("UiSystemStroageSettingForm", "setCurrentTab", 0, a.dvrId)}));
    EXPECT_TRUE(window.pages.isEmpty());
    // The holder is shared by the whole program and the plain window ends with this test. The
    // fixture's window is put back first, so the holder does not keep a pointer to a destroyed
    // window.
    UiGlobalHolder::getInstance()->setMainWindow(&window);
}

// Two connected recorders, A and C.
class TwoRecordersTest : public SetupTreeWidgetFixture {
protected:
    void SetUp() override {
        SetupTreeWidgetFixture::SetUp();
        emulatorA = startEmulator("a");
        emulatorC = startEmulator("c");
        a = recorderOn(emulatorA->port());
        c = recorderOn(emulatorC->port());
        // Both recorders give the same answers, so their nodes look alike and have equal child
        // ids. Only the recorder's id tells a node of A from one of C.
        answerListsOfEveryRecorder(RecorderLists());
        startManager({&a, &c}, {&a, &c});
        buildTree();
    }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulatorC;
    managertest::StoredRecorder c;
};

TEST_F(TwoRecordersTest, TheRecorderChangesBetweenTheLeaveOfOnePageAndTheEnterOfTheOther) {
    click(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 1));
    ASSERT_EQ(currentSetupDevice(), a.dvrId);
    pageJournal().clear();

    click(branchChild(c.dvrId, SetupNodeKind::CameraManagement, 0));

    // The size is checked first because the calls at positions 0 and 1 are read next.
    ASSERT_GE(pageJournal().size(), 2);
    EXPECT_EQ(pageJournal().at(0), call("UiNetworkSettingForm", "leavePage", 0, a.dvrId));
    // Each journal entry holds the device of its call. A in the leave and C in the next call show
    // that the device changes between the two. The camera id 10 is the same on both recorders, so
    // a page given the wrong device would address the wrong camera without any other sign.
    EXPECT_EQ(pageJournal().at(1), call("UiCameraSettingForm", "setCurrentChild", 10, c.dvrId));
    EXPECT_EQ(currentSetupDevice(), c.dvrId);
}

} // namespace
} // namespace setuptreewidgettest
