// The progress dialog of a firmware upgrade fed with the tool notifications a recorder sends, and the result
// dialog: bar, percentage and status line, every end of a job, the recorder's upgrading mark and what
// closing the result tells.
#include "UpgradeFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "setup/user/UiUpgradeProgresDialog.h"
#include "setup/user/UiUpgradeWarningDialog.h"

using upgradetest::buttonWithText;
using upgradetest::UpgradeFixture;
using upgradetest::waitWithEvents;

namespace {

// Feeds a progress dialog by emitting the connection manager's notification signal by hand, then
// reads the bar, the percentage, the status line and the result dialog back. A test opens a job
// with startJob, sends notifications in the tool service's form and polls with waitWithEvents
// where the effect may come later. The recorder's upgrading mark lives in the connection manager,
// so a test that expects it to be cleared mostly waits first until it is set. ResultDialogTest, at
// the end, works on a result dialog of its own with no job behind it.
class ProgressDialogTest : public UpgradeFixture {
protected:
    void SetUp() override {
        UpgradeFixture::SetUp();
        // Progress and last result are reached through static functions and so outlive a dialog.
        // The reset comes before the dialog is built, so that nothing of an earlier test is taken
        // for this job's state.
        IfSystemVersion::resetTransferState();
        dialog = std::make_unique<UiUpgradeProgresDialog>(nullptr);
    }
    void TearDown() override {
        // GoogleTest destroys the fixture object only after TearDown, so without this reset the
        // dialog would still exist while the base fixture closes down.
        dialog.reset();
        UpgradeFixture::TearDown();
    }

    // The upgrade dialog's opening protocol.
    void startJob(int type = 0) {
        // Record, visible window and job type are all in place before start(), which begins the
        // job. The failure cases pass type 1 for an IP camera image; the default 0 is a firmware.
        dialog->setUploadRecord(&record);
        dialog->setModal(true);
        dialog->show();
        dialog->setUpgradeType(type);
        dialog->start();
    }
    // As the device library hands them on: a progress text as the data, a number as the last argument.
    void sendProgress(KyvCode event, const char* text, const QUuid& recorder, int service = kToolService) {
        // The signal takes a non-const pointer, hence the cast. The callers pass string literals,
        // which live as long as the program but must not be written to by a receiver.
        emit session.manager->receivedNotifciation(recorder, service, event, const_cast<char*>(text),
                                                   nullptr);
    }
    void sendCode(KyvCode event, KyvCode code) {
        // The number travels as the pointer's own value: 4120017 arrives as a pointer with that
        // value, not as the address of an int. The step through intptr_t widens it to pointer size
        // first.
        emit session.manager->receivedNotifciation(session.recorder, kToolService, event, nullptr,
                                                   reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    }
    // The mark is set on the connection manager's thread.
    bool upgrading() const {
        // Asks the manager anew on each call, so a waitWithEvents loop around it sees the mark
        // change.
        return session.manager->getDvrConnectionInfoByUUID(session.recorder).isUpgrading;
    }
    // The widgets are found by their object names in the form. The two readers below use the
    // pointer at once, so renaming a widget there crashes the tests instead of failing an
    // expectation.
    QProgressBar* bar() const { return dialog->findChild<QProgressBar*>("progressBar"); }
    QString percentage() const { return dialog->findChild<QLabel*>("label_3")->text(); }
    QString statusLine() const { return dialog->findChild<QLineEdit*>("lineEdit")->text(); }
    UiUpgradeWarningDialog* result() const { return dialog->warningDialog(); }

    // A member and not a local of startJob, because the dialog is given its address and goes on
    // working after startJob has returned.
    ToolDownloadTarget record{};
    std::unique_ptr<UiUpgradeProgresDialog> dialog;
};

} // namespace

TEST_F(ProgressDialogTest, TheCurrentRecordersProgressTextMovesTheBarAndAWordSetsZero) {
    startJob();

    sendProgress(KYVCODE_M_TOOL_UPLOAD_PROGRESS, "42", session.recorder);
    EXPECT_TRUE(waitWithEvents([&] { return bar()->value() == 42; }));
    EXPECT_EQ(percentage(), "42%");

    // The bar stands at 42 by now, so the zero can only come from the word. The job itself goes
    // on, as the dialog staying visible shows.
    sendProgress(KYVCODE_M_TOOL_UPLOAD_PROGRESS, "abc", session.recorder);
    EXPECT_TRUE(waitWithEvents([&] { return bar()->value() == 0; }));
    EXPECT_EQ(percentage(), "0%");
    EXPECT_TRUE(dialog->isVisible());
}

// Each case departs in one point from a notification that would count: the recorder, the service
// number or the dialog's visibility.
struct IgnoredCase {
    const char* label;
    bool otherRecorder;
    int service;
    bool shown;
};

// GoogleTest finds this overload through the argument's type and prints the label in place of the
// struct's raw bytes.
void PrintTo(const IgnoredCase& value, std::ostream* out) {
    *out << value.label;
}

class IgnoredNotificationTest : public ProgressDialogTest,
                                public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredNotificationTest, ChangesNothing) {
    const IgnoredCase& notice = GetParam();
    startJob();
    // Hidden only after the job has started, so that this case differs from a normal job in
    // visibility alone.
    if (!notice.shown) {
        dialog->hide();
    }
    // Seven is neither the 42 that is sent nor the zero of an unreadable text, so a write of
    // either would show.
    IfSystemVersion::setProgress(7);

    sendProgress(KYVCODE_M_TOOL_UPLOAD_PROGRESS, "42",
                 notice.otherRecorder ? QUuid::createUuid() : session.recorder, notice.service);
    // When nothing is to change there is no condition to wait for. One pass over the pending
    // events lets a queued delivery arrive before the check.
    QCoreApplication::processEvents();

    EXPECT_EQ(IfSystemVersion::getProgress(), 7);
}

