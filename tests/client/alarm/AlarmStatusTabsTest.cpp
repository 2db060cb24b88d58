// The alarm status page's schedule, sensor and relay tabs: painting and applying the schedule, editing the
// sensors' texts, the sensor and relay tests, the question on leaving a tab with edits, and the caution of a
// refused apply.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>

#include "AlarmStatusPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "widgets/UiScheduleTableWidget.h"

namespace alarmstatustest {
namespace {

// Place of the cell in the week, counted in words: 1 * 24 + 10 = 34. Times 4 it is the byte
// offset, 136.
constexpr size_t kMondayTenOClock = 24 + 10;

// Cells alternate 0 and 1 but Monday 10 h (0) and Tuesday 3 h (7, no colour of the grid); what follows the
// week is filled with numbers of its own.
void readSchedule(AlarmScheduleRecord& schedule) {
    for (int cell = 0; cell < 168; ++cell) {
        schedule.days[cell / 24][cell % 24] = cell % 2;
    }
    // Cell 34 is even and so 0 already. Setting it here keeps the cell that the tests paint
    // independent of the pattern.
    schedule.days[1][10] = 0;
    // Cell 2 * 24 + 3 = 51 would be 1. The 7 shows whether a value that the grid cannot paint
    // survives a read and an apply.
    schedule.days[2][3] = 7;
    // None of the values after the week is 0, so an apply that cleared or dropped them would fail
    // the byte comparison. The extra rows run from 100 to 867, each cell with its own number.
    schedule.k38t41 = 5;
    schedule.extraRowCount = 3;
    for (int cell = 0; cell < 32 * 24; ++cell) {
        schedule.extraRows[cell / 24][cell % 24] = cell + 100;
    }
}

// The grid must be on the shown tab before a cell is pressed, so tests call openPage and
// showTab(1) first.
class AlarmStatusTabs : public AlarmStatusPageFixture {
protected:
    UiScheduleTableWidget* grid() const { return child<UiScheduleTableWidget>("scheduleRegularTable"); }
    // Press and release hit the same cell, so one cell is painted. The day is the grid's row and
    // the hour its column.
    void pressCell(int day, int hour) {
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(day, hour)).center());
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {},
                            grid()->visualRect(grid()->model()->index(day, hour)).center());
    }
    QBrush cellBrush(int day, int hour) const { return grid()->item(day, hour)->background(); }
    // Looking for the common base class lets one helper click both the radio buttons and the push
    // buttons.
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    void typeInto(QLineEdit* edit, const QString& text) {
        // With the old text selected, the first key replaces it. Typing also runs the field's
        // length limit and marks the text as edited by a user, which setText would not do.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    bool applyEnabled() const { return child<QPushButton>("scheduleApplyButton")->isEnabled(); }
};

// One painting mode: the radio button to choose, the value the cell is read with and the value
// that Apply must send. The two values differ, so the press really changes the cell.
struct Paint {
    const char* radio;
    int32_t read;
    int32_t written;
};

class AlarmSchedulePaint : public AlarmStatusTabs, public ::testing::WithParamInterface<Paint> {};

TEST_P(AlarmSchedulePaint, ApplySendsThePaintedCellAndEveryOtherByteAsRead) {
    // GetParam is static, so the lambda needs no capture and the parameter is still there when the
    // page reads.
    seedSchedule([](AlarmScheduleRecord& schedule) {
        readSchedule(schedule);
        schedule.days[1][10] = GetParam().read;
    });
    answerWrites();
    openPage();
    showTab(1);
    // The expected record is built by the same function as the answer and differs from it in the
    // painted cell alone.
    AlarmScheduleRecord expected{};
    readSchedule(expected);
    expected.days[1][10] = GetParam().written;

    // The mode must be chosen before the press, as a press without one paints nothing.
    click(GetParam().radio);
    pressCell(1, 10);
    EXPECT_TRUE(applyEnabled());
    click("scheduleApplyButton");

    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, 3100002);
    ASSERT_EQ(sets.size(), 1u);
    // The size must be right before memcmp reads that many bytes from the copy.
    ASSERT_EQ(sets[0].secondBytes.size(), sizeof(AlarmScheduleRecord));
    EXPECT_EQ(wordAt(sets[0].secondBytes, kMondayTenOClock * 4), GetParam().written);
    EXPECT_EQ(std::memcmp(sets[0].secondBytes.data(), &expected, sizeof expected), 0)
        << "the other 167 cells, the unpainted 7 among them, and bytes 672 to 3751 go back as read";
    // The accepted apply leaves nothing to send, so the button is disabled again.
    EXPECT_FALSE(applyEnabled());
}

