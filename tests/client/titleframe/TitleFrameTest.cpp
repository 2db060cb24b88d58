// The title frame's two title-bar looks, its monitor roles, the minimise notice on the local channel, the
// screen image of Ctrl+P and the power and information popups.
#include "TitleFrameFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "LocalChannelHost.h"
#include "QtMessageCapture.h"
#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiPowerDialog.h"
#include "widgets/UiSystemInfo.h"

namespace titleframetest {
namespace {

using namespace std::chrono_literals;

// Drives the title frame through its calls, slots, clicks and key presses, and reads the outcome
// from child widgets, signals, image files and the text a second program receives. Tests that need
// a monitor file or the channel prepare it before makeFrame. The two-screen check is split in two:
// one test launches the other by name, and this environment variable tells the launched test that
// it may run. The channel tests search one growing buffer of received text, so they match on
// content and not on position.
constexpr char kTwoScreensVariable[] = "TITLE_FRAME_TWO_SCREENS";

// A copy of what the bar showed at one moment. The height and the image flag have no default;
// seeTitleBar sets both.
struct TitleBarSeen {
    std::vector<std::string> visibleParts;
    int titleHeight;
    QString iconText;
    bool productImage;
};

// Finds the parts by object name, so the frame must own every widget named here. visibleParts
// keeps the order of this list, and the expected lists have to follow it.
TitleBarSeen seeTitleBar(const UiWindowTitleFrame& frame) {
    TitleBarSeen seen;
    for (const char* name : {"btnSetup", "labelIcon", "btnInfo", "btnMinimize", "btnPower", "btnClose"}) {
        auto* part = frame.findChild<QWidget*>(QString::fromLatin1(name));
        // isVisibleTo tells whether the part would show if the frame did, so the result does not
        // depend on the frame being on screen.
        if (part->isVisibleTo(&frame)) {
            seen.visibleParts.emplace_back(name);
        }
    }
    seen.titleHeight = frame.findChild<QFrame*>(QStringLiteral("frameTitle"))->height();
    const auto* icon = frame.findChild<QLabel*>(QStringLiteral("labelIcon"));
    seen.iconText = icon->text();
    seen.productImage =
        icon->styleSheet().contains(QStringLiteral("./images/ProductTitleBar/product_qv.png"));
    return seen;
}

using Parts = std::vector<std::string>;

TEST_F(TitleFrameFixture, BothTitleBarLooksOnPrimaryAndSecondaryInstances) {
    makeFrame();
    frame->setKeepGeometry(true);
    frame->show();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("QV7100"));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));

    TitleBarSeen seen = seeTitleBar(*frame);
    EXPECT_EQ(seen.visibleParts, (Parts{"btnSetup", "labelIcon", "btnInfo", "btnMinimize", "btnPower"}));
    EXPECT_EQ(seen.titleHeight, 41);
    EXPECT_TRUE(seen.iconText.isEmpty());
    EXPECT_TRUE(seen.productImage);

    // labelIcon is the one part both looks share. The bar shrinks from 41 to 15 pixels and a text
    // takes the place of the product image.
    frame->switchVisualSearchTitleBar();
    seen = seeTitleBar(*frame);
    EXPECT_EQ(seen.visibleParts, (Parts{"labelIcon", "btnClose"}));
    EXPECT_EQ(seen.titleHeight, 15);
    EXPECT_EQ(seen.iconText, QStringLiteral("    Visual Search"));
    EXPECT_FALSE(seen.productImage);
    QSignalSpy closeMsg(frame.get(), &UiWindowTitleFrame::closeMsg);
    QTest::mouseClick(part<QPushButton>("btnClose"), Qt::LeftButton);
    EXPECT_EQ(closeMsg.count(), 1);

    frame->switchWindowTitleBar();
    EXPECT_EQ(seeTitleBar(*frame).visibleParts,
              (Parts{"btnSetup", "labelIcon", "btnInfo", "btnMinimize", "btnPower"}));

    // The screen number is set before the look is chosen again: on screen 1 the same call leaves
    // only the label.
    frame->setScreen(1);
    frame->switchWindowTitleBar();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("PLDConsole"));
    EXPECT_EQ(seeTitleBar(*frame).visibleParts, (Parts{"labelIcon"}));
}

TEST_F(TitleFrameFixture, ShownFullScreenUnlessTheCommandLineGaveAGeometry) {
    makeFrame();
    frame->setScreen(0);
    frame->show();
    EXPECT_TRUE(frame->isFullScreen());
    frame->hide();

    frame->setKeepGeometry(true);
    // The frame still has the full-screen state from the first half, so showNormal() clears it
    // before the geometry is set. The hide and show then repeat the showing with the flag on, and
    // the rectangle must come through unchanged.
    frame->showNormal();
    frame->setGeometry(100, 0, 1024, 768);
    frame->hide();
    frame->show();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(frame->geometry(), QRect(100, 0, 1024, 768));
}

