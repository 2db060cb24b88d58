// The manual backup dialog driven offscreen against the connection manager with two recorder emulators and
// the live view's camera tree: the recorder choice and the channel boxes, "All", what disables "OK", the date
// limits, "Add" and the panel's place, the backup path, the progress, the stop and the result messages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include "BackupDialogFixture.h"
#include "CameraPeriodFiles.h"
#include "FileDialogAnswerer.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "WaitUntil.h"
#include "export/UiOutputVideoClipProgressBar.h"
#include "search/UiCalendarWidget.h"

namespace exporttest {
namespace {

// An int constant, so the braces of ProgressCase take it as uint32_t without a narrowing error;
// the largest product used here, 48 * kMiB = 50331648, still fits in an int.
constexpr int kMiB = 1048576;

// Adds two readers of the form's state to the fixture; the parameterized suites below derive from
// it, so they share its helpers.
class BackupDialog : public BackupDialogFixture {
protected:
    // The numbers come out ascending and include ticked boxes that are disabled, so a test can
    // compare them with a plain list such as {1, 2, 3, 4, 6}.
    std::vector<int> tickedNumbers(int group) const {
        std::vector<int> numbers;
        for (int number = 1; number <= UiBackupDialog::kChannelBoxCount; ++number) {
            if (box(group, number)->isChecked()) {
                numbers.push_back(number);
            }
        }
        return numbers;
    }
    bool okEnabled() const { return button("btnOK")->isEnabled(); }
};

TEST_F(BackupDialog, OpensWithTheRecordersListedAndTheFirstOneChosen) {
    auto* servers = child<QComboBox>("cbxServer");
    ASSERT_EQ(servers->count(), 3);
    // The order of the ids must match the order of the rows, as the loop pairs them by index.
    const QUuid uuids[] = {a.dvrId, b.dvrId, c.dvrId};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(servers->itemText(row), QString("DVR %1").arg(row + 1));
        EXPECT_EQ(servers->itemData(row, Qt::UserRole).toString(), uuids[row].toString());
    }
    EXPECT_EQ(servers->currentIndex(), kRowA);
    // Recorder A has four cameras, so box 4 is the last usable one and box 5 the first that is
    // not.
    EXPECT_TRUE(usable(1, 4));
    EXPECT_FALSE(usable(1, 5));
    // isHidden() reads a widget's own hidden state, where isVisible() would also depend on whether
    // its parents are shown.
    EXPECT_FALSE(groupBox(1)->isHidden());
    EXPECT_TRUE(groupBox(2)->isHidden());
    EXPECT_TRUE(groupBox(3)->isHidden());
    EXPECT_FALSE(okEnabled());
    EXPECT_TRUE(child<QLineEdit>("lineEditStoragePath")->text().isEmpty());
    EXPECT_FALSE(button("btnBrowser")->icon().isNull());
    auto* bar = dialog->findChild<UiOutputVideoClipProgressBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->parentWidget(), nullptr);
    // The progress bar sits in a window of its own that exists from the start and stays hidden; it
    // is found through the bar because the bar is the dialog's descendant.
    EXPECT_TRUE(bar->parentWidget()->isWindow());
    EXPECT_TRUE(bar->parentWidget()->isHidden());
    EXPECT_EQ(bar->parentWidget()->windowModality(), Qt::WindowModal);
}

