// Building the tree from the manager's recorders: the nodes, their lists, the rights of the login user, the
// icons and the language.

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTranslator>
#include <QTreeView>

#include <array>
#include <string>

#include "NodeIcons.h"
#include "RecordingPages.h"
#include "SetupTreeWidgetFixture.h"
#include "setup/UiSetupTreeModel.h"

namespace setuptreewidgettest {
namespace {

// With no recorders at all the model still has two fixed levels: "CMS Setting" as the only top
// row, and "NVR Management" as its only child. Recorder nodes hang below the second one, so it has
// to exist while it is still empty.
TEST_F(SetupTreeWidgetFixture, WithoutRecordersTheTreeHoldsOnlyTheTopNodes) {
    startManager({}, {});
    buildTree();

    EXPECT_EQ(childTexts(QModelIndex()), QStringList{"CMS Setting"});
    EXPECT_EQ(childTexts(model()->index(0, 0)), QStringList{"NVR Management"});
    EXPECT_EQ(model()->rowCount(nvrManagementIndex()), 0);
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Setting");
    // "CMS Setting" is entered at once, with the placeholder page.
    EXPECT_EQ(selected()->kind(), SetupNodeKind::CmsSetting);
    // last() must not be called on an empty list. ASSERT ends the test here, where EXPECT would go
    // on into that call.
    ASSERT_FALSE(window.pages.isEmpty());
    EXPECT_EQ(window.pages.last(), recordingPage("UiVadEdazaFrame"));
    EXPECT_EQ(window.titles.last(), "CMS Setting");
}

TEST_F(SetupTreeWidgetFixture, TheFormIsTheDesignersForm) {
    startManager({}, {});
    buildTree();
    EXPECT_EQ(tree->objectName(), "UiTreeViewWidget");
    auto* title = tree->findChild<QLabel*>(QStringLiteral("label_3"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Advanced DVR Setting");
    // An equal minimum and maximum pin the label's height at 16 pixels whatever the layout would
    // give it.
    EXPECT_EQ(title->minimumHeight(), 16);
    EXPECT_EQ(title->maximumHeight(), 16);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->indent(), 10);
    EXPECT_EQ(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(view()->styleSheet().contains("selection-background-color: rgb(208, 187, 251);"));
}

using RecordersTree = SetupTreeWidgetFixture;

// The alias gives these tests a suite name of their own while they run on the same fixture class.
// A is the connected recorder and B the unconnected one, and both must show the same five branches
// in the same order.
TEST_F(RecordersTree, AConnectedRecorderHoldsItsListsAndAnUnconnectedOneOnlyDisabledBranches) {
    buildWithAAndB(RecorderLists());

    const QStringList branches{"System Setting", "Camera Management", "Alarm Setting", "User Setting",
                               "Schedule Setting"};
    EXPECT_EQ(childTexts(recorderIndex(a.dvrId)), branches);
    EXPECT_EQ(recorderIndex(a.dvrId).data().toString(), "Lobby");
    // branchChild without a row gives the branch itself, and with a row it gives the child at that
    // row. Here the branch is the parent whose children are listed.
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::SystemSetting)),
              (QStringList{"System Configuration", "Network", "Storage", "Hardware Device"}));
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::CameraManagement)),
              (QStringList{"Camera 1", "Camera 2", "Camera 3"}));
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::AlarmSetting)), (QStringList{"Alarm 1", "Alarm 2"}));
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::UserSetting)), (QStringList{"admin", "guest"}));
    // The ids 11, 502 and 8 are those of the second entry in each list. They differ from the row
    // number 1, so a node that kept its row in place of the recorder's id would fail here.
    EXPECT_EQ(node(branchChild(a.dvrId, SetupNodeKind::CameraManagement, 1))->childId(), 11);
    EXPECT_EQ(node(branchChild(a.dvrId, SetupNodeKind::AlarmSetting, 1))->childId(), 502);
    EXPECT_EQ(node(branchChild(a.dvrId, SetupNodeKind::UserSetting, 1))->childId(), 8);
    EXPECT_TRUE(node(recorderIndex(a.dvrId))->isEnabled());

    const QModelIndex unconnected = recorderIndex(b.dvrId);
    EXPECT_EQ(unconnected.row(), 1);
    EXPECT_EQ(childTexts(unconnected), branches);
    EXPECT_FALSE(node(unconnected)->isEnabled());
    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(node(model()->index(row, 0, unconnected))->isEnabled()) << row;
    }
    // The four system nodes are fixed and exist without a connection. Cameras, alarms and users
    // come from lists read from the recorder, so these branches stay empty for B.
    EXPECT_EQ(model()->rowCount(branchChild(b.dvrId, SetupNodeKind::SystemSetting)), 4);
    EXPECT_EQ(model()->rowCount(branchChild(b.dvrId, SetupNodeKind::CameraManagement)), 0);
    EXPECT_EQ(model()->rowCount(branchChild(b.dvrId, SetupNodeKind::AlarmSetting)), 0);
    EXPECT_EQ(model()->rowCount(branchChild(b.dvrId, SetupNodeKind::UserSetting)), 0);
}

