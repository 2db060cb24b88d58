// The schedule pages driven as an operator drives them, against scripted camera, alarm and user lists of
// the settings library's stand-in behind the real command gate and connection manager.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "SystemPageFixture.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/UiSavetideForm.h"
#include "setup/user/UiScheduleAlarmForm.h"
#include "setup/user/UiScheduleForm.h"
#include "setup/user/UiScheduleRecordingForm.h"
#include "widgets/UiScheduleTableWidget.h"

namespace setuptest {
namespace {

// Scripts the answers of the settings library by list id, lets a page fetch them through
// refreshSetting and checks what its widgets show. A script's fill function writes straight into
// the buffer the caller passed, so later answers can build on what earlier ones left there. The
// user list is scripted before the base fixture logs in, the camera and alarm lists by the tests
// that need them. Pages ask for another setup page through changedSettingChildSignal, which the
// tests catch with a spy.
constexpr int kCameraListId = 2000001;
constexpr int kRecordSchedulesId = 6000001;
constexpr int kAlarmListId = 3000001;
constexpr int kAlarmScheduleId = 3100002;
// The recording grid's colours for the modes 3 and 4; the modes 0, 1 and 2 are white, blue and
// green.
const QColor kSmart(255, 10, 255);
const QColor kIva(255, 128, 0);

struct ScheduledCamera {
    int32_t number;
    int32_t firstValue;
};

// The fixture's login user "ops" sees cameras 1 and 3 of four and has the camera right, not the alarm right;
// the recorder's user list says so before the connection manager reads it.
class SchedulePagesTest : public SystemPageFixture {
protected:
    void SetUp() override {
        SettingScript count = SettingScript::answering(KYVCODE_S_OKAY);
        // This answer announces one user in a list with room for sixteen; the script after it
        // fills just that one entry.
        count.fill = [](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = 1;
            static_cast<SettingListHeader*>(header)->capacity = 16;
        };
        settings.scriptAnyHandle(SettingExport::Get, 4000001, count);
        SettingScript users = SettingScript::answering(KYVCODE_S_OKAY);
        users.fill = [](void*, void* record) {
            UserEntry& ops = static_cast<UserEntry*>(static_cast<SettingListHeader*>(record)->entries)[0];
            std::strcpy(ops.account.userName, "ops");
            ops.account.cameraCount = 4;
            // The array counts from zero, so the places 0 and 2 are cameras 1 and 3.
            ops.account.cameras[0] = 1;
            ops.account.cameras[2] = 1;
            // The alarm right is not written, so the tests rely on it being zero in the entry
            // handed over.
            ops.rights.camera = 1;
        };
        settings.scriptAnyHandle(SettingExport::Get, 4000000, users);
        // Comes last, because the login inside it already reads the user list scripted above.
        SystemPageFixture::SetUp();
    }

    // Four cameras with these numbers; camera record i holds the grid values (first + hour + day) % 5.
    void holdCameras(const std::vector<int32_t>& numbers) {
        SettingScript list = SettingScript::answering(KYVCODE_S_OKAY);
        // The numbers are captured by value: the script runs during a later refresh, when the
        // caller's temporary list is gone.
        list.fill = [numbers](void*, void* header) {
            auto* cameras = static_cast<CameraSettingList*>(header);
            cameras->count = static_cast<int32_t>(numbers.size());
            cameras->capacity = static_cast<int32_t>(numbers.size());
            for (size_t index = 0; index < numbers.size(); ++index) {
                cameras->records[index].cameraNumber = numbers[index];
            }
        };
        settings.scriptAnyHandle(SettingExport::Get, kCameraListId, list);
        SettingScript schedules = SettingScript::answering(KYVCODE_S_OKAY);
        schedules.fill = [](void*, void* header) {
            auto* cameras = static_cast<CameraSettingList*>(header);
            // Takes the count from the header it is given, so the camera list must have been
            // answered into that header before. The schedules go by position and leave the camera
            // numbers alone.
            for (int index = 0; index < cameras->count; ++index) {
                CameraRecordScheduleBlock& schedule = cameras->records[index].schedule;
                // The seconds tell which record a page has used: position 0 gives 10 and 20,
                // position 2 gives 12 and 22.
                schedule.preEventSeconds = 10 + index;
                schedule.postEventSeconds = 20 + index;
                for (int day = 0; day < 7; ++day) {
                    for (int hour = 0; hour < 24; ++hour) {
                        schedule.week.days[day][hour] = (index + hour + day) % 5;
                    }
                }
            }
            // The formula had put (0 + 23 + 6) % 5 = 4 here, a valid mode. The 9 lies outside the
            // five modes, and the tests expect it to be painted white. It needs at least one
            // camera in the list.
            cameras->records[0].schedule.week.days[6][23] = 9;
        };
        settings.scriptAnyHandle(SettingExport::Get, kRecordSchedulesId, schedules);
    }

