// PLDConsole started as a process from the program folder on an X display of 1280 x 720 without a window
// manager, driven as an operator would with xdotool: the start-up form, the login, the frame, the title bar's
// buttons and the commands of another program on the local channel, then the close.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <chrono>

#include "PldConsoleOnX.h"
#include "RootWindowMessagesOnX.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using XWindow = PldConsoleOnX::XWindow;

constexpr auto kStartPatience = 90s;
constexpr auto kPatience = 30s;

constexpr QSize kStartForm{480, 55};
constexpr QSize kLoginPanel{392, 187};
constexpr QSize kPowerPopup{382, 156};
// Where the parts of the login panel and of the power popup lie from their top-left corner, as their forms lay
// them out; and the title bar's buttons from the frame's top-right corner.
constexpr QPoint kUserField{239, 53};
constexpr QPoint kPasswordField{239, 85};
constexpr QPoint kApplyButton{275, 163};
constexpr QPoint kExitButton{52, 133};
constexpr QPoint kMinimizeButton{-58, 20};
constexpr QPoint kPowerButton{-20, 20};

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("velko");
const QString kFrameTitle = QStringLiteral("QV7100");

const QByteArray kCloseCommand = "<CMD type=\"2\" id=\"2\"></CMD>";
const QByteArray kMinimizedTrue = "<CMD type=\"2\" id=\"2003\">Minimized=TRUE</CMD>";
const QByteArray kMinimizedFalse = "<CMD type=\"2\" id=\"2003\">Minimized=FALSE</CMD>";

QPoint centredOnScreen(QSize size) {
    return {(PldConsoleOnX::kScreen.width() - size.width()) / 2,
            (PldConsoleOnX::kScreen.height() - size.height()) / 2};
}

// What Python's configparser, a reader of its own, makes of an ini file.
bool configParserFindsSection(const QString& path, const QString& section) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, sys\n"
                                 "parser = configparser.ConfigParser(interpolation=None)\n"
                                 "sys.exit(0 if parser.read(sys.argv[1]) and parser.has_section(sys.argv[2]) else 1)"),
                  path, section});
    return python.waitForFinished(20000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

class PldConsoleOnXTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString failure = client.prepare();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // The program without arguments up to its frame: the start-up form, then the login panel, filled in.
    void startAndLogIn() {
        ASSERT_TRUE(client.startProgram());
        const std::optional<XWindow> form = client.waitForWindowOfSize(kStartForm, kStartPatience);
        ASSERT_TRUE(form) << "no start-up form";
        EXPECT_EQ(form->geometry.topLeft(), QPoint(400, 332));

        const std::optional<XWindow> panel = client.waitForWindowOfSize(kLoginPanel, kStartPatience);
        ASSERT_TRUE(panel) << "no login panel";
        EXPECT_EQ(panel->geometry.topLeft(), centredOnScreen(kLoginPanel));
        for (const XWindow& window : client.visibleWindows()) {
            EXPECT_NE(window.geometry.size(), kStartForm) << "the start-up form stays beside the login panel";
        }
        const QPoint corner = panel->geometry.topLeft();
        ASSERT_TRUE(client.clickAt(corner + kUserField));
        ASSERT_TRUE(client.typeText(kUser));
        enterPassword(corner);

        frame = waitForFullScreenFrame();
        ASSERT_TRUE(frame) << "no full-screen frame named " << kFrameTitle.toStdString();
    }

    void enterPassword(QPoint panelCorner) {
        ASSERT_TRUE(client.clickAt(panelCorner + kPasswordField));
        ASSERT_TRUE(client.typeText(kPassword));
        ASSERT_TRUE(client.clickAt(panelCorner + kApplyButton));
    }

    std::optional<XWindow> waitForFullScreenFrame() {
        std::optional<XWindow> found;
        const bool fullScreen = testsupport::waitUntil(
            [&] {
                found = client.windowNamed(kFrameTitle);
                return found && found->viewable && found->geometry == QRect(QPoint(0, 0), PldConsoleOnX::kScreen);
            },
            kPatience, 100ms);
        return fullScreen ? found : std::nullopt;
    }

    QPoint titleBarButton(QPoint fromTopRight) const {
        return frame->geometry.topRight() + QPoint(1, 0) + fromTopRight;
    }

    void expectCleanExit() {
        const std::optional<int> status = client.waitForExit(60s);
        ASSERT_TRUE(status) << "the program did not end by itself";
        EXPECT_EQ(*status, 0);
        EXPECT_FALSE(client.sanitizerReported()) << client.programErrors().right(20000).toStdString();
    }

    PldConsoleOnX client;
    std::optional<XWindow> frame;
};