// Dates from 1970 to 2037 in the recording calendar, read and shown the same whatever the client's language.
TEST_F(BackupDialog, TheDateAndTimeEditsStartNowWithinTheirLimits) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int group = 1; group <= 3; ++group) {
        SCOPED_TRACE(group);
        auto* start = child<QDateEdit>(QString("dateEditStart_g%1").arg(group));
        auto* end = child<QDateEdit>(QString("dateEditEnd_g%1").arg(group));
        for (QDateEdit* date : {start, end}) {
            EXPECT_EQ(date->date(), QDate::currentDate());
            EXPECT_EQ(date->displayFormat(), "yyyy/MM/dd");
            EXPECT_EQ(date->locale(), english);
            EXPECT_TRUE(date->calendarPopup());
            EXPECT_NE(qobject_cast<UiCalendarWidget*>(date->calendarWidget()), nullptr);
        }
        // Only the outer limits are checked here: the end date's minimum follows the start date,
        // which AStartDateAfterTheEndDateMovesTheEndDateUp covers.
        EXPECT_EQ(start->minimumDate(), QDate(1970, 1, 1));
        EXPECT_EQ(end->maximumDate(), QDate(2037, 12, 31));
        for (const char* name : {"timeEditStart_g%1", "timeEditEnd_g%1"}) {
            auto* time = child<QTimeEdit>(QString(name).arg(group));
            EXPECT_EQ(time->displayFormat(), "hh:mm:ss");
            EXPECT_EQ(time->locale(), english);
            // Across midnight the two times lie a day apart less a few seconds.
            const int apart = std::abs(time->time().secsTo(QTime::currentTime()));
            // With 23:59:58 in the edit and 00:00:03 on the clock, apart is 86395 and 86400 -
            // 86395 = 5 seconds, within the minute allowed for opening the dialog.
            EXPECT_LE(std::min(apart, 86400 - apart), 60);
        }
    }
}

// One recorder to choose: the name becomes the test's suffix, the row is its place in the server
// list, and the boxes numbered 1 to cameras are expected to be usable.
struct RecorderCase {
    const char* name;
    int row;
    int cameras;
};

// GoogleTest finds this overload through the parameter's namespace; without it a failure message
// would show the struct as raw bytes.
void PrintTo(const RecorderCase& recorder, std::ostream* out) {
    *out << recorder.name;
}

// WithParamInterface and not TestWithParam, because the base fixture already brings in
// ::testing::Test and a second copy would make it ambiguous.
class RecorderChoice : public BackupDialog, public ::testing::WithParamInterface<RecorderCase> {};

// Puts the form into a state that the choice has to undo completely: boxes and "All" ticked in the
// three groups and "OK" enabled. A choice that cleared just the usable boxes would leave ticks
// behind and fail.
TEST_P(RecorderChoice, EnablesOneBoxPerCameraInEveryGroupAndUnticksThemAll) {
    const RecorderCase& recorder = GetParam();
    // Another entry first, so that choosing this one is a change.
    chooseServer((recorder.row + 1) % 3);
    for (int group = 1; group <= 3; ++group) {
        for (int number = 1; number <= UiBackupDialog::kChannelBoxCount; ++number) {
            // setChecked() also works on a disabled box, so boxes beyond the recorder's cameras
            // get ticked too.
            box(group, number)->setChecked(true);
        }
        allBox(group)->setChecked(true);
    }
    // Comes after the ticks, so that a disabled "OK" at the end can be put down to the choice of
    // the recorder.
    enableOk();

    chooseServer(recorder.row);
    for (int group = 1; group <= 3; ++group) {
        SCOPED_TRACE(group);
        for (int number = 1; number <= UiBackupDialog::kChannelBoxCount; ++number) {
            // For recorder B with two cameras, boxes 1 and 2 must be usable and box 3 onwards not;
            // with no cameras no number passes the comparison.
            EXPECT_EQ(usable(group, number), number <= recorder.cameras) << number;
        }
        EXPECT_TRUE(tickedNumbers(group).empty());
        EXPECT_FALSE(allBox(group)->isChecked());
        // Without cameras the whole group goes grey, not just its boxes, and below the size
        // calculation is closed as well.
        EXPECT_EQ(groupBox(group)->isEnabled(), recorder.cameras > 0);
    }
    EXPECT_EQ(button("btnCalculate")->isEnabled(), recorder.cameras > 0);
    EXPECT_FALSE(okEnabled());
}