INSTANTIATE_TEST_SUITE_P(Modes, AlarmSchedulePaint,
                         ::testing::Values(Paint{"scheduleDisableRadio", 0, 1}, Paint{"scheduleEnableRadio", 1, 0}),
                         [](const ::testing::TestParamInfo<Paint>& info) {
                             // A written 1 disables the hour and a 0 enables it.
                             return std::string(info.param.written == 1 ? "Disable" : "Enable");
                         });

TEST_F(AlarmStatusTabs, GridShowsTheRecordAndCancelRepaintsIt) {
    seedSchedule(readSchedule);
    answerWrites();
    openPage();
    showTab(1);
    // Cell 0 holds 0 and is blue, cell 1 holds 1 and is white.
    EXPECT_EQ(cellBrush(0, 0).color(), QColor(Qt::blue));
    EXPECT_EQ(cellBrush(0, 1).color(), QColor(Qt::white));
    EXPECT_EQ(cellBrush(2, 3).style(), Qt::NoBrush) << "7 is no colour of the grid";
    EXPECT_FALSE(child<QRadioButton>("scheduleEnableRadio")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("scheduleDisableRadio")->isChecked());
    pressCell(1, 10);
    EXPECT_FALSE(applyEnabled()) << "nothing is painted before a mode is chosen";

    click("scheduleDisableRadio");
    pressCell(1, 10);
    // The cell with 7 can be painted over. Cancel must take it back to no colour, so the repaint
    // has to come from the record and not from a choice of blue or white.
    pressCell(2, 3);
    EXPECT_EQ(cellBrush(1, 10).color(), QColor(Qt::white));
    click("scheduleCancelButton");

    EXPECT_EQ(cellBrush(1, 10).color(), QColor(Qt::blue));
    EXPECT_EQ(cellBrush(2, 3).style(), Qt::NoBrush);
    EXPECT_FALSE(applyEnabled());
    // Cancel is local to the page: nothing is written to the recorder.
    EXPECT_TRUE(callsOf(SettingExport::Set, 3100002).empty());
}

// The grid is as wide and as high as its 24 hours and 7 days: the hour-23 column is not cut off.
TEST_F(AlarmStatusTabs, TheGridShowsEveryHourOfEveryDay) {
    seedSchedule(readSchedule);
    openPage();
    showTab(1);
    auto* grid = child<UiScheduleTableWidget>("scheduleRegularTable");
    auto* box = child<QWidget>("groupBox_3");
    // Sizes are settled once the window is laid out and shown, so the rectangles below would mean
    // little before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));

    // Saturday 23 h is the bottom right cell. If it is in view in an unscrolled grid, so are the
    // other 167.
    const QRect lastHour = grid->visualItemRect(grid->item(6, 23));
    EXPECT_TRUE(grid->viewport()->rect().contains(lastHour));
    // The viewport may itself stick out of the group box and be clipped by it, so the cell is
    // checked again in the box's coordinates.
    const QRect inBox(grid->viewport()->mapTo(box, lastHour.topLeft()), lastHour.size());
    EXPECT_TRUE(box->rect().contains(inBox)) << inBox.right() << " > " << box->rect().right();
}

TEST_F(AlarmStatusTabs, ARefusedScheduleShowsTheCautionAndStaysModified) {
    seedSchedule(readSchedule);
    // This result has a text of its own, unlike the 0 that the alarm list's refused deletion gets.
    answerWrites(4001503);
    openPage();
    showTab(1);
    click("scheduleDisableRadio");
    pressCell(1, 10);
    ModalBoxAnswerer answerer;

    click("scheduleApplyButton");

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_EQ(answerer.boxes().first().text, "503 Service Unavailable");
    // A refused apply must not lose the edit: the page stays modified and both buttons stay
    // usable, so the user can send it again or drop it.
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(applyEnabled());
    EXPECT_TRUE(child<QPushButton>("scheduleCancelButton")->isEnabled());
}