// Which role signals setScreen(0) emits, in order, with monitor 1 an event-log monitor.
std::vector<std::pair<std::string, int>> rolesOfScreenZero(UiWindowTitleFrame& frame) {
    std::vector<std::pair<std::string, int>> emitted;
    // Builds one slot per signal. The name is captured by value because the parameter is gone once
    // record returns; all slots append to one vector, which keeps the order across different
    // signals.
    const auto record = [&emitted](const char* name) {
        return [&emitted, name](int value) { emitted.emplace_back(name, value); };
    };
    QObject::connect(&frame, &UiWindowTitleFrame::setEmapIndex, record("setEmapIndex"));
    QObject::connect(&frame, &UiWindowTitleFrame::setEventLogIndex, record("setEventLogIndex"));
    QObject::connect(&frame, &UiWindowTitleFrame::setPosLogIndex, record("setPosLogIndex"));
    QObject::connect(&frame, &UiWindowTitleFrame::setAlarmLogIndex, record("setAlarmLogIndex"));
    QObject::connect(&frame, &UiWindowTitleFrame::setIndex, record("setIndex"));
    // Lambdas connected without a context object are called directly, so what setScreen emits is
    // in the list when it returns.
    frame.setScreen(0);
    return emitted;
}

void writeEventLogMonitor(const testsupport::ScopedDataFolder& folder) {
    QDir().mkpath(QString::fromStdString(folder.dataFile("")));
    // The folder is made first because a file stream does not create one. The stream is a
    // temporary and closes at the end of this statement, so the file is complete on return.
    std::ofstream(folder.dataFile("CMSMonitor.ini"))
        << "[Monitor0]\nAPPTYPE=PREVIEW\n[Monitor1]\nAPPTYPE=EVENTLOG\n";
}

TEST_F(TitleFrameFixture, MonitorRolesBeyondTheScreenCountAreIgnored) {
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    writeEventLogMonitor(dataFolder);
    makeFrame();

    // The file gives monitor 1 the event-log role, but with one screen only index 0 exists, so no
    // role signal is expected.
    EXPECT_EQ(rolesOfScreenZero(*frame), (std::vector<std::pair<std::string, int>>{{"setIndex", 0}}));
}

TEST_F(TitleFrameFixture, ScreenZeroNamesTheEventLogMonitorOfTwoScreens) {
    // The test to launch is named as plain text, so this string must change together with that
    // test's name.
    ASSERT_TRUE(testsupport::runTestsOnOffscreenScreens(
        writeScreens(2, 800, 600), "TitleFrameFixture.OnTwoScreensScreenZeroNamesTheEventLogMonitor",
        kTwoScreensVariable, "1"));
}

TEST_F(TitleFrameFixture, OnTwoScreensScreenZeroNamesTheEventLogMonitor) {
    // Without the variable this is an ordinary run, where the check for two screens below would
    // fail.
    if (!qEnvironmentVariableIsSet(kTwoScreensVariable)) {
        GTEST_SKIP() << "run by ScreenZeroNamesTheEventLogMonitorOfTwoScreens on two screens";
    }
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    writeEventLogMonitor(dataFolder);
    makeFrame();

    // The role signal comes before setIndex. Its 1 is the event-log monitor, while setIndex
    // carries the screen just set, 0.
    EXPECT_EQ(rolesOfScreenZero(*frame),
              (std::vector<std::pair<std::string, int>>{{"setEventLogIndex", 1}, {"setIndex", 0}}));
}

// The local channel's host with socat announced as another program of kind 2.
class TitleFrameOnTheLocalChannel : public TitleFrameFixture {
protected:
    void SetUp() override {
        // The order matters: the client needs a running host to connect to, and the peer joins
        // once the client is connected.
        ASSERT_TRUE(host_.start());
        ASSERT_TRUE(testsupport::waitWithEvents(
            [] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); }));
        other_ = host_.startPeer(2);
        ASSERT_NE(other_, nullptr);
    }

    // Each read empties the peer's output, so the pieces are joined in received_ and a command
    // split over two reads is still found.
    QByteArray received() {
        received_ += other_->readAllStandardOutput();
        return received_;
    }

    // The host learns of the other program with its handshake; until then a command reaches no one.
    bool otherProgramKnown() {
        return testsupport::waitWithEvents([&] {
            // Sent anew in each round, because one sent too early is lost. The buffer may
            // therefore hold several of these empty 1004 commands.
            UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004);
            // Spaces the rounds about 200 ms apart while the event loop keeps running.
            for (QDeadlineTimer pause(200); !pause.hasExpired();) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            return received().contains("<CMD type=\"2\" id=\"1004\"></CMD>");
        });
    }

    // Searches all text since the start of the test, so an earlier command counts too and a second
    // identical one cannot be told from the first.
    bool receives(const QByteArray& command) {
        return testsupport::waitWithEvents([&] { return received().contains(command); });
    }

