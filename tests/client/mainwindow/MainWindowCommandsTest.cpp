// The window's local-channel commands, the dispatch of the recorders' notifications and the close process.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

#include <functional>
#include <string>

#include "MainWindowFixture.h"
#include "OtherProgramOnTheChannel.h"
#include "RecorderEmulatorProcess.h"
#include "ShownDialog.h"
#include "StoredClientUser.h"
#include "WaitWithEvents.h"
#include "core/IfGlobalObjects.h"
#include "core/SettingUtility.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewPageWidget.h"
#include "setup/UiCmsWaitDialog.h"
#include "setup/UiVadEdazaFrame.h"
#include "widgets/BaseToolButton.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiKeyboard.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// Set to 1 in the child process that has two screens. Where it is empty, the two-screen tests skip
// themselves.
constexpr const char* kTwoScreensVariable = "MAIN_WINDOW_COMMANDS_TWO_SCREENS";

// The roles go to the monitors in the order of the file's groups: monitor 0 is always written.
void writeMonitorRole(int monitor, const char* role) {
    // On an empty file, writing EMAP for monitor 1 gives PREVIEW for monitor 0 and EMAP for
    // monitor 1. A role that monitor 0 already has is kept, unless monitor 0 is the one being
    // written.
    const auto file = openSettings(QLatin1String(kOrganisationName), QStringLiteral("CMSMonitor"));
    if (!file->contains(QStringLiteral("Monitor0/APPTYPE"))) {
        file->setValue(QStringLiteral("Monitor0/APPTYPE"), QStringLiteral("PREVIEW"));
    }
    file->setValue(QStringLiteral("Monitor%1/APPTYPE").arg(monitor), QLatin1String(role));
    // Written out at once, because the window may read the file through a settings object of its
    // own.
    file->sync();
}

// Adds nothing to the base fixture: it gives these tests a suite name of their own.
class MainWindowCommands : public MainWindowFixture {};

TEST_F(MainWindowCommands, MinimiseAndRestoreFollowTheSecondPartOnly) {
    makeWindow();
    window->show();

    window->recvCmd(2003, QStringLiteral("Minimized=TRUE"));
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return window->isMinimized(); }));
    window->recvCmd(2003, QStringLiteral("Minimized=FALSE"));
    // The restore must end in full screen, so leaving the minimised state is not enough.
    EXPECT_TRUE(
        testsupport::waitWithEvents([&] { return window->isFullScreen() && !window->isMinimized(); }));

    // The texts have no value, one part too many, an empty key, another key and nothing at all.
    // The window is not minimised when the loop starts, so any of them taken for a minimise would
    // show.
    for (const char* malformed : {"Minimized", "Minimized=TRUE=1", "=TRUE", "Other=TRUE", ""}) {
        window->recvCmd(2003, QString::fromLatin1(malformed));
        // A window's state can change with a delay, so a wrong minimise gets time to appear before
        // the check.
        testsupport::handleEventsFor(50ms);
        EXPECT_FALSE(window->isMinimized()) << malformed;
    }
}

TEST_F(MainWindowCommands, MuteTurnsEveryPortsAudioOffAndUnchecksItsVoiceIndicator) {
    makeWindow();
    UiViewPageWidget* page = window->getViewPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getPort(0), nullptr);
    // The port's audio has to be on first, or an unchecked indicator would prove nothing.
    page->setAudio(0, 1);
    ASSERT_TRUE(page->getPort(0)->isVoiceChecked());
    // Made after the audio was turned on, so the spy holds only what the mute sends.
    QSignalSpy audio(page, &UiViewPageWidget::sendAudioSignal);

    window->recvCmd(2001, QString());

    EXPECT_FALSE(page->getPort(0)->isVoiceChecked());
    // Without at least one call the loop below would pass on an empty list.
    ASSERT_GE(audio.count(), 1);
    for (const QList<QVariant>& call : audio) {
        // The second argument is the on or off value: setAudio() above turned the port on with 1,
        // and the mute must send 0.
        EXPECT_EQ(call.at(1).toInt(), 0);
    }
}