// The labels become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Notifications, IgnoredNotificationTest,
                         ::testing::Values(IgnoredCase{"OfAnotherRecorder", true, kToolService, true},
                                           IgnoredCase{"OfTheAlarmMessageService", false, 9, true},
                                           IgnoredCase{"WhileHidden", false, kToolService, false}),
                         [](const ::testing::TestParamInfo<IgnoredCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(ProgressDialogTest, TheStatusLineShowsTheResultTextAndDotsRunningOneToFiveThenZero) {
    startJob();
    sendCode(KYVCODE_M_TOOL_UPLOAD_COMPLETE, KYVCODE_S_UPLOAD_COMPLETE);
    QCoreApplication::processEvents();

    QList<int> dots;
    // The run has six states, 1 to 5 and then 0, so twelve ticks go round twice and meet both ends
    // wherever they begin.
    for (int tick = 0; tick < 12; ++tick) {
        dialog->timerFunction();
        const QString line = statusLine();
        ASSERT_TRUE(line.startsWith("Upload Complete ")) << line.toStdString();
        // What follows the text and its blank is the dots: "Upload Complete ..." counts 3, and the
        // bare text with its blank counts 0 and still passes the prefix check.
        dots << static_cast<int>(line.size() - QStringLiteral("Upload Complete ").size());
    }

    // One tick of the dialog's own timer may have come first: the run is checked from where it stood.
    for (qsizetype tick = 1; tick < dots.size(); ++tick) {
        // After 5 comes 0 and after 0 comes 1; between them each tick adds one dot.
        EXPECT_EQ(dots[tick], dots[tick - 1] == 5 ? 0 : dots[tick - 1] + 1);
    }
    EXPECT_TRUE(dots.contains(0) && dots.contains(5));
}

TEST_F(ProgressDialogTest, AProgressAboveOneHundredEndsTheJobWithoutReachingTheBar) {
    startJob();
    sendProgress(KYVCODE_M_TOOL_UPGRADE_PROGRESS, "60", session.recorder);
    ASSERT_TRUE(waitWithEvents([&] { return bar()->value() == 60; }));
    // Seen set here, so that the cleared mark at the end of the test is a change and not the state
    // before the job.
    EXPECT_TRUE(waitWithEvents([&] { return upgrading(); }));

    sendProgress(KYVCODE_M_TOOL_UPGRADE_PROGRESS, "120", session.recorder);

    EXPECT_TRUE(waitWithEvents([&] { return !dialog->isVisible(); }));
    // The bar keeps the last valid value, 60: the 120 is taken as the end of the job and not shown
    // cut down to 100.
    EXPECT_EQ(bar()->value(), 60);
    EXPECT_TRUE(result()->isVisible());
    EXPECT_EQ(result()->noticeText(), "System will be restart and Setup will be close!!");
    EXPECT_EQ(dialog->upgradeType(), kUpgradeIdle);
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
}

// The type goes to startJob, event and code make up the notification, and text is what the result
// dialog must then show.
struct FailureCase {
    const char* label;
    int type;
    KyvCode event;
    KyvCode code;
    const char* text;
};

void PrintTo(const FailureCase& value, std::ostream* out) {
    *out << value.label;
}

class JobFailureTest : public ProgressDialogTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(JobFailureTest, EndsWithTheCodesTextWithoutTheNoticeAndClearsTheMark) {
    const FailureCase& failure = GetParam();
    startJob(failure.type);
    // The mark is set with a delay. Without this wait the last check could pass before the mark
    // had ever been set.
    EXPECT_TRUE(waitWithEvents([&] { return upgrading(); }));

    sendCode(failure.event, failure.code);

    EXPECT_TRUE(waitWithEvents([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(result()->isVisible());
    EXPECT_EQ(result()->resultText(), failure.text);
    // The same type and code, 0 and 4120017, do bring the notice in ResultDialogTest, where
    // setResetOnShow(true) was called, so the code alone does not decide it.
    EXPECT_TRUE(result()->noticeText().isEmpty());
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, JobFailureTest,
    ::testing::Values(
        FailureCase{"UpgradeAbort", 0, KYVCODE_M_TOOL_UPGRADE_ABORT, 4120017, "Upgrade Failed"},
        FailureCase{"UploadAbortOfAFirmware", 0, KYVCODE_M_TOOL_UPLOAD_ABORT, 4120014, "No Disk"},
        FailureCase{"UploadAbortOfAnIpCamImage", 1, KYVCODE_M_TOOL_UPLOAD_ABORT, 4120014, "No Disk"},
        FailureCase{"BusyUploadAbort", 1, KYVCODE_M_TOOL_UPLOAD_ABORT, 4004001, "#KYVCODE_E_COMMAND_BUSY"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

TEST_F(ProgressDialogTest, AnUploadRequestThatFailedAtOnceEndsTheJobWithItsCode) {
    // Stored after SetUp's reset and before start(), so the job finds a failure already waiting.
    // No notification is sent in this test.
    IfSystemVersion::setLastResult(QString(), 4000005);
    startJob();

    EXPECT_TRUE(waitWithEvents([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(result()->resultText(), "Connection Failed!");
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
}

TEST_F(ProgressDialogTest, CancelEndsTheToolTransferAndClearsTheMarkWithoutAResult) {
    startJob();
    ASSERT_TRUE(waitWithEvents([&] { return upgrading(); }));

    // click() runs the connected slots before it returns, so the result code and both dialogs are
    // checked at once; only the mark needs waiting for.
    buttonWithText(*dialog, "Cancel")->click();

    QString text;
    EXPECT_EQ(IfSystemVersion::getLastResult(text), 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(result()->isVisible());
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
    EXPECT_EQ(dialog->upgradeType(), kUpgradeIdle);
}

TEST_F(ProgressDialogTest, AClosingForTheSetupDevicesDisconnectEndsTheJobAndClearsTheMark) {
    startJob();
    ASSERT_TRUE(waitWithEvents([&] { return upgrading(); }));
    // A recorder the manager does not list counts as disconnected.
    const QUuid gone = QUuid::createUuid();
    // The unknown id becomes the setup device while the mark sits on session.recorder. Clearing
    // must therefore reach the recorder the job began with, not the one selected now.
    setCurrentSetupDevice(gone);

    dialog->onDeviceDisconnected(gone);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->upgradeType(), kUpgradeIdle);
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
    // A late notification from the job's recorder must not bring up a result once the job has
    // ended.
    sendProgress(KYVCODE_M_TOOL_UPGRADE_PROGRESS, "100", session.recorder);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result()->isVisible());
}

// Here notice says whether the restart notice is filled in, and tellsFailure whether OK emits
// upgradeFail.
struct ResultCase {
    const char* label;
    int type;
    KyvCode code;
    const char* text;
    bool notice;
    bool tellsFailure;
};

void PrintTo(const ResultCase& value, std::ostream* out) {
    *out << value.label;
}

class ResultDialogTest : public UpgradeFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultDialogTest, ShowsTheCodesTextAndTellsAFailedJobOnOk) {
    const ResultCase& outcome = GetParam();
    UiUpgradeWarningDialog result(nullptr);
    QSignalSpy told(&result, &UiUpgradeWarningDialog::upgradeFail);
    result.setResetOnShow(true);
    result.setUpgradeType(outcome.type);
    result.setModal(true);
    result.show();

    result.setResult(QString(), outcome.code);

    EXPECT_EQ(result.resultText(), outcome.text);
    EXPECT_EQ(result.noticeText().isEmpty(), !outcome.notice);
    buttonWithText(result, "OK")->click();
    EXPECT_EQ(told.count(), outcome.tellsFailure ? 1 : 0);
    EXPECT_FALSE(result.isVisible());
}

// Both rows of type 3 expect neither notice nor signal, and a code without a text of its own reads
// "Error".
INSTANTIATE_TEST_SUITE_P(
    Results, ResultDialogTest,
    ::testing::Values(ResultCase{"UpgradeSucceeded", 0, 4120016, "Success", true, false},
                      ResultCase{"UpgradeFailed", 0, 4120017, "Upgrade Failed", true, true},
                      ResultCase{"IpCamImageSucceeded", 1, 4120016, "Success", true, false},
                      ResultCase{"ImportSucceeded", 2, 4120012, "Upload Complete", true, true},
                      ResultCase{"ExportFailed", 3, 4120020, "Downlard Failed", false, false},
                      ResultCase{"CodeWithoutText", 3, 987654, "Error", false, false}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.label); });