// Covers four, two and no cameras. The last argument turns the case's name into the test's suffix,
// which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Recorders, RecorderChoice,
                         ::testing::Values(RecorderCase{"A", BackupDialogFixture::kRowA, 4},
                                           RecorderCase{"B", BackupDialogFixture::kRowB, 2},
                                           RecorderCase{"WithoutCameras", BackupDialogFixture::kRowC, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each group's own "All" box, state slot and date slots, on recorder A.
class GroupOnA : public BackupDialog, public ::testing::WithParamInterface<int> {
protected:
    // A failed ASSERT in the base SetUp() leaves only that function, so the failure is asked for
    // here before the form is touched.
    void SetUp() override {
        BackupDialog::SetUp();
        if (!HasFatalFailure()) {
            showGroup(GetParam());
        }
    }
    int group() const { return GetParam(); }
};

TEST_P(GroupOnA, AllTicksExactlyTheRecordersBoxesWithoutClickingThem) {
    // Box 6 belongs to no camera of A; a box that is not usable keeps its state.
    box(group(), 6)->setChecked(true);
    // A QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers to
    // them.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (int number = 1; number <= UiBackupDialog::kChannelBoxCount; ++number) {
        clicks.push_back(std::make_unique<QSignalSpy>(box(group(), number), &QCheckBox::clicked));
    }
    // "OK" is enabled just before the click, so the check below shows that "All" itself disables
    // it.
    enableOk();
    click(allBox(group()));
    // Boxes 1 to 4 come from "All"; 6 was ticked beforehand and shows that boxes without a camera
    // are passed over.
    EXPECT_EQ(tickedNumbers(group()), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_TRUE(allBox(group())->isChecked());
    EXPECT_FALSE(okEnabled());

    click(allBox(group()));
    // The second click takes back 1 to 4 and again leaves box 6 alone.
    EXPECT_EQ(tickedNumbers(group()), (std::vector<int>{6}));
    for (const auto& spy : clicks) {
        // QCheckBox emits clicked for a user's click or click(), not for setChecked(), so a count
        // of 0 shows that "All" changed the states without running the boxes' click handling.
        EXPECT_EQ(spy->count(), 0);
    }
    for (int other = 1; other <= 3; ++other) {
        if (other != group()) {
            EXPECT_TRUE(tickedNumbers(other).empty()) << other;
        }
    }
}

// The reverse direction of the link: "All" has to become ticked with the last of the four boxes
// and lose its tick as soon as one box does.
TEST_P(GroupOnA, AllFollowsTheRecordersBoxesTickedOneByOne) {
    for (int number = 1; number <= 4; ++number) {
        // Needed in each round, because the click on the box before has disabled "OK" again.
        enableOk();
        click(box(group(), number));
        // After boxes 1, 2 and 3 "All" is still unticked; box 4 completes the recorder's cameras
        // and ticks it.
        EXPECT_EQ(allBox(group())->isChecked(), number == 4) << number;
        EXPECT_FALSE(okEnabled());
    }
    click(box(group(), 2));
    EXPECT_FALSE(allBox(group())->isChecked());
    click(box(group(), 2));
    EXPECT_TRUE(allBox(group())->isChecked());
    // All unticked agree too, but "All" stands for ticked.
    for (int number = 1; number <= 4; ++number) {
        // The four boxes are ticked at this point, so these clicks untick them one after another.
        click(box(group(), number));
    }
    EXPECT_FALSE(allBox(group())->isChecked());
}

// The end date's minimum is tied to the start date: raising the start past the end drags the end
// along, while lowering it again only widens the range and does not move the end back.
TEST_P(GroupOnA, AStartDateAfterTheEndDateMovesTheEndDateUp) {
    auto* start = child<QDateEdit>(QString("dateEditStart_g%1").arg(group()));
    auto* end = child<QDateEdit>(QString("dateEditEnd_g%1").arg(group()));
    // The start goes first: both edits open on today, and an end date of March 2024 is out of
    // range until the start has lowered the minimum.
    start->setDate(QDate(2024, 3, 1));
    end->setDate(QDate(2024, 3, 10));
    // 15 March lies after the end date of 10 March, so the minimum becomes the 15th and the end
    // date moves up to it.
    start->setDate(QDate(2024, 3, 15));
    EXPECT_EQ(end->minimumDate(), QDate(2024, 3, 15));
    EXPECT_EQ(end->date(), QDate(2024, 3, 15));
    // Back to 5 March: the minimum follows down, but the 15th is still within the range and stays.
    start->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(end->minimumDate(), QDate(2024, 3, 5));
    EXPECT_EQ(end->date(), QDate(2024, 3, 15));
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupOnA, ::testing::Values(1, 2, 3));

// Another value than the edit shows.
QTime otherTime(const QTime& shown) {
    // Setting an edit to the value it already shows emits no change signal, so a fixed time would
    // make the test fail whenever the edit happened to show it.
    return shown == QTime(1, 2, 3) ? QTime(4, 5, 6) : QTime(1, 2, 3);
}

// Declared ahead because OkChange names it in a function type, while the class itself needs
// OkChange as its parameter type.
class AfterCalculation;

// One change made by the user after a size calculation, and whether that change makes the
// calculated size stale so that "OK" has to be disabled.
struct OkChange {
    const char* name;
    // Run once per group (1 to 3) or, with false, once with group 0.
    bool perGroup;
    // Receives the running test, through whose public helpers it operates the form; the cases
    // without a group ignore the second argument.
    std::function<void(AfterCalculation&, int group)> change;
    bool disablesOk;
};

void PrintTo(const OkChange& change, std::ostream* out) {
    *out << change.name;
}

// The helpers are public, unlike those of the other fixtures here, because the lambdas in the case
// table call them from outside the class.
class AfterCalculation : public BackupDialog, public ::testing::WithParamInterface<OkChange> {
public:
    template <typename Edit>
    Edit* edit(const char* name, int group) const {
        // The name is a pattern: "dateEditStart_g%1" with group 2 finds the child
        // dateEditStart_g2.
        return child<Edit>(QString(name).arg(group));
    }
    void clickBox(int group, int number) const { click(box(group, number)); }
    void clickButton(const char* name) const { click(button(name)); }
    // Answers the folder chooser with a new folder.
    void chooseBackupPath() {
        const QString folder = QString::fromStdString(scratch.file("backup"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The answerer has to exist before the click, since the chooser opens during the click and
        // its count is read right after it.
        FileDialogAnswerer answer(folder);
        click(button("btnBrowser"));
        ASSERT_EQ(answer.opened(), 1);
        EXPECT_EQ(child<QLineEdit>("lineEditStoragePath")->text(), folder);
    }
};

TEST_P(AfterCalculation, OnlyAChangeOfWhatIsBackedUpDisablesOk) {
    const OkChange& change = GetParam();
    showGroup(3);
    // A perGroup case runs the rounds 1, 2 and 3; any other runs from 0 to 0, which is a single
    // round with group 0.
    for (int group = change.perGroup ? 1 : 0; group <= (change.perGroup ? 3 : 0); ++group) {
        SCOPED_TRACE(group);
        // Each round starts from an enabled "OK", as the round before may have disabled it.
        enableOk();
        change.change(*this, group);
        EXPECT_EQ(okEnabled(), !change.disablesOk);
    }
}

// The backup path is the one change here that must leave "OK" enabled: where the files go does not
// alter their size, whereas the player package does.
INSTANTIATE_TEST_SUITE_P(
    Changes, AfterCalculation,
    ::testing::Values(
        OkChange{"ChannelBox", true, [](AfterCalculation& test, int group) { test.clickBox(group, 3); }, true},
        OkChange{"StartDate", true,
                 [](AfterCalculation& test, int group) {
                     auto* edit = test.edit<QDateEdit>("dateEditStart_g%1", group);
                     // One day back keeps the start before the end; a later start would drag the
                     // end date along and the case would test two changes at once.
                     edit->setDate(edit->date().addDays(-1));
                 },
                 true},
        OkChange{"EndDate", true,
                 [](AfterCalculation& test, int group) {
                     auto* edit = test.edit<QDateEdit>("dateEditEnd_g%1", group);
                     // Goes forward because the end opens on the same day as the start, and a day
                     // earlier would lie below its minimum.
                     edit->setDate(edit->date().addDays(1));
                 },
                 true},
        OkChange{"StartTime", true,
                 [](AfterCalculation& test, int group) {
                     auto* edit = test.edit<QTimeEdit>("timeEditStart_g%1", group);
                     edit->setTime(otherTime(edit->time()));
                 },
                 true},
        OkChange{"EndTime", true,
                 [](AfterCalculation& test, int group) {
                     auto* edit = test.edit<QTimeEdit>("timeEditEnd_g%1", group);
                     edit->setTime(otherTime(edit->time()));
                 },
                 true},
        OkChange{"IncludePlayer", false, [](AfterCalculation& test, int) { test.clickButton("ckxIncludePlayer"); },
                 true},
        OkChange{"BackupPath", false, [](AfterCalculation& test, int) { test.chooseBackupPath(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each click on "Add" reveals one more group, which makes the form taller, so the panel has to be
// placed again to stay centred.
TEST_F(BackupDialog, AddShowsTheNextGroupAndCentresThePanelOnTheScreen) {
    QSize previousHint = dialog->minimumSizeHint();
    for (int shown = 2; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        click(button("btnAdd"));
        EXPECT_FALSE(groupBox(shown)->isHidden());
        // After the first click group 3 is still hidden and "Add" still there; the second click
        // shows group 3 and hides "Add", as no further group is left.
        EXPECT_EQ(groupBox(3)->isHidden(), shown == 2);
        EXPECT_EQ(button("btnAdd")->isHidden(), shown == 3);
        const QSize screen = dialog->screen()->geometry().size();
        const QSize hint = dialog->minimumSizeHint();
        EXPECT_GT(hint.height(), previousHint.height());
        // The place is worked out from the dialog's minimum size hint, not from the panel's size:
        // on an 800x600 screen a hint of 400x500 gives (200, 50).
        EXPECT_EQ(panel->pos(),
                  QPoint((screen.width() - hint.width()) / 2, (screen.height() - hint.height()) / 2));
        previousHint = hint;
    }
}

TEST_F(BackupDialog, TheBrowseButtonStartsAtTheBackupPathAndACancelKeepsIt) {
    const QString first = QString::fromStdString(scratch.file("first"));
    const QString second = QString::fromStdString(scratch.file("second"));
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    auto* path = child<QLineEdit>("lineEditStoragePath");
    {
        // Each chooser gets an answerer in a scope of its own, so an earlier one is gone before
        // the next chooser opens.
        FileDialogAnswerer answer(first);
        click(button("btnBrowser"));
        ASSERT_EQ(answer.opened(), 1);
        EXPECT_EQ(answer.dialogs()[0].title, "Backup Path");
    }
    EXPECT_EQ(path->text(), first);
    {
        FileDialogAnswerer answer(second);
        click(button("btnBrowser"));
        ASSERT_EQ(answer.opened(), 1);
        // The second chooser must open in the folder taken by the first, which shows that the path
        // shown in the form is used as its start.
        EXPECT_EQ(answer.dialogs()[0].folder, first);
    }
    EXPECT_EQ(path->text(), second);
    {
        // Built without a folder, the answerer cancels the chooser.
        FileDialogAnswerer cancel;
        click(button("btnBrowser"));
        ASSERT_EQ(cancel.opened(), 1);
        EXPECT_EQ(cancel.dialogs()[0].folder, second);
    }
    EXPECT_EQ(path->text(), second);
}

TEST_F(BackupDialog, ALanguageChangeSetsTheFormsTextsAgain) {
    // The texts are spoiled first, so that only setting them anew on the event can bring the
    // expected ones back.
    child<QLabel>("labelServer")->setText("x");
    button("btnCalculate")->setText("y");
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(dialog, &change);
    EXPECT_EQ(child<QLabel>("labelServer")->text(), "Server Name");
    EXPECT_EQ(button("btnCalculate")->text(), "Calculate Size");
}

// The recorder's size answer, given as a count of units and the bytes per unit, with the units
// reported as done and the percentage that the whole backup then stands at.
struct ProgressCase {
    const char* name;
    uint32_t size;
    uint32_t unit;
    bool player;
    uint value;
    int percent;
};

void PrintTo(const ProgressCase& report, std::ostream* out) {
    *out << report.name;
}

class Progress : public BackupDialog, public ::testing::WithParamInterface<ProgressCase> {};

// A's size answer for group 1 and a report of the running group.
TEST_P(Progress, ShowsTheWholeBackupsPercentage) {
    const ProgressCase& report = GetParam();
    // Must be set before "Calculate Size" is clicked, as the dialog's total comes from this
    // answer.
    ASSERT_EQ(200, emulatorA.control("POST",
                                     "/emulator/backup?size=" + std::to_string(report.size) +
                                         "&unit=" + std::to_string(report.unit),
                                     ""));
    if (report.player) {
        // Ticked ahead of the calculation, since a later tick would disable "OK" and make the size
        // stale.
        click(child<QCheckBox>("ckxIncludePlayer"));
    }
    click(box(1, 1));
    setPeriod(1, kHourStart, kHourEnd);
    click(button("btnCalculate"));
    auto* bar = dialog->findChild<UiOutputVideoClipProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // A start value that no case expects, so that a result of 0 must have been set by the report
    // and not left over.
    bar->setProgress(42);
    // The signal is emitted by hand on the dialog's own backup logic, so no backup has to run to
    // reach a given unit count.
    emit dialog->findChild<IfBackup*>()->updateProgress(report.value);
    EXPECT_EQ(bar->findChild<QProgressBar*>("progressBar")->value(), report.percent);
    // The number is padded to three places, giving " 70%" and "100%", which keeps the label's
    // length the same.
    EXPECT_EQ(bar->findChild<QLabel*>("progressLabel")->text(), QString("%1%").arg(report.percent, 3));
}

// Seven of ten units give 7 * 100 / 10 = 70. A zero unit or a zero size leaves nothing to divide
// by and must show 0, and a report past the total, 7 of 4, is held at 100.
INSTANTIATE_TEST_SUITE_P(
    Reports, Progress,
    ::testing::Values(ProgressCase{"SevenOfTen", 10, kMiB, false, 7, 70},
                      ProgressCase{"FourOfFour", 4, kMiB, false, 4, 100},
                      ProgressCase{"TwoOfFour", 4, kMiB, false, 2, 50},
                      ProgressCase{"UnitZero", 10, 0, false, 2, 0}, ProgressCase{"TotalZero", 0, kMiB, false, 3, 0},
                      // 1 + 64 units of the player package.
                      ProgressCase{"ThirteenOfSixtyFiveWithThePlayer", 1, kMiB, true, 13, 20},
                      // 48 MiB + 64 MiB are 2 units of 48 MiB.
                      ProgressCase{"PlayerNotAWholeUnit", 1, 48 * kMiB, true, 1, 50},
                      ProgressCase{"BeyondTheTotal", 4, kMiB, false, 7, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// A backup of camera 0's slow hour on A, started through the dialog's backup logic; the window closed at
// the percentage of the case.
class StopOnA : public BackupDialog, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BackupDialog::SetUp();
        // The lines below use the dialog and the emulator, which may not be there once the base
        // SetUp() has failed.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kHourStart, kHourEnd, 0, {kSlowFile}, kMiB));
        ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup?size=1&unit=1048576", ""));
        logic = dialog->findChild<IfBackup*>();
        ASSERT_NE(logic, nullptr);
        bar = dialog->findChild<UiOutputVideoClipProgressBar*>();
        ASSERT_NE(bar, nullptr);
        progressWindow = bar->parentWidget();
    }

    // Camera 0's hour, with the marker as the events' data.
    BackupRequest periodOf(int* marker) {
        BackupRequest request{};
        request.cameraCount = 1;
        // The request points at the fixture's member and does not own it, so it must not be used
        // beyond the test.
        request.cameras = &camera;
        request.startTime = {KYV_TIME_LINUX, kHourStart, 0};
        request.endTime = {KYV_TIME_LINUX, kHourEnd, 0};
        // The address tells the runs apart: events carry this pointer back, so two requests with
        // two markers can be followed separately in one log.
        request.userData = marker;
        request.resumeDownload = 1;
        return request;
    }

    int32_t camera = 0;
    IfBackup* logic = nullptr;
    UiOutputVideoClipProgressBar* bar = nullptr;
    QWidget* progressWindow = nullptr;
};

// Closing the progress window hides it and disables "OK" in both cases, but the running backup is
// stopped only if the bar stands below 100. Which of the two happened is read from the completion
// event, told apart by the marker.
TEST_P(StopOnA, ClosingThePanelStopsTheBackupOnlyBelowOneHundred) {
    const int shown = GetParam();
    int stoppedMarker = 0;
    BackupRequest stopped = periodOf(&stoppedMarker);
    ASSERT_TRUE(logic->getBackupSize(a.dvrId, &stopped));
    ASSERT_TRUE(logic->startPeriodBackup(&stopped, QString::fromStdString(scratch.file("stopped"))));
    progressWindow->show();
    // Sets the bar by hand; the percentage the dialog goes by need not match how far the slow
    // backup has really come.
    bar->setProgress(shown);
    enableOk();
    click(bar->findChild<QAbstractButton*>("cancelButton"));
    EXPECT_TRUE(progressWindow->isHidden());
    EXPECT_FALSE(okEnabled());

    if (shown == 100) {
        // At 100 the close must not stop the run, so its completion still arrives.
        EXPECT_TRUE(eventsOfA.waitFor(KYVCODE_M_BACKUP_COMPLETE, &stoppedMarker));
        return;
    }
    // A backup logic of the test's own, so that the refusals while A ends the stopped run reach no one.
    IfBackup probe;
    int nextMarker = 0;
    BackupRequest next = periodOf(&nextMarker);
    ASSERT_TRUE(probe.getBackupSize(a.dvrId, &next));
    // The start is tried again every 50 ms for up to 30 seconds, because the recorder refuses a
    // new backup until the stopped one has ended.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return probe.startPeriodBackup(&next, QString::fromStdString(scratch.file("next"))); },
        std::chrono::seconds(30), std::chrono::milliseconds(50)));
    ASSERT_TRUE(eventsOfA.waitFor(KYVCODE_M_BACKUP_COMPLETE, &nextMarker));
    // Looked at only after the second run has completed, so that a completion of the first run
    // would have had time to reach the log.
    EXPECT_FALSE(eventsOfA.seen(KYVCODE_M_BACKUP_COMPLETE, &stoppedMarker));
}

// The two sides of the limit: 99 still stops the backup and 100 no longer does.
INSTANTIATE_TEST_SUITE_P(Shown, StopOnA, ::testing::Values(99, 100),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

struct ResultCase {
    int code;
    const char* text;
};

void PrintTo(const ResultCase& result, std::ostream* out) {
    *out << result.code;
}

class BackupResult : public BackupDialog, public ::testing::WithParamInterface<ResultCase> {
protected:
    // The error texts are loaded before the base SetUp(), so they are in place by the time a
    // result is shown.
    void SetUp() override {
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        BackupDialog::SetUp();
    }
};

TEST_P(BackupResult, IsShownInAWarningBox) {
    // Has to exist before the call, as the modal box opens within it and the boxes are read
    // straight afterwards.
    ModalBoxAnswerer answerer;
    dialog->showBackupResult(GetParam().code);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, GetParam().text);
}

// Code 12 has no text of its own, so the box falls back to the number itself.
INSTANTIATE_TEST_SUITE_P(
    Codes, BackupResult,
    ::testing::Values(ResultCase{3, "Backup Failed ! The file size exceeds FAT32 limitation."},
                      ResultCase{6, "Remain space is not enough to backup !"}, ResultCase{9, "Backup Failed !!!"},
                      ResultCase{10, "Please create folder name first."},
                      ResultCase{11, "Free disk space was too low, please choose another drive !!!"},
                      ResultCase{12, "12"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

} // namespace
} // namespace exporttest
