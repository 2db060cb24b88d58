// PLDConsole started as a process from the program folder on an X display of 1280 x 720 without a window
// manager, driven as an operator would with xdotool: the start-up form, the login, the frame, the title bar's
// buttons and the commands of another program on the local channel, then the close.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <chrono>

#include "PldConsoleOnXFixture.h"
#include "RootWindowMessagesOnX.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

const QByteArray kMinimizedTrue = "<CMD type=\"2\" id=\"2003\">Minimized=TRUE</CMD>";
const QByteArray kMinimizedFalse = "<CMD type=\"2\" id=\"2003\">Minimized=FALSE</CMD>";

// What Python's configparser, a reader of its own, makes of an ini file.
bool configParserFindsSection(const QString& path, const QString& section) {
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser, sys\n"
                        "parser = configparser.ConfigParser(interpolation=None)\n"
                        "sys.exit(0 if parser.read(sys.argv[1]) and parser.has_section(sys.argv[2]) else 1)"),
         path, section});
    return python.waitForFinished(20000) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

using PldConsoleOnXTest = PldConsoleOnXFixture;

TEST_F(PldConsoleOnXTest,
       TheLoginLeadsToTheFullScreenFrameAndTheCloseCommandSavesThePagesAndEndsTheProgramOnce) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    EXPECT_TRUE(client.waitForRequest("/Login", kPatience));
    EXPECT_TRUE(
        client.peerReceives("<CMD type=\"2\" id=\"2002\">LoginUser=" + kUser.toUtf8() + "</CMD>", kPatience));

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

// Another program's close while the login panel is open: the panel goes and the program ends as after a login.
TEST_F(PldConsoleOnXTest, TheCloseCommandEndsTheProgramFromTheLoginPanel) {
    QPoint corner;
    ASSERT_NO_FATAL_FAILURE(startToLoginPanel(&corner));

    // The program joins the channel in its own time: the command goes again until the program's close process
    // passes it on to the other programs.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            client.sendFromPeer(kCloseCommand);
            return client.received().contains(kCloseCommand);
        },
        kPatience, 1s));
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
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

    ASSERT_NO_FATAL_FAILURE(exitByPower());

    EXPECT_TRUE(client.peerReceives(kCloseCommand, kPatience));
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