TEST_F(PldConsoleOnXTest, TheLoginLeadsToTheFullScreenFrameAndTheCloseCommandSavesThePagesAndEndsTheProgramOnce) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    EXPECT_TRUE(client.waitForRequest("/Login", kPatience));
    EXPECT_TRUE(client.peerReceives("<CMD type=\"2\" id=\"2002\">LoginUser=" + kUser.toUtf8() + "</CMD>", kPatience));

    // The seed wrote the pages too: only the close can have written them again.
    const QString pages = client.dataFile(QStringLiteral("page_info.ini"));
    ASSERT_TRUE(QFile::remove(pages));
    RootWindowMessagesOnX root(client.environment());
    ASSERT_TRUE(root.isWatching());
    client.sendFromPeer(kCloseCommand);
    // Commands after the close began change nothing: no minimise, no second close.
    client.sendFromPeer(kMinimizedTrue);
    client.sendFromPeer(kCloseCommand);

    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    EXPECT_TRUE(configParserFindsSection(pages, QStringLiteral("PAGE_INFO")));
    EXPECT_GE(client.requestsTo("/Logout"), 1);
    EXPECT_EQ(root.count(frame->id, QStringLiteral("WM_CHANGE_STATE")), 0);
    const QByteArray received = client.receivedWithin(2s);
    EXPECT_EQ(received.count(kCloseCommand), 1) << received.toStdString();
}

// Without a window manager a minimised frame stays mapped: what shows is the frame's request to be iconic.
TEST_F(PldConsoleOnXTest, MinimiseFromTheTitleBarOrTheChannelAndPowerExitTellTheOtherPrograms) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    RootWindowMessagesOnX root(client.environment());
    ASSERT_TRUE(root.isWatching());
    const QString iconic = QStringLiteral("WM_CHANGE_STATE");
    // Every show of the frame tells the others it is not minimised, the first one too.
    ASSERT_TRUE(client.peerReceives(kMinimizedFalse, 1, kPatience));

    ASSERT_TRUE(client.clickAt(titleBarButton(kMinimizeButton)));
    EXPECT_TRUE(client.peerReceives(kMinimizedTrue, kPatience));
    EXPECT_TRUE(testsupport::waitUntil([&] { return root.count(frame->id, iconic) == 1; }, kPatience));

    client.sendFromPeer(kMinimizedFalse);
    EXPECT_TRUE(client.peerReceives(kMinimizedFalse, 2, kPatience));
    client.sendFromPeer(kMinimizedTrue);
    EXPECT_TRUE(testsupport::waitUntil([&] { return root.count(frame->id, iconic) == 2; }, kPatience));
    client.sendFromPeer(kMinimizedFalse);
    EXPECT_TRUE(client.peerReceives(kMinimizedFalse, 3, kPatience));

    ASSERT_TRUE(client.clickAt(titleBarButton(kPowerButton)));
    const std::optional<XWindow> popup = client.waitForWindowOfSize(kPowerPopup, kPatience);
    ASSERT_TRUE(popup) << "no power popup";
    ASSERT_TRUE(client.clickAt(popup->geometry.topLeft() + kExitButton));
    const std::optional<XWindow> password = client.waitForWindowOfSize(kLoginPanel, kPatience);
    ASSERT_TRUE(password) << "no password panel";
    enterPassword(password->geometry.topLeft());

    EXPECT_TRUE(client.peerReceives(kCloseCommand, kPatience));
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