TEST_F(RecordersTree, EachNodeShowsTheFrameOfItsStripForItsState) {
    buildWithAAndB(RecorderLists());

    // The second argument of frameOf is the horizontal pixel offset in the strip, whose frames are
    // 20 pixels wide. Offset 40 is the disabled frame, expected for B, and offset 0 is the enabled
    // frame, expected for A.
    EXPECT_EQ(decorationOf(branchChild(b.dvrId, SetupNodeKind::CameraManagement)), frameOf("setting-camera.png", 40));
    EXPECT_EQ(decorationOf(recorderIndex(b.dvrId)), frameOf("nvr.png", 40));
    EXPECT_EQ(decorationOf(recorderIndex(a.dvrId)), frameOf("nvr.png", 0));
    EXPECT_EQ(decorationOf(branchChild(a.dvrId, SetupNodeKind::SystemSetting, 3)), frameOf("setting-system.png", 0));
    EXPECT_EQ(decorationOf(branchChild(a.dvrId, SetupNodeKind::AlarmSetting, 0)), frameOf("setting-alarm.png", 0));
    EXPECT_EQ(decorationOf(branchChild(a.dvrId, SetupNodeKind::UserSetting, 0)), frameOf("setting-user.png", 0));
    EXPECT_EQ(decorationOf(nvrManagementIndex()), frameOf("nvrmanagement.png", 0));
    // The entered node shows the frame of the On state.
    EXPECT_EQ(decorationOf(model()->index(0, 0)), frameOf("CMSsetting.png", 20));
    // Four different frames in every strip.
    for (const char* strip : {"CMSsetting.png", "nvrmanagement.png", "setting-system.png", "setting-camera.png",
                              "setting-alarm.png", "setting-user.png"}) {
        // The icon checks above mean something only if the frames differ: with two equal frames a
        // node in the wrong state would still pass.
        const std::array<QImage, 4> frames{frameOf(strip, 0), frameOf(strip, 20), frameOf(strip, 40),
                                           frameOf(strip, 60)};
        for (size_t one = 0; one < frames.size(); ++one) {
            // Starting at one + 1 compares each pair once and never a frame with itself, which
            // makes six comparisons for each strip.
            for (size_t other = one + 1; other < frames.size(); ++other) {
                EXPECT_NE(frames[one], frames[other]) << strip << " " << one << " " << other;
            }
        }
    }
}

// A rights word at 0 for the login user: that branch of A is disabled with everything below it, and its list
// is not read; the other three branches stay enabled.
class RightsWordTest : public SetupTreeWidgetFixture, public ::testing::WithParamInterface<int> {
protected:
    // The position in this array is the index of the rights word that governs the branch. The
    // order therefore has to match both the rights array and the names in wordName.
    static constexpr std::array<SetupNodeKind, 4> kBranches{SetupNodeKind::SystemSetting,
                                                            SetupNodeKind::CameraManagement,
                                                            SetupNodeKind::AlarmSetting, SetupNodeKind::UserSetting};
};