TEST_F(MainWindowCommands, ALoginFromTheFirstInstanceShowsALivePreviewInstancesFrame) {
    // The same user is stored in the next test. Here, in live preview, the login shows the frame;
    // there, in mode 1, it closes the instance.
    storeClientUser(QStringLiteral("op"), QStringLiteral("pw"), false);
    makeWindow();
    ASSERT_FALSE(window->isVisible());

    window->recvCmd(2002, QStringLiteral("LoginUser=op"));

    EXPECT_EQ(getCurrentUserName(), QStringLiteral("op"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isClosing());
}

TEST_F(MainWindowCommands, AUserWithoutThePlaybackRightClosesAPlaybackInstance) {
    storeClientUser(QStringLiteral("op"), QStringLiteral("pw"), false);
    makeWindow();
    // Playback mode is set before the login arrives, since the decision depends on the mode at
    // that moment.
    window->setMode(1);
    QSignalSpy ended(window.get(), &MainWindow::exitAppNotify);

    window->recvCmd(2002, QStringLiteral("LoginUser=op"));

    EXPECT_TRUE(window->isClosing());
    EXPECT_FALSE(window->isVisible());
    // The close has begun when recvCmd() returns, but its end is announced later, so the signal is
    // waited for.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return ended.count() == 1; }));
}

TEST_F(MainWindowCommands, AMalformedOrUnknownLoginChangesNothing) {
    makeWindow();
    // An accepted login would either show the frame or close this playback instance, so both are
    // checked after each text.
    window->setMode(1);
    // The texts have an empty name, no name, another key, one part too many and a user who is not
    // stored.
    for (const char* text :
         {"LoginUser=", "LoginUser", "User=admin", "LoginUser=admin=x", "LoginUser=nobody"}) {
        window->recvCmd(2002, QString::fromLatin1(text));
        EXPECT_FALSE(window->isVisible()) << text;
        EXPECT_FALSE(window->isClosing()) << text;
    }
    EXPECT_TRUE(getCurrentUserName().isEmpty() || getCurrentUserName() != QStringLiteral("nobody"));
}

TEST_F(MainWindowCommands, CommandsAfterTheCloseBeganChangeNothing) {
    makeWindow();
    window->show();
    // Started directly and not by a command, so the two commands below are the first the closing
    // window receives.
    window->begeinCloseProcess();
    ASSERT_TRUE(window->isClosing());

    window->recvCmd(2003, QStringLiteral("Minimized=TRUE"));
    window->recvCmd(2002, QStringLiteral("LoginUser=admin"));
    // Leaves time for a minimise that takes effect late.
    testsupport::handleEventsFor(100ms);

    EXPECT_FALSE(window->isMinimized());
    EXPECT_NE(getCurrentUserName(), QStringLiteral("admin"));
}

// The close process saves the live pages, and once the connection manager has ended the window says so.
TEST_F(MainWindowCommands, TheCloseCommandSavesThePagesAndEndsWithTheManager) {
    makeWindow();
    QSignalSpy ended(window.get(), &MainWindow::exitAppNotify);

    // Command 2 starts the close; the message test further down expects the same number to go out
    // to the other programs.
    window->recvCmd(2, QString());

    EXPECT_TRUE(window->isClosing());
    // The wait comes before the file is looked at, so the pages are checked once the close has
    // finished.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return ended.count() == 1; }));
    const QString pages =
        QString::fromStdString(dataFolder.path()) + QStringLiteral("/QuorPld/page_info.ini");
    ASSERT_TRUE(QFileInfo::exists(pages)) << pages.toStdString();
    // Read through a new settings object, so the check sees what was stored in the file.
    QSettings file(pages, QSettings::IniFormat);
    EXPECT_TRUE(file.childGroups().contains(QStringLiteral("PAGE_INFO")))
        << file.childGroups().join(',').toStdString();
    destroyWindow();
}

TEST_F(MainWindowCommands, TheCloseLogsOutOfTheRecorders) {
    testsupport::RecorderEmulatorProcess emulator({"--user", "ops:s3cret"});
    ASSERT_TRUE(emulator.started());
    StoredRecorder a;
    a.port = emulator.port();
    store({&a});
    makeWindow();
    // A session must be open first: a count of zero after the close would otherwise also fit a
    // window that never logged in.
    ASSERT_TRUE(emulator.waitForStateAtLeast("sessions", 1));

    window->recvCmd(1005, QString());

    // Waits for exactly zero, which the emulator reports once the window's sessions have ended on
    // its side.
    EXPECT_TRUE(emulator.waitForStateExactly("sessions", 0));
    // The emulator and the recorder are locals of this test, so the window is destroyed while both
    // still exist.
    destroyWindow();
}

// One notification and its outcome: emittedPort is the port that must be passed on, and a negative
// value means that no signal may come.
struct PreviewNotificationCase {
    KyvCode code;
    intptr_t port;
    const char* data;
    int emittedPort;
};

class PreviewNotifications : public MainWindowFixture,
                             public ::testing::WithParamInterface<PreviewNotificationCase> {};

TEST_P(PreviewNotifications, OnlyAVideoStreamErrorOfAPortIsPassedOn) {
    makeWindow();
    const PreviewNotificationCase& entry = GetParam();
    QSignalSpy errors(window.get(), &MainWindow::previewStreamError);
    // The notification takes a writable pointer, so the literal is copied. An empty text is passed
    // as a null pointer below, which makes that case the one without data.
    QByteArray data(entry.data);

    // The port travels as the value of the user data pointer and is never an address to read from.
    window->onReceivedNotification(QUuid::createUuid(), 1, entry.code, data.isEmpty() ? nullptr : data.data(),
                                   reinterpret_cast<void*>(entry.port));

    if (entry.emittedPort < 0) {
        EXPECT_EQ(errors.count(), 0);
    } else {
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(0).toInt(), entry.emittedPort);
    }
}