TEST_F(AlarmStatusTabs, SensorEditsSurviveSwitchingAndGoOutInOneApply) {
    seedSensors({"Door", "Window", "Gate"});
    answerWrites();
    openPage();
    showTab(2);
    auto* combo = child<QComboBox>("sensorCombo");
    auto* name = child<QLineEdit>("sensorNameEdit");
    ASSERT_EQ(combo->count(), 3);
    // The list names sensors by position from 01, not by their own names: index 1 is "Sensor 02".
    EXPECT_EQ(combo->itemText(1), "Sensor 02");
    EXPECT_EQ(name->text(), "Door");
    EXPECT_EQ(child<QLineEdit>("sensorCardEdit")->text(), "C1");

    // One name field serves all sensors, so the page must put the typed text aside when another
    // sensor is chosen and bring it back later.
    combo->setCurrentIndex(1);
    typeInto(name, "Back window");
    combo->setCurrentIndex(2);
    EXPECT_EQ(name->text(), "Gate");
    combo->setCurrentIndex(1);
    EXPECT_EQ(name->text(), "Back window");
    click("sensorApplyButton");

    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, 1420000);
    // One set carries the whole record, however many sensors were edited.
    ASSERT_EQ(sets.size(), 1u);
    // The first name starts at byte 388 and the second 128 bytes later, at 516. The untouched
    // "Door" goes back as it was read.
    EXPECT_STREQ(reinterpret_cast<const char*>(sets[0].secondBytes.data()) + 516, "Back window");
    EXPECT_STREQ(reinterpret_cast<const char*>(sets[0].secondBytes.data()) + 388, "Door");
    EXPECT_FALSE(page->isModified());
}

TEST_F(AlarmStatusTabs, NameAndDescriptionKeepTheirLimits) {
    seedSensors({"Door"});
    openPage();
    showTab(2);
    auto* description = child<QPlainTextEdit>("sensorDescriptionText");

    // Of the 40 typed characters the field keeps 31.
    typeInto(child<QLineEdit>("sensorNameEdit"), QString(40, 'n'));
    description->setFocus();
    QTest::keyClicks(description, QString(63, 'd'));
    // 63 characters are still accepted, so the limit is not one too low.
    EXPECT_EQ(description->toPlainText().size(), 63);
    QTest::keyClicks(description, QStringLiteral("x"));
    // At the end, cutting the text to 63 would be enough to remove the x. At the start, the same
    // cut would keep the y and lose a d, so the page has to undo the new character itself.
    description->moveCursor(QTextCursor::Start);
    QTest::keyClicks(description, QStringLiteral("y"));

    EXPECT_EQ(child<QLineEdit>("sensorNameEdit")->text(), QString(31, 'n'));
    EXPECT_EQ(description->toPlainText(), QString(63, 'd')) << "a 64th character goes again, wherever it is typed";
}

TEST_F(AlarmStatusTabs, SensorCancelReadsTheRecorderAgain) {
    seedSensors({"Door", "Window"});
    answerWrites();
    openPage();
    showTab(2);
    child<QComboBox>("sensorCombo")->setCurrentIndex(1);
    typeInto(child<QLineEdit>("sensorNameEdit"), "Back window");
    // Opening the page has read the sensors before, so the test compares with this count.
    const int readsBefore = callsNamed("get 1420000");

    click("sensorCancelButton");

    EXPECT_EQ(callsNamed("get 1420000"), readsBefore + 1);
    // The new read must not throw the user back to the first sensor.
    EXPECT_EQ(child<QComboBox>("sensorCombo")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>("sensorNameEdit")->text(), "Window");
    EXPECT_FALSE(page->isModified());
    EXPECT_TRUE(callsOf(SettingExport::Set, 1420000).empty());
}

// One answer to the question, with the tab, the name and the modified state that must follow from
// it.
struct Leave {
    QMessageBox::StandardButton answer;
    int tabAfter;
    const char* nameAfter;
    bool modifiedAfter;
};

class AlarmStatusLeaveTab : public AlarmStatusTabs, public ::testing::WithParamInterface<Leave> {};