    // A missing item gives an invalid colour, which differs from white, so an unfilled cell cannot
    // pass for a white one.
    static QColor cellColour(const QTableWidget* grid, int day, int hour) {
        const QTableWidgetItem* item = grid->item(day, hour);
        return item != nullptr ? item->background().color() : QColor();
    }

    // Presses and drags the left button over the grid.
    static void pressAndDrag(UiScheduleTableWidget* grid) {
        // Item views take mouse input on their viewport, and visualItemRect is in viewport
        // coordinates too. Both corner cells must hold items.
        QWidget* cells = grid->viewport();
        const QPoint from = grid->visualItemRect(grid->item(1, 1)).center();
        const QPoint to = grid->visualItemRect(grid->item(4, 8)).center();
        QTest::mousePress(cells, Qt::LeftButton, {}, from);
        // A drag is a move with the button held: the changed button is none, while the held
        // buttons contain the left one.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), cells->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(cells, &move);
        QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
    }
};

TEST_F(SchedulePagesTest, ThePageRegistryMakesTheFourPages) {
    // Must come before createSetupPage, which finds the pages by the names registered here.
    registerSetupPages();
    std::unique_ptr<UiFormObject> overview(createSetupPage("UiScheduleForm"));
    std::unique_ptr<UiFormObject> recording(createSetupPage("UiScheduleRecordingForm"));
    std::unique_ptr<UiFormObject> alarm(createSetupPage("UiScheduleAlarmForm"));
    std::unique_ptr<UiFormObject> backup(createSetupPage("UiSavetideForm"));
    // A cast of a null page is null as well, so this catches an unregistered name along with a
    // name that makes the wrong class.
    EXPECT_NE(dynamic_cast<UiScheduleForm*>(overview.get()), nullptr);
    EXPECT_NE(dynamic_cast<UiScheduleRecordingForm*>(recording.get()), nullptr);
    EXPECT_NE(dynamic_cast<UiScheduleAlarmForm*>(alarm.get()), nullptr);
    EXPECT_NE(dynamic_cast<UiSavetideForm*>(backup.get()), nullptr);
    EXPECT_FALSE(recording->isModified());
}

TEST_F(SchedulePagesTest, TheRecordingPageOffersTheVisibleCamerasAndPaintsTheirModes) {
    holdCameras({0, 1, 2, 3});
    UiScheduleRecordingForm page;
    auto* combo = namedChild<QComboBox>(page, "cameraCombo");
    auto* grid = namedChild<UiScheduleTableWidget>(page, "scheduleRegularTable");
    auto* settingButton = namedChild<QPushButton>(page, "pushButton");
    // Before the first refresh no camera is on offer, so there is nothing the button could open.
    EXPECT_FALSE(settingButton->isEnabled());
    page.show();

    page.refreshSetting();

    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Camera 01");
    EXPECT_EQ(combo->itemText(1), "Camera 03");
    EXPECT_TRUE(settingButton->isEnabled());
    // On day 0 the first camera's record holds 0, 1, 2, 3, 4 in the hours 0 to 4, so each mode's
    // colour appears once, in order.
    const QList<QColor> expected = {Qt::white, Qt::blue, Qt::green, kSmart, kIva};
    for (int hour = 0; hour < 5; ++hour) {
        EXPECT_EQ(cellColour(grid, 0, hour), expected[hour]) << hour;
    }
    EXPECT_EQ(cellColour(grid, 6, 23), Qt::white) << "a value outside the palette";
    EXPECT_EQ(namedChild<QLineEdit>(page, "recordStartEdit")->text(), "10");
    EXPECT_EQ(namedChild<QLineEdit>(page, "recordStopEdit")->text(), "20");

    combo->setCurrentIndex(1);
    // Row 1 of the box is Camera 03, the record at position 2: (2 + 0 + 0) % 5 = 2 is green, and
    // its lead time is 10 + 2 = 12.
    EXPECT_EQ(cellColour(grid, 0, 0), Qt::green);
    EXPECT_EQ(namedChild<QLineEdit>(page, "recordStartEdit")->text(), "12");
}

TEST_F(SchedulePagesTest, ACameraIsFoundByItsNumberNotItsPosition) {
    // Numbers that differ from their positions tell the two apart. The user sees positions 0 and
    // 2, so the box offers the numbers 7 and 9.
    holdCameras({7, 5, 9, 11});
    UiScheduleRecordingForm page;
    auto* combo = namedChild<QComboBox>(page, "cameraCombo");

    page.refreshSetting();

    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemData(1).toInt(), 9);
    combo->setCurrentIndex(1);
    // Number 9 stands at position 2, hence 12. Using the box's row 1 as the position would give
    // 11.
    EXPECT_EQ(namedChild<QLineEdit>(page, "recordStartEdit")->text(), "12");
}

// The setup tree's camera nodes stand in the list's order: the button names the shown camera's place there.
TEST_F(SchedulePagesTest, ScheduleSettingAsksForTheShownCamerasPlaceInTheList) {
    holdCameras({7, 5, 9, 11});
    UiScheduleRecordingForm page;
    page.show();
    page.refreshSetting();
    auto* combo = namedChild<QComboBox>(page, "cameraCombo");
    auto* settingButton = namedChild<QPushButton>(page, "pushButton");
    QSignalSpy opened(&page, &UiFormObject::changedSettingChildSignal);

    QTest::mouseClick(settingButton, Qt::LeftButton);
    // Row 1 of the box now shows number 9, whose place in the list is 2. The signal must carry
    // this 2, neither the row nor the number.
    combo->setCurrentIndex(1);
    QTest::mouseClick(settingButton, Qt::LeftButton);

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), (QVariantList{0, 0}));
    EXPECT_EQ(opened.at(1), (QVariantList{2, 0}));
}