// Both stream codes are passed on. Port 35 is the last one accepted, with 36 and -1 just outside
// the range. "Vx" shows that the text need only begin with V, while "A", no data and another code
// are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewNotifications,
    ::testing::Values(PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_NO_STREAM, 5, "V", 5},
                      PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_OVER_STREAM, 35, "Vx", 35},
                      PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_NO_STREAM, 36, "V", -1},
                      PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_NO_STREAM, -1, "V", -1},
                      PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_NO_STREAM, 5, "A", -1},
                      PreviewNotificationCase{KYVCODE_M_LIVE_PREVIEW_NO_STREAM, 5, "", -1},
                      PreviewNotificationCase{4020001, 5, "V", -1}));

TEST_F(MainWindowCommands, OtherServicesEventsAreReEmittedAsTheyCame) {
    makeWindow();
    QSignalSpy search(window.get(), &MainWindow::receiveDataSearch);
    QSignalSpy tool(window.get(), &MainWindow::receiveToolServiceNotify);
    QSignalSpy backup(window.get(), &MainWindow::receiveBackupServiceNotify);
    QSignalSpy alarmMessage(window.get(), &MainWindow::receiveAlarmMessage);
    const QUuid recorder = QUuid::createUuid();
    // Only the address of this variable matters: it must come out of the signal unchanged.
    int data = 0;
    // A made-up pointer value that is compared and never followed.
    void* value = reinterpret_cast<void*>(intptr_t{77});

    // The second argument picks the signal: 3 the data search, 10 the tool service, 11 the backup
    // service and 9 the alarm message.
    window->onReceivedNotification(recorder, 3, 4030001, &data, value);
    window->onReceivedNotification(recorder, 10, 4100002, &data, value);
    window->onReceivedNotification(recorder, 11, 4120003, &data, value);
    window->onReceivedNotification(recorder, 9, 4110001, &data, value);
    // This one has no spy of its own. As each of the four must have exactly one call, it would be
    // caught if it reached any of them.
    window->onReceivedNotification(recorder, 7, 4070001, &data, value);

    for (QSignalSpy* spy : {&search, &tool, &backup, &alarmMessage}) {
        ASSERT_EQ(spy->count(), 1);
        const QList<QVariant> call = spy->at(0);
        EXPECT_EQ(call.at(0).value<QUuid>(), recorder);
        EXPECT_EQ(call.at(2).value<void*>(), static_cast<void*>(&data));
        EXPECT_EQ(call.at(3).value<void*>(), value);
    }
    // The codes differ between the signals, so they are compared apart from the loop. They also
    // show that no two signals were exchanged.
    EXPECT_EQ(search.at(0).at(1).value<KyvCode>(), 4030001);
    EXPECT_EQ(tool.at(0).at(1).value<KyvCode>(), 4100002);
    EXPECT_EQ(backup.at(0).at(1).value<KyvCode>(), 4120003);
    EXPECT_EQ(alarmMessage.at(0).at(1).value<KyvCode>(), 4110001);
}