TEST_P(RightsWordTest, AWordAtZeroDisablesItsBranchOnly) {
    const int word = GetParam();
    RecorderLists lists;
    // The word is cleared before the tree is built, because the rights are among the answers the
    // recorder gives during the build.
    lists.rights[static_cast<size_t>(word)] = 0;
    buildWithAAndB(lists);

    for (size_t other = 0; other < kBranches.size(); ++other) {
        // The expected value is true for the branches whose position is not the cleared word. With
        // word 1 the four expectations are true, false, true, true.
        EXPECT_EQ(node(branchChild(a.dvrId, kBranches[other]))->isEnabled(), static_cast<int>(other) != word) << other;
    }
    const QModelIndex branch = branchChild(a.dvrId, kBranches[static_cast<size_t>(word)]);
    const bool fixedChildren = kBranches[static_cast<size_t>(word)] == SetupNodeKind::SystemSetting;
    // With word 0 the system branch keeps its four fixed children, and the loop below finds them
    // disabled. With words 1 to 3 the branch has no rows, so the loop body does not run.
    EXPECT_EQ(model()->rowCount(branch), fixedChildren ? 4 : 0);
    for (int row = 0; row < model()->rowCount(branch); ++row) {
        EXPECT_FALSE(node(model()->index(row, 0, branch))->isEnabled()) << row;
    }
    // Both sides are truth values: no request may have been made exactly when this branch's word
    // is cleared. With word 0 or 3 both comparisons are false on the right, so the camera and
    // alarm lists must have been requested.
    EXPECT_EQ(requestsOf(a.dvrId, kCameraService, kCameraListId) == 0, word == 1);
    EXPECT_EQ(requestsOf(a.dvrId, kAlarmService, kAlarmListId) == 0, word == 2);
}

// The parameter is used directly as an index into the four names. A new value in the instantiation
// below needs a name here too, or the lookup reads past the array.
std::string wordName(const ::testing::TestParamInfo<int>& info) {
    const char* const names[] = {"System", "Camera", "Alarm", "User"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Words, RightsWordTest, ::testing::Values(0, 1, 2, 3), wordName);

TEST_F(RecordersTree, ACameraWithoutItsRightIsDisabledButStillSelectableForTheModel) {
    RecorderLists lists;
    // The camera rights run parallel to the camera list, so the 0 in the middle belongs to the
    // second camera, at row 1. Its neighbours show that the right of one camera does not spill
    // over to the next.
    lists.cameraRights = {1, 0, 1};
    buildWithAAndB(lists);

    const QModelIndex second = branchChild(a.dvrId, SetupNodeKind::CameraManagement, 1);
    EXPECT_TRUE(node(branchChild(a.dvrId, SetupNodeKind::CameraManagement, 0))->isEnabled());
    EXPECT_FALSE(node(second)->isEnabled());
    EXPECT_TRUE(node(branchChild(a.dvrId, SetupNodeKind::CameraManagement, 2))->isEnabled());
    // The node's own enabled state is separate from the Qt item flags. The model reports the row
    // as enabled and selectable even when the node is not, so code that needs the right must ask
    // the node and not the flags.
    EXPECT_EQ(model()->flags(second), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(RecordersTree, ALoginUserMissingFromTheListDisablesAllFourBranches) {
    RecorderLists lists;
    // The usual list holds "admin". Here the name differs only in its capital letter, so the test
    // also shows that the login user is looked up with case taken into account.
    lists.users = {"Admin", "guest"};
    buildWithAAndB(lists);

    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(node(model()->index(row, 0, recorderIndex(a.dvrId)))->isEnabled()) << row;
    }
    // The missing user takes away the branches, but the recorder is still connected and its own
    // node stays enabled.
    EXPECT_TRUE(node(recorderIndex(a.dvrId))->isEnabled());
}

TEST_F(RecordersTree, ALanguageChangeTranslatesTheCameraNodesButNoNames) {
    buildWithAAndB(RecorderLists());
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(CAMERA_TRANSLATION_FILE)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Widgets get the language change through posted events, so the event queue has to run before
    // the new texts can be read.
    QCoreApplication::processEvents();

    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::CameraManagement)),
              (QStringList{"Kamera 1", "Kamera 2", "Kamera 3"}));
    // User and recorder names are data from outside the program and must stay as they are, while
    // camera texts are built from a translatable pattern and change with the language.
    EXPECT_EQ(childTexts(branchChild(a.dvrId, SetupNodeKind::UserSetting)), (QStringList{"admin", "guest"}));
    EXPECT_EQ(recorderIndex(a.dvrId).data().toString(), "Lobby");
    EXPECT_EQ(recorderIndex(b.dvrId).data().toString(), "From the file");
    EXPECT_EQ(tree->findChild<QLabel*>(QStringLiteral("label_3"))->text(), "Erweiterte Einstellungen");

    // The translator is installed for the whole application, so it is removed again before the
    // test ends. The removal is a language change as well, and the first camera must return to its
    // English text.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(model()->index(0, 0, branchChild(a.dvrId, SetupNodeKind::CameraManagement)).data().toString(),
              "Camera 1");
}

} // namespace
} // namespace setuptreewidgettest