// The hour-23 column and the Saturday row lie inside each grid's viewport, not behind its edge.
TEST_F(SchedulePagesTest, TheWeekGridsShowEveryHourOfEveryDay) {
    holdCameras({0, 1, 2, 3});
    UiScheduleRecordingForm recording;
    UiScheduleAlarmForm alarm;
    UiSavetideForm backup;
    const std::pair<UiFormObject*, const char*> grids[] = {
        {&recording, "scheduleRegularTable"}, {&alarm, "scheduleRegularTable"}, {&backup, "tableWidget_4"}};
    for (const auto& [page, gridName] : grids) {
        // Adds the page's class name to a failure, since the three pages share the same checks.
        SCOPED_TRACE(page->metaObject()->className());
        page->show();
        page->refreshSetting();
        // The layout of rows and columns is measured only once the window is on screen, when the
        // viewport has its real size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        auto* grid = namedChild<QTableWidget>(*page, gridName);
        const QRect cells = grid->viewport()->rect();
        // Asked by model index and not by item, because the backup grid has cells without items.
        // Row 6 and column 23 are the last of the week.
        const QRect lastHour = grid->visualRect(grid->model()->index(6, 23));
        EXPECT_TRUE(cells.contains(lastHour)) << lastHour.right() << " > " << cells.right();
        // A maximum of zero on both scroll bars means that nothing lies outside the viewport.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(SchedulePagesTest, AnEmptyCameraBoxLeavesCellsWhiteAndSettingDisabled) {
    holdCameras({0, 1, 2, 3});
    UiScheduleRecordingForm page;
    auto* grid = namedChild<UiScheduleTableWidget>(page, "scheduleRegularTable");
    page.refreshSetting();
    auto* combo = namedChild<QComboBox>(page, "cameraCombo");

    // Clearing leaves the box without a current row, so the page has to cope with no camera
    // chosen.
    combo->clear();

    // This cell was blue before, with mode (0 + 1 + 0) % 5 = 1, so white proves that the old
    // camera's schedule was wiped.
    EXPECT_EQ(cellColour(grid, 0, 1), Qt::white);
    EXPECT_FALSE(namedChild<QPushButton>(page, "pushButton")->isEnabled());
}

TEST_F(SchedulePagesTest, GridsTakeNoPaintAndSayNothing) {
    holdCameras({0, 1, 2, 3});
    UiScheduleRecordingForm recording;
    UiScheduleAlarmForm alarm;
    recording.show();
    alarm.show();
    recording.refreshSetting();
    alarm.refreshSetting();
    // The casts give both list elements one type, which the braced list needs.
    for (UiFormObject* page : {static_cast<UiFormObject*>(&recording), static_cast<UiFormObject*>(&alarm)}) {
        auto* grid = namedChild<UiScheduleTableWidget>(*page, "scheduleRegularTable");
        // Row 2, column 4 lies inside the dragged block from (1, 1) to (4, 8), so a grid that
        // accepted painting would change it.
        const QColor before = cellColour(grid, 2, 4);
        QSignalSpy modified(grid, &UiScheduleTableWidget::modified);

        pressAndDrag(grid);

        EXPECT_EQ(cellColour(grid, 2, 4), before);
        EXPECT_TRUE(modified.isEmpty());
        EXPECT_FALSE(page->isModified());
    }
}

TEST_F(SchedulePagesTest, TheAlarmPagePaintsEnabledBlueAndOpensTheAlarmSettings) {
    // The alarm service is not the settings service: any handle answers.
    settings.scriptAnyHandle(SettingExport::Get, kAlarmListId, SettingScript::answering(KYVCODE_S_OKAY));
    SettingScript schedule = SettingScript::answering(KYVCODE_S_OKAY);
    schedule.fill = [](void*, void* record) {
        auto* week = static_cast<AlarmScheduleRecord*>(record);
        for (int hour = 0; hour < 24; ++hour) {
            // Even hours hold 0 and odd hours hold 1, so neighbouring cells must differ in colour.
            week->days[0][hour] = hour % 2;
        }
        // A value that is neither 0 nor 1, to see how the page paints it.
        week->days[1][0] = 5;
    };
    settings.scriptAnyHandle(SettingExport::Get, kAlarmScheduleId, schedule);
    UiScheduleAlarmForm page;
    auto* grid = namedChild<UiScheduleTableWidget>(page, "scheduleRegularTable");

    page.refreshSetting();

    // On this page a stored 0 is painted blue, while 1 and the out-of-range 5 stay white. The
    // recording grid does the reverse for 0 and 1.
    EXPECT_EQ(cellColour(grid, 0, 0), Qt::blue);
    EXPECT_EQ(cellColour(grid, 0, 1), Qt::white);
    EXPECT_EQ(cellColour(grid, 1, 0), Qt::white);
    QSignalSpy opened(&page, &UiFormObject::changedSettingChildSignal);
    QTest::mouseClick(namedChild<QPushButton>(page, "pushButton"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The second number sets this request apart from the recording page's, which sends 0 there.
    EXPECT_EQ(opened.first(), (QVariantList{0, 1}));
}

TEST_F(SchedulePagesTest, TheOverviewEnablesViewByTheLoginUsersRights) {
    UiScheduleForm page;
    auto* view = namedChild<QTableView>(page, "tableView");

    page.refreshSetting();

    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Recording");
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Alarm Schedule Status of the System");
    QSignalSpy opened(&page, &UiFormObject::changedSettingChildSignal);
    std::vector<bool> enabled;
    for (int row = 0; row < 2; ++row) {
        auto* cell = qobject_cast<UiSetupButtonWidget*>(view->indexWidget(view->model()->index(row, 2)));
        // Stops before the pointer is used, as a row may have no button widget at all.
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->getButton()->text(), "View");
        enabled.push_back(cell->getButton()->isEnabled());
        // Both buttons are clicked, but click() does nothing on a disabled one. The single signal
        // counted below therefore belongs to the recording row.
        cell->getButton()->click();
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), (QVariantList{0, 0}));
}

TEST_F(SchedulePagesTest, ARecorderOutsideTheManagersListGetsRowsWithoutButtons) {
    // A fresh id is unknown to the connection manager, so there are no user rights to read for it.
    setCurrentSetupDevice(QUuid::createUuid());
    UiScheduleForm page;
    auto* view = namedChild<QTableView>(page, "tableView");

    page.refreshSetting();
    // The second refresh must replace the rows: if it appended them, the count would be 4 instead
    // of 2.
    page.refreshSetting();

    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->indexWidget(view->model()->index(0, 2)), nullptr);
    EXPECT_EQ(view->indexWidget(view->model()->index(1, 2)), nullptr);
}