// The blink starts only two whole seconds after the tool bars were made.
TEST_F(MainWindowCommands, AnAlarmNotificationBlinksBothAlarmButtons) {
    makeWindow();
    QSignalSpy alarms(window.get(), &MainWindow::receiveAlarmNotify);
    const QUuid recorder = QUuid::createUuid();
    // Whole seconds are counted, so 2.9 would still be two; 3.1 makes three with a little to
    // spare.
    testsupport::handleEventsFor(3100ms);

    window->onReceivedNotification(recorder, 9, KYVCODE_M_ALARM_MESSAGE_NOTIFY, nullptr, nullptr);

    // Checked without a wait, so the signal has to be emitted within the call itself.
    ASSERT_EQ(alarms.count(), 1);
    EXPECT_EQ(alarms.at(0).at(0).value<QUuid>(), recorder);
    UiBasePushButton* common = window->getPageFrame()->getCommonToolBar()->getAlarmButton()->getButton();
    UiBasePushButton* compact = window->getCompactToolBar()->getAlarmButton()->getButton();
    // A blinking button shows its other picture only part of the time, so each is waited for and
    // not looked at once.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return common->isShowingAlternate(); }));
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return compact->isShowingAlternate(); }));
}

TEST_F(MainWindowCommands, TheKeyboardButtonShowsTheKeyboardAtTheScreensCornerAndHidesItAgain) {
    makeWindow();
    // The keyboard comes from the global holder and not from the window, so the pointer is still
    // used after the window is gone.
    UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();

    // The same call shows and hides. The third one leaves the keyboard open, so that the end of
    // the test can show the window closing it.
    window->vKeyboard();
    ASSERT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
    window->vKeyboard();
    EXPECT_FALSE(keyboard->isVisible());
    window->vKeyboard();
    EXPECT_TRUE(keyboard->isVisible());

    destroyWindow();
    EXPECT_FALSE(keyboard->isVisible()) << "the window closes the keyboard it took";
}

TEST_F(MainWindowCommands, AResumeShowsTheFrameFullScreenUnlessItIsMinimised) {
    makeWindow();
    // Minimised before the suspend, since the resume must leave a minimised frame as it is.
    window->showMinimized();
    window->onSystemSuspend();
    window->onSystemResume();
    // Time for a late full-screen change to show itself.
    testsupport::handleEventsFor(50ms);
    EXPECT_TRUE(window->isMinimized());

    // Neither minimised nor full screen, so the full screen expected below can only come from the
    // resume.
    window->showNormal();
    window->onSystemSuspend();
    window->onSystemResume();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return window->isFullScreen(); }));
}

// The construction starts the live view a second later; a suspend in that second must not be undone by it.
TEST_F(MainWindowCommands, ASuspendRightAfterTheStartKeepsTheLiveViewStoppedUntilTheResume) {
    makeWindow();
    // The spy is in place before any events run, so the delayed start cannot slip past it.
    QSignalSpy starts(window.get(), &MainWindow::previewStart);
    window->onSystemSuspend();
    // Half a second longer than the delay of the start, so the start has had its turn and must
    // have been held back.
    testsupport::handleEventsFor(1500ms);
    EXPECT_EQ(starts.count(), 0);

    window->onSystemResume();
    // No events are handled in between: the resume starts the live view within its own call.
    EXPECT_GE(starts.count(), 1);
}

// The host program with socat announced as another program of kind 2.
class MainWindowCommandsOverTheChannel : public MainWindowFixture {
protected:
    // The other program starts before the window, and the tests begin only once the window knows
    // it, so no message is sent before there is someone to receive it.
    void SetUp() override {
        ASSERT_TRUE(other_.start());
        makeWindow();
        ASSERT_TRUE(other_.known(*window));
    }

    QByteArray received() { return other_.received(); }

private:
    OtherProgramOnTheChannel other_;
};

TEST_F(MainWindowCommandsOverTheChannel, TheFirstInstanceShowsItsFrameAndAnswersThatItDid) {
    // Command 2006 asks for the frame and 2007 is the answer, sent to programs of kind 2, which
    // the socat program is announced as.
    window->recvCmd(2006, QString());

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        return received().contains("<CMD type=\"2\" id=\"2007\"></CMD>");
    })) << received().constData();
}

TEST_F(MainWindowCommandsOverTheChannel, TheFirstInstancesCloseClosesTheOtherPrograms) {
    // Watches for the end of the close, which must still come while another program is on the
    // channel.
    QSignalSpy ended(window.get(), &MainWindow::exitAppNotify);

    window->begeinCloseProcess();

    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        // The body is empty and the id is the close command, the same number that closes this
        // window when it receives it.
        return received().contains("<CMD type=\"2\" id=\"2\"></CMD>");
    })) << received().constData();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return ended.count() == 1; }));
}

TEST_F(MainWindowCommands, MonitorRolesRunOnTwoScreens) {
    // The screens are fixed when the application starts, so the two-screen tests run in a process
    // of their own. The filter picks the fixture below and the variable keeps it from skipping; a
    // failure there makes this test fail too.
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(
        writeScreens(2, 1280, 1024), "MainWindowCommandsOnTwoScreens.*", kTwoScreensVariable, "1"));
}

