// The schedule branch of each recorder: its nodes and their pages, the rights that enable them, and the
// schedule pages' requests for the nodes they lead to.

#include <QPixmap>
#include <QTreeView>

#include <string>

#include "NodeIcons.h"
#include "RecordingPages.h"
#include "SetupTreeWidgetFixture.h"
#include "setup/UiSetupTreeModel.h"

namespace setuptreewidgettest {
namespace {

// Both constants are positions in the rights array. The schedule word governs the whole branch,
// while the record word governs only its first child, the recording schedule.
constexpr int kScheduleWord = 4;
constexpr int kRecordWord = 11;

class ScheduleBranchTest : public SetupTreeWidgetFixture {
protected:
    void SetUp() override {
        SetupTreeWidgetFixture::SetUp();
        buildWithAAndB(lists);
    }

    // The default row of -1 stands for the branch itself, and rows 0 to 2 for its children.
    QModelIndex schedule(int row = -1) const { return branchChild(a.dvrId, SetupNodeKind::ScheduleSetting, row); }
    // Clicks the node and forgets what the pages saw so far.
    void enter(const QModelIndex& index) {
        click(index);
        // A failed ASSERT in a helper returns from the helper only. The journal then keeps its
        // entries and the calling test runs on, with the failure recorded.
        ASSERT_EQ(selected(), node(index));
        pageJournal().clear();
    }