private:
    LocalChannelHost host_;
    LocalChannelPeer* other_ = nullptr;
    QByteArray received_;
};

TEST_F(TitleFrameOnTheLocalChannel, TheFirstMonitorsFrameTellsTheOtherProgramsWhenItIsMinimisedAndShown) {
    ASSERT_TRUE(otherProgramKnown());
    makeFrame();
    frame->setKeepGeometry(true);
    frame->setScreen(0);
    frame->show();
    EXPECT_TRUE(receives("<CMD type=\"2\" id=\"2003\">Minimized=FALSE</CMD>"));

    QTest::mouseClick(part<QPushButton>("btnMinimize"), Qt::LeftButton);
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_TRUE(receives("<CMD type=\"2\" id=\"2003\">Minimized=TRUE</CMD>"));

    // The slot is a toggle: called on the minimised frame, it brings the window back.
    frame->on_btnMinimize_clicked();
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(TitleFrameOnTheLocalChannel, AFrameOnAnotherMonitorSendsNoNotice) {
    ASSERT_TRUE(otherProgramKnown());
    makeFrame();
    frame->setKeepGeometry(true);
    frame->setScreen(1);
    frame->show();
    frame->on_btnMinimize_clicked();
    EXPECT_TRUE(frame->isMinimized());
    // A later command shows that what the frame sent before has been passed on.
    UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("later"));

    // The text "later" sets this command apart from the empty 1004 commands left by
    // otherProgramKnown.
    ASSERT_TRUE(receives("<CMD type=\"2\" id=\"1004\">later</CMD>"));
    EXPECT_FALSE(received().contains("id=\"2003\""));
}

TEST_F(TitleFrameFixture, CtrlPWritesNumberedImagesOfTheActiveWindowIntoTheDataFolder) {
    makeFrame();
    frame->setKeepGeometry(true);
    frame->resize(640, 480);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Activation may take effect only after events are handled, hence the wait before any key is
    // pressed.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return QApplication::activeWindow() == frame.get(); }));
    // As a filter on the application, the frame sees key presses before the widget they are meant
    // for.
    qApp->installEventFilter(frame.get());

    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);

    const QString folder = UiWindowTitleFrame::screenImageFolder();
    EXPECT_EQ(folder.toStdString() + "/", dataFolder.dataFile(""));
    for (const char* name : {"image1.bmp", "image2.bmp"}) {
        QImageReader reader(folder + "/" + name);
        EXPECT_EQ(reader.format(), "bmp") << name;
        EXPECT_EQ(reader.size(), frame->size()) << name;
    }
    // Two presses must give two files; a third would mean that one press was handled twice.
    EXPECT_FALSE(QFile::exists(folder + "/image3.bmp"));
}

TEST_F(TitleFrameFixture, PowerAndInformationOpenOnceHoweverOftenClicked) {
    makeFrameAroundWindow();
    frame->setKeepGeometry(true);
    frame->show();
    QSignalSpy asked(frame.get(), &UiWindowTitleFrame::getCompactModeSetting);

    // The popup is window-modal: the second click comes straight to the slot.
    testsupport::QtMessageCapture warnings(QtWarningMsg);
    QTest::mouseClick(part<QPushButton>("btnPower"), Qt::LeftButton);
    // A connection by name that does not match fails only at run time, with a warning, so the
    // messages are searched for it.
    for (const QString& warning : warnings.messages()) {
        EXPECT_FALSE(warning.contains(QStringLiteral("QObject::connect"))) << warning.toStdString();
    }
    frame->on_btnPower_clicked();
    EXPECT_EQ(asked.count(), 1);
    const QList<UiPowerDialog*> dialogs = frame->findChildren<UiPowerDialog*>(QStringLiteral("PowerDialog"));
    ASSERT_EQ(dialogs.size(), 1);
    // Turns null when the dialog is destroyed, so the test can wait for the deletion and not just
    // for the closing.
    QPointer<UiPowerDialog> dialog = dialogs.front();
    EXPECT_TRUE(dialog->isVisible());

    dialog->reject();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return dialog.isNull(); }));
    QTest::mouseClick(part<QPushButton>("btnPower"), Qt::LeftButton);
    EXPECT_EQ(frame->findChildren<UiPowerDialog*>(QStringLiteral("PowerDialog")).size(), 1);

    dialog = frame->findChild<UiPowerDialog*>(QStringLiteral("PowerDialog"));
    // The power dialog is window-modal, so it has to be gone before a click on btnInfo can reach
    // the frame.
    dialog->reject();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return dialog.isNull(); }));
    QTest::mouseClick(part<QPushButton>("btnInfo"), Qt::LeftButton);
    frame->on_btnInfo_clicked();
    EXPECT_EQ(frame->findChildren<UiSystemInfo*>().size(), 1);
}

} // namespace
} // namespace titleframetest