class MainWindowCommandsOnTwoScreens : public MainWindowFixture {
protected:
    // Makes no window, because some tests have to write the monitor roles before the window reads
    // them.
    void SetUp() override {
        // A skip in SetUp() also leaves out the test body, so a normal run does not fail for want
        // of a second screen.
        if (qEnvironmentVariableIsEmpty(kTwoScreensVariable)) {
            GTEST_SKIP() << "runs in the two-screen child of MainWindowCommands.MonitorRolesRunOnTwoScreens";
        }
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
    }
};

TEST_F(MainWindowCommandsOnTwoScreens, AMonitorTurnedEmapDisablesTheFirstInstancesEmapButtons) {
    makeWindow();
    QWidget* previewEmap = window->getPreviewToolBar()->getEmapButton()->getButton();
    ASSERT_TRUE(previewEmap->isEnabled());

    // Written after the window was made, so the button can change only if command 1004 makes the
    // window read the roles again.
    writeMonitorRole(1, "EMAP");
    window->recvCmd(1004, QString());

    EXPECT_FALSE(previewEmap->isEnabled());
    EXPECT_FALSE(window->isClosing());
}

// The client setup lives inside the first instance, which the channel leaves out of its 1004: the roles
// applied there take effect in this instance (its E-Map goes to the second monitor), and its own 1008 closes
// the setup's wait box; no host runs here.
TEST_F(MainWindowCommandsOnTwoScreens, RolesAppliedInTheInstancesOwnSetupTakeEffectThereAndEndTheWait) {
    makeWindow();
    QWidget* previewEmap = window->getPreviewToolBar()->getEmapButton()->getButton();
    ASSERT_TRUE(previewEmap->isEnabled());
    // Counts how often the roles are announced: one click on apply must lead to exactly one
    // announcement.
    QSignalSpy applied(IfGlobalObjects::getInstance(), &IfGlobalObjects::monitorModified);
    UiVadEdazaFrame setup;
    auto* secondMonitor = setup.findChild<QComboBox*>(QStringLiteral("comboBox2"));
    ASSERT_TRUE(secondMonitor->isEnabled());
    // Entry 3 is the E-Map role, as the value read back from the settings at the end confirms.
    secondMonitor->setCurrentIndex(3);
    setup.findChild<QPushButton*>(QStringLiteral("applyPushButton"))->click();
    // Searches anew on each call, so no pointer to a box that has since closed is kept.
    const auto waitBoxShown = [] { return testsupport::shownDialog<UiCmsWaitDialog>() != nullptr; };
    // The click has already returned, so the box is shown without blocking and can be waited on
    // from here.
    EXPECT_TRUE(waitBoxShown());

    // Handling events lets the instance's own messages arrive, and those are what close the box.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return !waitBoxShown(); }));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FALSE(previewEmap->isEnabled());
    EXPECT_EQ(openSettings(QLatin1String(kOrganisationName), QStringLiteral("CMSMonitor"))
                  ->value(QStringLiteral("Monitor1/APPTYPE")),
              QStringLiteral("EMAP"));
    EXPECT_FALSE(window->isClosing());
}

TEST_F(MainWindowCommandsOnTwoScreens, AnInstanceWhoseMonitorIsNoLongerForVideoCloses) {
    // Monitor 1 needs a video role before its window is made, so that the close can be put down to
    // the later change.
    writeMonitorRole(1, "PREVIEW");
    makeWindow(1);
    ASSERT_FALSE(window->isClosing());

    writeMonitorRole(1, "EMAP");
    window->recvCmd(1004, QString());

    // Checked at once: the close has to begin while the command is being handled.
    EXPECT_TRUE(window->isClosing());
}

TEST_F(MainWindowCommandsOnTwoScreens, AnInstanceStaysWhileItsMonitorShowsVideo) {
    writeMonitorRole(1, "PREVIEW");
    makeWindow(1);

    // A change from one video role to another, so there is a new role to take over but no reason
    // to close.
    writeMonitorRole(1, "PLAYBACK");
    window->recvCmd(1004, QString());

    EXPECT_FALSE(window->isClosing());
    // The new role is taken over as well: 1 is the playback mode, which setMode(1) selects in the
    // tests above.
    EXPECT_EQ(window->getStartMode(), 1);
}

} // namespace
} // namespace mainwindowtest