    RecorderLists lists;
};

// One expected child of the schedule branch: its place, its kind, its text, the page it opens and
// the icon strip it draws from. The text is also the window title once the node is entered.
struct ScheduleNode {
    int row;
    SetupNodeKind kind;
    const char* text;
    const char* page;
    const char* strip;
};

TEST_F(ScheduleBranchTest, EveryRecorderEndsWithTheScheduleBranchAndItsThreePages) {
    for (const QUuid& recorder : {a.dvrId, b.dvrId}) {
        const QModelIndex branch = branchChild(recorder, SetupNodeKind::ScheduleSetting);
        ASSERT_TRUE(branch.isValid());
        // The branch is compared with the last row and not with a fixed number, so it must stay
        // last even if another branch is added before it.
        EXPECT_EQ(branch.row(), model()->rowCount(recorderIndex(recorder)) - 1);
        EXPECT_EQ(branch.data().toString(), "Schedule Setting");
        EXPECT_EQ(node(branch)->page(), recordingPage("UiScheduleForm"));
        EXPECT_EQ(tree->getScheduleListIndex(recorder), branch);
    }
    const ScheduleNode children[] = {
        {0, SetupNodeKind::RecordingSchedule, "Recording", "UiScheduleRecordingForm", "record management-2.png"},
        {1, SetupNodeKind::AlarmSchedule, "Alarm Setting", "UiScheduleAlarmForm", "setting-schedule.png"},
        {2, SetupNodeKind::BackupSchedule, "Schedule Backup", "UiSavetideForm", "setting-schedule.png"},
    };
    ASSERT_EQ(model()->rowCount(schedule()), 3);
    EXPECT_EQ(decorationOf(schedule()), frameOf("setting-schedule.png", 0));
    // B is not connected: its branch is there, disabled.
    EXPECT_EQ(decorationOf(branchChild(b.dvrId, SetupNodeKind::ScheduleSetting)), frameOf("setting-schedule.png", 40));
    for (const ScheduleNode& child : children) {
        SCOPED_TRACE(child.text);
        const QModelIndex index = schedule(child.row);
        EXPECT_EQ(node(index)->kind(), child.kind);
        EXPECT_EQ(node(index)->device(), a.dvrId);
        // These children are fixed nodes without an entry in a recorder's list, so they carry -1
        // where a camera or an alarm has its id.
        EXPECT_EQ(node(index)->childId(), -1);
        EXPECT_EQ(decorationOf(index), frameOf(child.strip, 0));

        enter(index);
        EXPECT_EQ(window.pages.last(), recordingPage(child.page));
        EXPECT_EQ(window.titles.last(), child.text);
    }
    // click is used here in place of enter, which would clear the journal. The loop ended on the
    // third child with an empty journal, so the four calls checked below come from this one click.
    click(schedule(0));
    const std::vector<PageCall> entered = callsOf("UiScheduleRecordingForm");
    ASSERT_EQ(entered.size(), 4U);
    EXPECT_EQ(entered[0], (PageCall{"UiScheduleRecordingForm", "setCurrentChild", -1, a.dvrId}));
    EXPECT_EQ(entered[2], (PageCall{"UiScheduleRecordingForm", "refreshSetting", 0, a.dvrId}));
}

struct RightsCase {
    const char* name;
    int word;
    bool branchEnabled;
    bool recordingEnabled;
};

class ScheduleRightsTest : public SetupTreeWidgetFixture, public ::testing::WithParamInterface<RightsCase> {};

// The recording schedule needs both its own right and that of the branch, while the other two
// children follow the branch alone.
TEST_P(ScheduleRightsTest, TheScheduleAndRecordRightsDecide) {
    RecorderLists lists;
    lists.rights[static_cast<size_t>(GetParam().word)] = 0;
    buildWithAAndB(lists);

    const QModelIndex branch = branchChild(a.dvrId, SetupNodeKind::ScheduleSetting);
    EXPECT_EQ(node(branch)->isEnabled(), GetParam().branchEnabled);
    EXPECT_EQ(node(model()->index(0, 0, branch))->isEnabled(), GetParam().recordingEnabled);
    EXPECT_EQ(node(model()->index(1, 0, branch))->isEnabled(), GetParam().branchEnabled);
    EXPECT_EQ(node(model()->index(2, 0, branch))->isEnabled(), GetParam().branchEnabled);

    // A disabled node is never entered.
    if (!GetParam().recordingEnabled) {
        pageJournal().clear();
        click(model()->index(0, 0, branch));
        EXPECT_TRUE(callsOf("UiScheduleRecordingForm").empty());
    }
}

// Clearing the record word leaves the branch enabled and disables its first child only. The camera
// word has no part in this branch, so its case shows that an unrelated word changes nothing here.
INSTANTIATE_TEST_SUITE_P(Words, ScheduleRightsTest,
                         ::testing::Values(RightsCase{"ScheduleWordOff", kScheduleWord, false, false},
                                           RightsCase{"RecordWordOff", kRecordWord, true, false},
                                           RightsCase{"CameraWordOff", 1, true, true}),
                         [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

TEST_F(ScheduleBranchTest, TheOverviewsViewOpensTheRecordingAndTheAlarmSchedule) {
    enter(schedule());

    // The first argument is the row of the child to open, and the second is the tab. Row 1 is the
    // alarm schedule, and row 0 further down is the recording schedule.
    emit recordingPage("UiScheduleForm")->changedSettingChildSignal(1, 0);
    EXPECT_EQ(selected(), node(schedule(1)));
    EXPECT_EQ(callsOf("UiScheduleAlarmForm").front(), (PageCall{"UiScheduleAlarmForm", "setCurrentChild", -1, a.dvrId}));

    emit recordingPage("UiScheduleForm")->changedSettingChildSignal(0, 0);
    EXPECT_EQ(selected(), node(schedule(0)));

    // Beyond the branch's children: nothing.
    pageJournal().clear();
    // The branch has rows 0 to 2, so 3 is the first row that does not exist. The request is
    // dropped and the selection stays where it was.
    emit recordingPage("UiScheduleForm")->changedSettingChildSignal(3, 0);
    EXPECT_TRUE(pageJournal().empty());
    EXPECT_EQ(selected(), node(schedule(0)));
}

TEST_F(ScheduleBranchTest, TheRecordingSchedulesSettingOpensTheCameraAtItsPlaceInTheList) {
    const QModelIndex cameras = branchChild(a.dvrId, SetupNodeKind::CameraManagement);
    enter(schedule(0));
    // The camera branch is collapsed first so that the request has to expand it. The number of
    // list reads is noted as well, since an expansion by the operator would read the list again
    // and could replace the node about to be selected.
    view()->collapse(cameras);
    const int readsBefore = requestsOf(a.dvrId, kCameraService, kCameraListId);

    emit recordingPage("UiScheduleRecordingForm")->changedSettingChildSignal(2, 0);

    EXPECT_EQ(selected(), node(branchChild(a.dvrId, SetupNodeKind::CameraManagement, 2)));
    EXPECT_TRUE(view()->isExpanded(cameras));
    EXPECT_EQ(requestsOf(a.dvrId, kCameraService, kCameraListId), readsBefore) << "the expansion kept the nodes";
    // The request names the camera by its row, 2, but the page is given the id found at that
    // place, 12.
    EXPECT_EQ(callsOf("UiCameraSettingForm"),
              (std::vector<PageCall>{{"UiCameraSettingForm", "setCurrentChild", 12, a.dvrId},
                                     {"UiCameraSettingForm", "enterPage", 0, a.dvrId},
                                     {"UiCameraSettingForm", "refreshSetting", 0, a.dvrId},
                                     {"UiCameraSettingForm", "setCurrentTab", 0, a.dvrId}}));
}

TEST_F(ScheduleBranchTest, TheAlarmSchedulesSettingOpensTheAlarmSettingsAtTheirScheduleTab) {
    enter(schedule(1));

    // From this page the request leads to the alarm branch itself and not to its first child, so
    // the first argument does not select a row here as it does for the overview page. The second
    // argument still chooses the tab, 1.
    emit recordingPage("UiScheduleAlarmForm")->changedSettingChildSignal(0, 1);

    EXPECT_EQ(selected(), node(branchChild(a.dvrId, SetupNodeKind::AlarmSetting)));
    const std::vector<PageCall> calls = callsOf("UiAlarmStatusForm");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (PageCall{"UiAlarmStatusForm", "setCurrentTab", 1, a.dvrId}));
    // enter cleared the journal, so the first call this page gets afterwards must be the one that
    // leaves it.
    EXPECT_EQ(callsOf("UiScheduleAlarmForm").front(), (PageCall{"UiScheduleAlarmForm", "leavePage", 0, a.dvrId}));
}

} // namespace
} // namespace setuptreewidgettest