TEST_P(AlarmStatusLeaveTab, EditsAreAskedForBeforeTheTabChanges) {
    seedSensors({"Door"});
    answerWrites();
    openPage();
    showTab(2);
    typeInto(child<QLineEdit>("sensorNameEdit"), "Back door");
    // The answerer is made first, because the question opens while showTab runs.
    ModalBoxAnswerer answerer(GetParam().answer);

    showTab(0);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Apply");
    // Cancel stays on tab 2 with the edit, No goes to tab 0 with the name read from the recorder,
    // and Yes goes there with the new name.
    EXPECT_EQ(child<QTabWidget>("tabWidget")->currentIndex(), GetParam().tabAfter);
    EXPECT_EQ(child<QLineEdit>("sensorNameEdit")->text(), GetParam().nameAfter);
    EXPECT_EQ(page->isModified(), GetParam().modifiedAfter);
    // Yes sends exactly one set, while No and Cancel send none.
    EXPECT_EQ(callsOf(SettingExport::Set, 1420000).size(), GetParam().answer == QMessageBox::Yes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, AlarmStatusLeaveTab,
                         ::testing::Values(Leave{QMessageBox::Cancel, 2, "Back door", true},
                                           Leave{QMessageBox::No, 0, "Door", false},
                                           Leave{QMessageBox::Yes, 0, "Back door", false}),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                             return std::string(info.param.answer == QMessageBox::Cancel ? "Cancel"
                                                : info.param.answer == QMessageBox::No   ? "No"
                                                                                         : "Yes");
                         });