// What the backup page hands the local channel.
class SentCommandsSavetideForm : public UiSavetideForm {
public:
    // Keeps the command instead of passing it on, so nothing leaves the test. The text comes by
    // reference and is copied into the list.
    void sendCmdToIPC(int addressee, int commandId, QString& text) override {
        sent.push_back({addressee, commandId, text});
    }
    struct Command {
        int addressee;
        int id;
        QString text;
    };
    std::vector<Command> sent;
};

// The command is recorded during the click itself, so the list can be read straight after it, with
// no event loop or waiting.
TEST_F(SchedulePagesTest, TheBackupPagesSettingShowsTheScheduledBackupWindowOnThePagesScreen) {
    SentCommandsSavetideForm page;
    page.show();

    QTest::mouseClick(namedChild<QPushButton>(page, "pushButton"), Qt::LeftButton);

    ASSERT_EQ(page.sent.size(), 1U);
    EXPECT_EQ(page.sent[0].addressee, 5) << "the clients of the scheduled-backup program's kind";
    EXPECT_EQ(page.sent[0].id, 3001);
    EXPECT_EQ(page.sent[0].text, "0");
}

TEST_F(SchedulePagesTest, TheBackupPageShowsAnEmptyWeekAndReadsNothing) {
    // Marked before the page is built, so a read made by the constructor would be caught as well
    // as one made by the refresh.
    markCalls();
    UiSavetideForm page;
    page.refreshSetting();
    auto* grid = namedChild<QTableWidget>(page, "tableWidget_4");

    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->columnCount(), 24);
    // The grid has its full size but no items, so code that reads its cells must expect null.
    EXPECT_EQ(grid->item(0, 0), nullptr);
    EXPECT_TRUE(callNamesSinceMark().empty());
}

} // namespace
} // namespace setuptest