TEST_F(AlarmStatusTabs, SensorTestShowsTheLevelReadOncePerPress) {
    seedSensors({"Door", "Window"});
    // The second sensor's state is 7 and not 1, and the page must still show it as high.
    seedSensorStates({0, 7});
    openPage();
    showTab(2);
    child<QComboBox>("sensorCombo")->setCurrentIndex(1);

    // The button keeps its object name but not its text: at rest it reads "Test", and while a test
    // is shown it reads "Stop".
    click("sensorStopButton");
    EXPECT_EQ(child<QPushButton>("sensorStopButton")->text(), "Stop");
    // isVisibleTo asks about the label as seen from the page, so the result does not depend on the
    // window being on screen.
    EXPECT_TRUE(child<QLabel>("sensorTestHighLabel")->isVisibleTo(page.get()));
    EXPECT_FALSE(child<QLabel>("sensorTestLowLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QFrame>("sensorTestFrame")->styleSheet().contains("background-color: red"));

    click("sensorStopButton");
    EXPECT_EQ(child<QPushButton>("sensorStopButton")->text(), "Test");
    EXPECT_FALSE(child<QLabel>("sensorTestHighLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QFrame>("sensorTestFrame")->styleSheet().contains("background-color: white"));
    // Two presses give one read: the first reads the level, the second merely clears the display.
    EXPECT_EQ(callsNamed("action 93"), 1);
}

TEST_F(AlarmStatusTabs, WithoutSensorsOrRelaysTheListsAreEmptyAndTheTestsDoNothing) {
    // States are on offer, so a page that asked for them would get an answer. That no call is made
    // must come from the empty lists.
    seedSensorStates({1});
    seedRelayStates({1});
    answerWrites();
    openPage();

    EXPECT_EQ(child<QComboBox>("sensorCombo")->count(), 0);
    EXPECT_EQ(child<QComboBox>("relayCombo")->count(), 0);
    showTab(2);
    click("sensorStopButton");
    showTab(3);
    click("relayStopButton");

    EXPECT_EQ(child<QPushButton>("sensorStopButton")->text(), "Test");
    // Counts are never negative, so a sum of 0 means that none of the three actions was sent.
    EXPECT_EQ(callsNamed("action 93") + callsNamed("action 94") + callsNamed("action 96"), 0);
}

class AlarmRelayTest : public AlarmStatusTabs {
protected:
    // Seeds and answers must come before openPage, which reads them. Relay 0 is the one shown and
    // is off, while relay 1 is on and serves to show that a test leaves its neighbours alone.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AlarmStatusTabs::SetUp());
        seedRelays({"Siren", "Lock", "Light"});
        seedRelayStates({0, 1, 0});
        answerWrites();
        openPage();
        showTab(3);
    }
    std::vector<SettingCall> switches() const { return callsOf(SettingExport::Action, 96); }
    // States of relays 0 and 1 (words 1 and 2) that the last switch sent.
    std::pair<int32_t, int32_t> lastSent() const {
        const std::vector<SettingCall> sent = switches();
        // The state of relay n is at byte 4 * (n + 1). Before the first switch the pair is -1,
        // which cannot be taken for a state of 0 or 1.
        return sent.empty() ? std::pair{-1, -1} : std::pair{wordAt(sent.back().firstBytes, 4), wordAt(sent.back().firstBytes, 8)};
    }
};

TEST_F(AlarmRelayTest, TestSwitchesOnlyTheShownRelayOnAndStopSwitchesItOff) {
    click("relayStopButton");

    // The page reads the present states before it switches, because the record it sends holds the
    // states of the other relays too.
    EXPECT_EQ(callsOf(SettingExport::Action, 94).size(), 1u);
    EXPECT_EQ(callsOf(SettingExport::Action, 94).front().handle, toolService);
    ASSERT_EQ(switches().size(), 1u);
    // States 0, 1 were read and 1, 1 is sent: relay 0 changes and relay 1 keeps its value.
    EXPECT_EQ(lastSent(), (std::pair<int32_t, int32_t>{1, 1}));
    EXPECT_EQ(child<QPushButton>("relayStopButton")->text(), "Stop");
    EXPECT_TRUE(child<QLabel>("relayTestHighLabel")->isVisibleTo(page.get()));
    EXPECT_FALSE(child<QLabel>("relayTestLowLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QFrame>("relayTestFrame")->styleSheet().contains("background-color: red"));

    seedRelayStates({1, 1, 0});
    click("relayStopButton");

    ASSERT_EQ(switches().size(), 2u);
    // From 1, 1 the stop sends 0, 1, so a relay that was on before the test stays on.
    EXPECT_EQ(lastSent(), (std::pair<int32_t, int32_t>{0, 1}));
    EXPECT_EQ(child<QPushButton>("relayStopButton")->text(), "Test");
    EXPECT_FALSE(child<QLabel>("relayTestHighLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QLabel>("relayTestLowLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QFrame>("relayTestFrame")->styleSheet().contains("background-color: lime"));
}

// The four occasions run one after the other in one test, so each round first brings the page back
// to relay 0, shown and off.
TEST_F(AlarmRelayTest, ARelaySwitchedOnIsSwitchedOffWhenItIsNoLongerShown) {
    const struct {
        const char* name;
        std::function<void()> occasion;
    } rows[] = {
        {"another relay chosen", [this] { child<QComboBox>("relayCombo")->setCurrentIndex(2); }},
        {"the page reloads", [this] { page->refreshSetting(); }},
        {"the page is left", [this] { page->leavePage(); }},
        {"the page goes", [this] { page.reset(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Lets a round follow one that has destroyed the page.
        if (!page) {
            openPage();
            showTab(3);
        }
        // The first occasion leaves relay 2 chosen, so relay 0 has to be chosen again.
        child<QComboBox>("relayCombo")->setCurrentIndex(0);
        seedRelayStates({0, 1, 0});
        click("relayStopButton");
        ASSERT_EQ(lastSent(), (std::pair<int32_t, int32_t>{1, 1}));
        seedRelayStates({1, 1, 0});
        // Switches of earlier rounds are counted as well, so the check is for one more than this.
        const size_t before = switches().size();

        row.occasion();

        ASSERT_EQ(switches().size(), before + 1);
        EXPECT_EQ(lastSent(), (std::pair<int32_t, int32_t>{0, 1}));
        if (page) {
            // Leaving the page again must send nothing, which shows that the page has forgotten
            // the relay it switched on.
            page->leavePage();
            EXPECT_EQ(switches().size(), before + 1) << "switched off once";
            EXPECT_EQ(child<QPushButton>("relayStopButton")->text(), "Test");
        }
    }
}

TEST_F(AlarmRelayTest, ARefusedRelayApplyShowsTheCautionAndStaysModified) {
    // Replaces the accepting answers from SetUp before the apply is clicked.
    answerWrites(0);
    typeInto(child<QLineEdit>("relayNameEdit"), "Horn");
    ModalBoxAnswerer answerer;

    click("relayApplyButton");

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(child<QPushButton>("relayApplyButton")->isEnabled());
    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, 1430000);
    // The set did go out, with the new name at byte 388, where the sensor record has its first
    // name as well. The refusal came from the recorder and not from the page.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sets[0].secondBytes.data()) + 388, "Horn");
}

} // namespace
} // namespace alarmstatustest
